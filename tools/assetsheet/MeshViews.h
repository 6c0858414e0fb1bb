// The mesh pictures of the asset sheet: each a camera on one or more meshes, most as the scenes see them.
#pragma once

#include <string>
#include <vector>

#include "math/Matrix.h"
#include "math/Vector.h"

namespace assetsheet {

struct MeshPlacement {
    const char* mesh;     // registry name
    const char* texture;  // registry name of its texture, or null for a flat colour
    float color[4];       // the flat colour
    math::Matrix world;
};

struct MeshView {
    std::string label;
    std::string note;  // a line under the label: what the camera is
    std::vector<MeshPlacement> meshes;
    math::Vector3 eye, target, up{0.0f, 1.0f, 0.0f};
    float fov = 1.0f;
    bool cullBackFaces = true;  // counter-clockwise culling, as the show draws closed meshes
    bool lit = true;            // shaded by the normals; unlit shows the texture as it is
};

// The views, in sheet order. `base2` is the world matrix the mesh "base2" gives at time 0.
std::vector<MeshView> meshViews(const math::Matrix& base2);

}  // namespace assetsheet
