// Two boxes combined by counting faces in the stencil buffer, and the two "brannik" mesh draws it uses.
#pragma once

#include "platform/device/Resource.h"
#include "resources/Mesh.h"

namespace scenes {

// Pass 0 of "brannik": the mesh scaled uniformly, under the camera, position only.
void DrawMeshPlain(resources::Mesh* mesh, float scale);

// Pass 1 of "brannik": the mesh scaled uniformly, textured and lit from the camera's eye.
void DrawMeshTextured(resources::Mesh* mesh, platform::device::Texture* texture, float scale, float fade);

// Draws A and B into the bound target so that each shows only where the other's faces carve it: depth
// of A, B's faces counted in the stencil around it, then the surviving parts painted. Leaves the stencil
// test off and depth writes on.
void StencilCarve(resources::Mesh* meshA, platform::device::Texture* textureA, float scaleA,
                  resources::Mesh* meshB, platform::device::Texture* textureB, float scaleB, float fade);

}  // namespace scenes
