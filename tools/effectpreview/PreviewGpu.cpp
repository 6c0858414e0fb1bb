// The preview device: buffers, targets and state changes on the headless GL back end.
#include "tools/effectpreview/PreviewGpu.h"

#include <cstring>

#include "platform/device/gl/GlAdapter.h"

namespace effectpreview {

using namespace platform::device;

namespace {

// The offsets 0, 12 and 24 follow Vertex's field order: position, then normal, then texture
// coordinate.
const VertexElement kMeshElements[] = {{0, 0, DeclTypeFloat3, DeclMethodDefault, DeclUsagePosition, 0},
                                       {0, 12, DeclTypeFloat3, DeclMethodDefault, DeclUsageNormal, 0},
                                       {0, 24, DeclTypeFloat2, DeclMethodDefault, DeclUsageTexCoord, 0},
                                       VertexElementEnd};

// Here the texture coordinate sits at 12 and the normal at 20, matching ParticleVertex, whose quad
// corner comes before the attribute.
const VertexElement kParticleElements[] = {{0, 0, DeclTypeFloat3, DeclMethodDefault, DeclUsagePosition, 0},
                                           {0, 12, DeclTypeFloat2, DeclMethodDefault, DeclUsageTexCoord, 0},
                                           {0, 20, DeclTypeFloat3, DeclMethodDefault, DeclUsageNormal, 0},
                                           VertexElementEnd};

// uploadAny takes the stride from sizeof(V), so each declaration only matches when its struct has
// exactly this packed size.
static_assert(sizeof(Vertex) == 32 && sizeof(ParticleVertex) == 32, "both vertex layouts are 32 bytes");

}  // namespace

bool Gpu::open(uint32_t width, uint32_t height, std::string* error) {
    // The size is stored first, because makeTarget later builds every render target at this same
    // size.
    width_ = width;
    height_ = height;
    if (failed(createGlAdapter(GlAdapterOptions(), adapter_.put(), error))) return false;
    PresentParameters params;
    params.backBufferWidth = width;
    params.backBufferHeight = height;
    params.backBufferFormat = FormatX8R8G8B8;
    params.windowed = true;
    if (failed(
            adapter_->createDevice(DeviceTypeHal, CreateHardwareVertexProcessing, params, device_.put()))) {
        *error = "no headless device: " + adapter_->lastError();
        return false;
    }
    // The device's own colour target is kept in backBuffer_ next to a separately made 24/8
    // depth-stencil. This lets bind(nullptr) restore both, and the chain stops at the first
    // refusal.
    if (failed(device_->getRenderTarget(0, backBuffer_.put())) ||
        failed(device_->createDepthStencilSurface(width, height, FormatD24S8, MultisampleNone, 0, false,
                                                  backDepth_.put())) ||
        failed(device_->createVertexDeclaration(kMeshElements, meshLayout_.put())) ||
        failed(device_->createVertexDeclaration(kParticleElements, particleLayout_.put()))) {
        *error = "the device refused the back buffer's depth or the vertex layouts";
        return false;
    }
    // The depth surface is bound at once so that drawing to the back buffer has depth from the
    // start.
    device_->setDepthStencilSurface(backDepth_.get());
    return true;
}

template <class V>
bool Gpu::uploadAny(GpuMesh& mesh, const std::vector<V>& vertices, const std::vector<uint16_t>& indices,
                    VertexDeclaration* layout) {
    const uint32_t vertexBytes = uint32_t(vertices.size() * sizeof(V));
    const uint32_t indexBytes = uint32_t(indices.size() * sizeof(uint16_t));
    // A vertex buffer is reused only when its byte size is unchanged. Whether reused or new, it is
    // fully rewritten through a discard lock on every call.
    if (!mesh.vertices || mesh.vertices->length() != vertexBytes) {
        if (failed(device_->createVertexBuffer(vertexBytes, UsageDynamic | UsageWriteOnly, 0, PoolDefault,
                                               mesh.vertices.put())))
            return false;
    }
    void* data = nullptr;
    if (failed(mesh.vertices->lock(0, 0, &data, LockDiscard))) return false;
    std::memcpy(data, vertices.data(), vertexBytes);
    mesh.vertices->unlock();
    // The index buffer is created and filled only when it is missing or its byte size changes. A
    // same-size array leaves the existing indices in place.
    if (!mesh.indices || mesh.indices->length() != indexBytes) {
        if (failed(device_->createIndexBuffer(indexBytes, UsageWriteOnly, FormatIndex16, PoolDefault,
                                              mesh.indices.put())) ||
            failed(mesh.indices->lock(0, 0, &data, 0)))
            return false;
        std::memcpy(data, indices.data(), indexBytes);
        mesh.indices->unlock();
    }
    mesh.layout = layout;
    mesh.stride = sizeof(V);
    mesh.vertexCount = uint32_t(vertices.size());
    // Indices are read as a triangle list, so 6 indices give 2 triangles.
    mesh.triangleCount = uint32_t(indices.size() / 3);
    return true;
}

bool Gpu::upload(GpuMesh& mesh, const std::vector<Vertex>& vertices, const std::vector<uint16_t>& indices) {
    return uploadAny(mesh, vertices, indices, meshLayout_.get());
}

bool Gpu::upload(GpuMesh& mesh, const std::vector<ParticleVertex>& vertices,
                 const std::vector<uint16_t>& indices) {
    return uploadAny(mesh, vertices, indices, particleLayout_.get());
}

Ref<Texture> Gpu::texture(const platform::image::Image& image) {
    // This swaps the red and blue bytes for the A8R8G8B8 format, so opaque red (255,0,0,255) is
    // stored as (0,0,255,255). The i + 3 bound skips a trailing partial pixel.
    std::vector<uint8_t> bgra(image.rgba.size());
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        bgra[i] = image.rgba[i + 2];
        bgra[i + 1] = image.rgba[i + 1];
        bgra[i + 2] = image.rgba[i];
        bgra[i + 3] = image.rgba[i + 3];
    }
    Ref<Texture> texture;
    // A level count of 0 asks for the whole mip chain, and the pitch is 4 bytes per pixel of
    // width.
    if (failed(device_->createTexture(image.width, image.height, 0, 0, FormatA8R8G8B8, PoolManaged,
                                      texture.put())) ||
        failed(device_->updateTexture(texture.get(), bgra.data(), image.width * 4)))
        return Ref<Texture>();
    return texture;
}

