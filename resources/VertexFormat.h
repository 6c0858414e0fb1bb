// The vertex format mask of mesh files: which vertex elements a vertex holds, in which order.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/device/Types.h"

namespace resources {

// Bits 0 to 9 of a mask each add one element, in increasing bit order, packed one after the other in
// stream 0: 0 position, 1 normal (3 floats each), 2 texture coordinate (2 floats), 3 tangent, 4 binormal,
// 5 colour (3 floats each), 6 blend weight (1 float), 7, 8 and 9 texture coordinates (3 floats each).
// Every texture coordinate has usage index 0. Bits 10 to 15 stand for no element.
constexpr int kVertexFormatBits = 10;

// The elements of the mask's assigned bits with their offsets, without the end marker.
std::vector<platform::device::VertexElement> vertexFormatElements(uint16_t formatMask);

// Bytes per vertex that those elements take.
uint32_t vertexFormatSize(uint16_t formatMask);

}  // namespace resources
