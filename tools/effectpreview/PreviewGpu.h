// A headless GL device for effect previews: meshes in device buffers, render targets with depth and
// stencil, textures from images, the two render-state operations the engine draws with, and drawing a
// mesh through one pass of an effect.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/device/Adapter.h"
#include "platform/device/Device.h"
#include "platform/effect/Effect.h"
#include "platform/image/Image.h"

namespace effectpreview {

using platform::device::Ref;

// The 32-byte vertex of the engine's meshes and grids: position, normal, texture coordinate.
struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

// The particle quads' vertex: position, quad corner in the first texture coordinate, the per-particle
// attribute in the normal slot.
struct ParticleVertex {
    float x, y, z;
    float cornerU, cornerV;
    float ax, ay, az;
};

// A triangle list in device buffers; `layout` is one of the Gpu's two declarations.
struct GpuMesh {
    Ref<platform::device::VertexBuffer> vertices;
    Ref<platform::device::IndexBuffer> indices;
    platform::device::VertexDeclaration* layout = nullptr;
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
    uint32_t triangleCount = 0;
};

// A colour texture to draw into, with its own 24/8 depth-stencil surface.
struct RenderTarget {
    Ref<platform::device::Texture> texture;
    Ref<platform::device::Surface> surface;
    Ref<platform::device::Surface> depthStencil;
};

class Gpu {
  public:
    // Makes the device with a back buffer (and a depth-stencil for it) of the given size.
    bool open(uint32_t width, uint32_t height, std::string* error);

    platform::device::Device& device() { return *device_; }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }

    // Creates or rewrites the mesh's buffers from the arrays; false when the device refuses them.
    bool upload(GpuMesh& mesh, const std::vector<Vertex>& vertices, const std::vector<uint16_t>& indices);
    bool upload(GpuMesh& mesh, const std::vector<ParticleVertex>& vertices,
                const std::vector<uint16_t>& indices);

    // A texture with a full mip chain from RGBA pixels; null when the device refuses it.
    Ref<platform::device::Texture> texture(const platform::image::Image& image);

    bool makeTarget(RenderTarget& target);
    // Binds a target (null: the back buffer) with its depth-stencil.
    void bind(RenderTarget* target);

    // The engine's render-state operations, with the same arguments.
    void setBlendMode(bool enable, uint32_t op, uint32_t src, uint32_t dest);
    void setCullAndDepth(uint32_t cull, bool depth);
    void setState(platform::device::RenderState state, uint32_t value);

    // Draws the mesh through one pass of the effect with the device state as it stands.
    void draw(platform::effect::Effect& effect, uint32_t pass, const GpuMesh& mesh);

    // Reads the bound colour target (null: the back buffer) and writes it as a PNG.
    bool writePng(RenderTarget* target, const std::string& path);

  private:
    template <class V>
    bool uploadAny(GpuMesh& mesh, const std::vector<V>& vertices, const std::vector<uint16_t>& indices,
                   platform::device::VertexDeclaration* layout);

    Ref<platform::device::Adapter> adapter_;
    Ref<platform::device::Device> device_;
    Ref<platform::device::Surface> backBuffer_;
    Ref<platform::device::Surface> backDepth_;
    Ref<platform::device::VertexDeclaration> meshLayout_;
    Ref<platform::device::VertexDeclaration> particleLayout_;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
};

}  // namespace effectpreview
