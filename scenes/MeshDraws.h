// The mesh draws several scenes share: the two passes of the "brannik" boxes and the one-colour
// "colordiffuse" mesh.
#pragma once

#include "math/Matrix.h"
#include "platform/device/Resource.h"
#include "resources/Mesh.h"

namespace scenes {

// Pass 0 of "brannik": the mesh scaled uniformly, under the camera, position only.
void DrawMeshPlain(resources::Mesh* mesh, float scale);

// Pass 1 of "brannik": the mesh placed by `world` under the camera, textured and lit from the camera's
// eye; the second form scales it uniformly.
void DrawMeshTextured(resources::Mesh* mesh, platform::device::Texture* texture, const math::Matrix& world,
                      float fade);
void DrawMeshTextured(resources::Mesh* mesh, platform::device::Texture* texture, float scale, float fade);

// A mesh in one colour through "colordiffuse", lit from the camera's eye with its normals turned by
// `rotation`; `upload` sends the mesh's working vertices first.
void drawDiffuse(resources::Mesh* mesh, const float colour[4], const math::Matrix& world,
                 const math::Matrix& rotation, bool upload);

}  // namespace scenes
