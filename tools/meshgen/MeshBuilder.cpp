// Vertex and triangle collection for the mesh generators.
#include "tools/meshgen/MeshBuilder.h"

#include <cstring>
#include <stdexcept>

namespace meshgen {

// Throws std::length_error once kMaxMeshVertices vertices exist, so the returned index always
// comes from a vertex count below that limit.
uint16_t MeshBuilder::addVertex(const MeshVertex& vertex) {
    if (vertices_.size() >= resources::kMaxMeshVertices)
        throw std::length_error("a mesh has more vertices than 16-bit indices reach");
    vertices_.push_back(vertex);
    return static_cast<uint16_t>(vertices_.size() - 1);
}

// vertices_.at throws std::out_of_range for an index no vertex has. A degenerate triangle gives a
// zero front, whose dot product is not negative, so it keeps its order.
void MeshBuilder::addTriangle(uint16_t a, uint16_t b, uint16_t c, const math::Vector3& outside) {
    const math::Vector3 front =
        frontDirection(vertices_.at(a).position, vertices_.at(b).position, vertices_.at(c).position);
    // Swapping b and c reverses the winding, so the triangle's front then faces the `outside`
    // side.
    if (math::dot(front, outside) < 0.0f) std::swap(b, c);
    indices_.insert(indices_.end(), {a, b, c});
}

resources::MeshData MeshBuilder::toMeshData() const {
    resources::MeshData mesh;
    mesh.vertexCount = static_cast<uint32_t>(vertices_.size());
    mesh.stride = sizeof(MeshVertex);
    mesh.formatMask = 0x0007;
    mesh.indices = indices_;
    mesh.vertices.resize(vertices_.size() * sizeof(MeshVertex));
    // The vertices are copied as raw MeshVertex bytes, with stride set to sizeof(MeshVertex). The
    // empty check avoids memcpy on an empty buffer.
    if (!vertices_.empty()) std::memcpy(mesh.vertices.data(), vertices_.data(), mesh.vertices.size());
    return mesh;
}

// The cross product of the two edges from p0. It is not normalised; its length is twice the
// triangle's area.
math::Vector3 frontDirection(const math::Vector3& p0, const math::Vector3& p1, const math::Vector3& p2) {
    return math::cross(p1 - p0, p2 - p0);
}

}  // namespace meshgen
