// Geodesic spheres: an icosahedron whose triangles are split in four, n times, and pushed onto the sphere.
#pragma once

#include "tools/meshgen/MeshBuilder.h"

namespace meshgen {

enum class SphereShading {
    Smooth,   // shared vertices, normals along the radius
    Faceted,  // three vertices of its own per triangle, with the triangle's normal
};

struct SphereShape {
    float radius = 1.0f;
    int subdivisions = 0;  // 20 x 4^n triangles
    SphereShading shading = SphereShading::Smooth;
};

// Centred on the origin. Texture coordinates are longitude (u, once round) and latitude (v, 0 at the
// top, +y); vertices on the seam are doubled so that no triangle wraps round the texture.
void buildIcosphere(MeshBuilder& out, const SphereShape& sphere);

}  // namespace meshgen
