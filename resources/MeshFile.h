// The ".mesh" file format: a safe reader that checks every count against the bytes left, and a writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "math/KeyTrack.h"

namespace resources {

// One mesh as a ".mesh" file holds it, before anything reaches the device.
//
// File layout, little-endian, no gaps: uint32 (ignored), 16 floats (ignored), uint32 (ignored), T
// (triangles), V (vertices), S (stride), uint16 M (vertex format mask); 3T uint16 indices; V x S bytes of
// vertices; uint8 and three uint32 (ignored); K. With K > 0 the position, rotation and scale tracks hold K
// keys each, stored one track after the other; with K = 0 each track starts with its own uint32 count.
struct MeshData {
    uint32_t vertexCount = 0;           // V
    uint32_t stride = 0;                // S, bytes per vertex
    uint16_t formatMask = 0;            // M, see buildVertexDeclaration
    std::vector<uint16_t> indices;      // three per triangle, each below vertexCount
    std::vector<uint8_t> vertices;      // vertexCount x stride bytes, as stored
    math::VectorKeyTrack positionKeys;  // Vector3 keys
    math::QuaternionKeyTrack rotationKeys;
    math::VectorKeyTrack scaleKeys;

    uint32_t triangleCount() const { return static_cast<uint32_t>(indices.size() / 3); }
};

// Indices are 16 bits wide, so a mesh can address at most this many vertices.
constexpr uint32_t kMaxMeshVertices = 65536;

// Reads a file image. On any fault (the bytes end before what the counts announce, more vertices than
// 16-bit indices reach, a stride too small for the vertex format, an index not below the vertex count)
// returns false with `problem` saying what and where; nothing is read past `size` and nothing is
// allocated before the bytes it stands for are known to be there. Bytes after the scale keys are ignored.
bool readMeshData(const uint8_t* bytes, size_t size, MeshData* out, std::string* problem);

// The file image of a mesh. Tracks of one common non-zero length share one count; otherwise each
// track gets its own. The ignored fields are written as zeros. readMeshData gives the same mesh back.
std::vector<uint8_t> encodeMeshData(const MeshData& mesh);

// Reads a whole regular file of at most the mesh file cap into `out`; false, with `error` (may be null)
// naming the file and the reason, when it cannot be opened, is refused or cannot be read.
bool readFileBytes(const std::string& path, std::vector<uint8_t>* out, std::string* error = nullptr);
// Writes the file image whole, or leaves no half file behind; false with `error` (may be null) saying why.
bool writeMeshFile(const MeshData& mesh, const std::string& path, std::string* error = nullptr);

}  // namespace resources