bool Gpu::makeTarget(RenderTarget& target) {
    // Each target is one level at the device size and has its own depth-stencil. The && chain
    // stops at the first failure and leaves any members already made in place.
    return succeeded(device_->createTexture(width_, height_, 1, UsageRenderTarget, FormatX8R8G8B8,
                                            PoolDefault, target.texture.put())) &&
           succeeded(target.texture->getSurfaceLevel(0, target.surface.put())) &&
           succeeded(device_->createDepthStencilSurface(width_, height_, FormatD24S8, MultisampleNone, 0,
                                                        false, target.depthStencil.put()));
}

void Gpu::bind(RenderTarget* target) {
    device_->setRenderTarget(0, target ? target->surface.get() : backBuffer_.get());
    device_->setDepthStencilSurface(target ? target->depthStencil.get() : backDepth_.get());
}

void Gpu::setBlendMode(bool enable, uint32_t op, uint32_t src, uint32_t dest) {
    // Enable is always written, but the operation and factors are written only when blending is
    // on. A disabling call therefore leaves the previous factors set for later.
    device_->setRenderState(RenderStateAlphaBlendEnable, enable ? 1 : 0);
    if (!enable) return;
    device_->setRenderState(RenderStateBlendOp, op);
    device_->setRenderState(RenderStateSrcBlend, src);
    device_->setRenderState(RenderStateDestBlend, dest);
}

void Gpu::setCullAndDepth(uint32_t cull, bool depth) {
    device_->setRenderState(RenderStateCullMode, cull);
    device_->setRenderState(RenderStateZEnable, depth ? 1 : 0);
}

void Gpu::setState(RenderState state, uint32_t value) {
    device_->setRenderState(state, value);
}

// The effect is begun and ended around every single draw. The pass count it reports is not used.
void Gpu::draw(platform::effect::Effect& effect, uint32_t pass, const GpuMesh& mesh) {
    uint32_t passes = 0;
    effect.begin(&passes, 0);
    // When the requested pass cannot begin, nothing is drawn, but end() still runs to match
    // begin().
    if (succeeded(effect.beginPass(pass))) {
        device_->setVertexDeclaration(mesh.layout);
        device_->setStreamSource(0, mesh.vertices.get(), 0, mesh.stride);
        device_->setIndices(mesh.indices.get());
        // The draw uses vertex range 0 to vertexCount and starts at index 0 for triangleCount
        // triangles.
        device_->drawIndexedPrimitive(PrimitiveTriangleList, 0, 0, mesh.vertexCount, 0, mesh.triangleCount);
        effect.endPass();
    }
    effect.end();
}

bool Gpu::writePng(RenderTarget* target, const std::string& path) {
    Pixels pixels;
    // A null surface asks the device for its back buffer, matching bind(nullptr).
    return succeeded(device_->readPixels(target ? target->surface.get() : nullptr, &pixels)) &&
           succeeded(
               platform::image::writePng(path.c_str(), pixels.width, pixels.height, pixels.rgba.data()));
}

}  // namespace effectpreview
