// Two boxes combined by counting faces in the stencil buffer.
#pragma once

#include "platform/device/Resource.h"
#include "resources/Mesh.h"

namespace scenes {

// Draws A and B into the bound target so that each shows only where the other's faces carve it: depth
// of A, B's faces counted in the stencil around it, then the surviving parts painted. Leaves the stencil
// test off and depth writes on.
void StencilCarve(resources::Mesh* meshA, platform::device::Texture* textureA, float scaleA,
                  resources::Mesh* meshB, platform::device::Texture* textureB, float scaleB, float fade);

}  // namespace scenes
