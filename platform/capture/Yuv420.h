// Frames for the video encoder as planar YUV 4:2:0: a third of the bytes of RGBA down the pipe, and the
// encoder no longer converts them itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::capture {

// The bytes of a width x height frame: the Y plane, then U and V at half the size, rounded up.
size_t yuv420Bytes(uint32_t width, uint32_t height);

// Converts RGBA8 pixels (top row first, rows packed, alpha ignored) to BT.601 limited range, the
// encoder's own default, so the video's colours are those it made from RGBA. Each chroma sample is the
// mean of its 2 x 2 pixels; an odd last row or column stands for the missing one.
void rgbaToYuv420(const uint8_t* rgba, uint32_t width, uint32_t height, uint8_t* yuv);

}  // namespace platform::capture
