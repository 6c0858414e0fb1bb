// Collects 32-byte vertices and a 16-bit triangle list, and packs them into a mesh file image.
#pragma once

#include <cstdint>
#include <vector>

#include "resources/Mesh.h"
#include "resources/MeshFile.h"

namespace meshgen {

using resources::MeshVertex;

class MeshBuilder {
  public:
    // The index of the new vertex; throws std::length_error past what 16-bit indices reach.
    uint16_t addVertex(const MeshVertex& vertex);

    // Adds a triangle whose front faces `outside`: the engine draws front faces clockwise on screen
    // through a left-handed camera, which for corners p0, p1, p2 means (p1 - p0) x (p2 - p0) points
    // out of the front. The corners are swapped when they come in the other order.
    void addTriangle(uint16_t a, uint16_t b, uint16_t c, const math::Vector3& outside);

    const std::vector<MeshVertex>& vertices() const { return vertices_; }
    const std::vector<uint16_t>& indices() const { return indices_; }

    // Position, normal and one texture coordinate (format mask 0x0007, stride 32), without keys.
    resources::MeshData toMeshData() const;

  private:
    std::vector<MeshVertex> vertices_;
    std::vector<uint16_t> indices_;
};

// (p1 - p0) x (p2 - p0): its direction is the side a triangle shows its front to.
math::Vector3 frontDirection(const math::Vector3& p0, const math::Vector3& p1, const math::Vector3& p2);

}  // namespace meshgen
