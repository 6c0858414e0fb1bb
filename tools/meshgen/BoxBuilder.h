// Axis-aligned boxes with a flat normal and a whole texture on every face.
#pragma once

#include "tools/meshgen/MeshBuilder.h"

namespace meshgen {

struct BoxShape {
    math::Vector3 center;
    math::Vector3 halfExtent;  // half the size along x, y and z
};

// Four corners per face (24 vertices, 12 triangles). Seen from outside, each face shows the texture
// upright: (0, 0) at its top-left corner, with +y up on the side faces and +z up on the top and bottom.
void buildBox(MeshBuilder& out, const BoxShape& box);

}  // namespace meshgen
