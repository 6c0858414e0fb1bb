// Draws one cell of the asset sheet through the graphics device: a texture on a checkerboard, or meshes
// under a camera, then reads the picture back.
#pragma once

#include <string>

#include "platform/device/Device.h"
#include "platform/effect/Effect.h"
#include "tools/assetsheet/MeshViews.h"

namespace assetsheet {

class CellRenderer {
  public:
    // Needs gfx::device; false, with `error`, when the effect or the quad cannot be made.
    bool create(std::string* error);

    // The texture fitted into the back buffer at `aspect` (width / height) over a checkerboard, so
    // that its alpha shows.
    platform::device::Pixels drawPicture(platform::device::Texture* texture, float aspect);

    // The view's meshes, found in the mesh registry, with their textures from the texture registry.
    platform::device::Pixels drawMeshes(const MeshView& view);

  private:
    platform::device::Ref<platform::effect::Effect> effect_;
    platform::device::Ref<platform::device::VertexBuffer> quad_;
    platform::device::Ref<platform::device::IndexBuffer> quadIndices_;
    platform::device::Ref<platform::device::VertexDeclaration> layout_;
};

}  // namespace assetsheet
