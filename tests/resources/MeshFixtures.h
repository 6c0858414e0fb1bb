// Small ".mesh" files for the tests: a textured triangle, and byte patches to break it.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "resources/MeshFile.h"

namespace fixtures {

using Bytes = std::vector<uint8_t>;

// Offsets of the header fields and of the first index.
constexpr size_t kTriangleCountAt = 72;
constexpr size_t kVertexCountAt = 76;
constexpr size_t kStrideAt = 80;
constexpr size_t kMaskAt = 84;
constexpr size_t kIndicesAt = 86;

// One triangle of three 32-byte vertices (position, normal, uv), format 0x0007, with `keys` keys per
// track moving along x by 10 per key, no rotation and unit scale.
inline resources::MeshData triangle(uint32_t keys = 2) {
    resources::MeshData mesh;
    mesh.vertexCount = 3;
    mesh.stride = 32;
    mesh.formatMask = 0x0007;
    mesh.indices = {0, 1, 2};
    const float vertices[3][8] = {
        {0, 0, 0, 0, 0, -1, 0, 0}, {1, 0, 0, 0, 0, -1, 1, 0}, {0, 1, 0, 0, 0, -1, 0, 1}};
    mesh.vertices.resize(sizeof vertices);
    std::memcpy(mesh.vertices.data(), vertices, sizeof vertices);
    for (uint32_t k = 0; k < keys; ++k) {
        mesh.positionKeys.keys.push_back({10.0f * k, 0, 0});
        mesh.rotationKeys.keys.push_back({0, 0, 0, 1});
        mesh.scaleKeys.keys.push_back({1, 1, 1});
    }
    return mesh;
}

// Each patch leaves a file too short for the field unchanged.
inline Bytes patchU32(Bytes bytes, size_t at, uint32_t value) {
    if (bytes.size() < at + 4) return bytes;
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    return bytes;
}

inline Bytes patchU16(Bytes bytes, size_t at, uint16_t value) {
    if (bytes.size() < at + 2) return bytes;
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
    return bytes;
}

}  // namespace fixtures
