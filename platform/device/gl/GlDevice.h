// The OpenGL 4.5 core device: Direct3D-style calls carried out on GL, with the conventions of Device.h.
#pragma once

#include "platform/device/gl/GlApi.h"

#include <array>
#include <memory>

#include "platform/device/Adapter.h"
#include "platform/device/Device.h"
#include "platform/device/gl/GlContext.h"

namespace platform::device::gl {

class GlSurface;

// Keeps the render states as values of our enums and turns each change into GL state; a value that does
// not change makes no GL call. All GL calls of the back end happen on the thread that made the device.
class GlDevice : public Device {
  public:
    // `owner` (the adapter) is kept alive as long as the device; `context` is current.
    GlDevice(Adapter* owner, std::unique_ptr<GlContext> context, const PresentParameters& params);
    ~GlDevice() override;

    Result createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                         Pool pool, Texture** out) override;
    Result createRenderTarget(uint32_t width, uint32_t height, Format format, MultisampleType multisample,
                              uint32_t multisampleQuality, bool lockable, Surface** out) override;
    Result createDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                     MultisampleType multisample, uint32_t multisampleQuality, bool discard,
                                     Surface** out) override;
    Result getRenderTarget(uint32_t index, Surface** out) override;
    Result setRenderTarget(uint32_t index, Surface* surface) override;
    Result getDepthStencilSurface(Surface** out) override;
    Result setDepthStencilSurface(Surface* surface) override;
    Result stretchRect(Surface* source, const Rect* sourceRect, Surface* destination,
                       const Rect* destinationRect, TextureFilter filter) override;
    Result createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                              VertexBuffer** out) override;
    Result createIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                             IndexBuffer** out) override;
    Result createVertexDeclaration(const VertexElement* elements, VertexDeclaration** out) override;
    Result setStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride) override;
    Result setVertexDeclaration(VertexDeclaration* declaration) override;
    Result setIndices(IndexBuffer* buffer) override;
    Result setRenderState(RenderState state, uint32_t value) override;
    Result clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) override;
    Result beginScene() override;
    Result endScene() override;
    Result drawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount) override;
    Result present() override;
    Result readPixels(Surface* surface, Pixels* out) override;
    Result createReadback(uint32_t width, uint32_t height, Readback** out) override;
    Result startReadback(Surface* surface, Readback* into) override;
    Result createGpuTimer(GpuTimer** out) override;
    Result createProgram(const ProgramSource& source, Program** out, std::string* errors) override;
    Result setProgram(Program* program) override;
    Result setProgramFloats(Program* program, const char* uniform, const float* values,
                            uint32_t count) override;
    Result setProgramMatrix(Program* program, const char* uniform, const float* rowMajor16) override;
    Result setProgramSampler(Program* program, const char* uniform, uint32_t unit) override;
    Result setTexture(uint32_t unit, Texture* texture) override;
    Result setSamplerState(uint32_t unit, const SamplerState& state) override;
    Result updateTexture(Texture* texture, const void* pixels, uint32_t pitchBytes) override;
    CallLog* callLog() override { return nullptr; }

    // Drops every binding of an object that is going away.
    void forget(const Resource* object);
    // Checks glGetError after every call and reports to standard error; on in SHOW_DEBUG_CHECKS builds.
    void setErrorChecks(bool on) { errorChecks_ = on; }
    // GL errors seen by the checks so far.
    uint32_t errorCount() const { return errorCount_; }

    static constexpr uint32_t TextureUnits = 16;

  private:
    void applyDefaults();
    void applyRenderState(RenderState state, uint32_t value);
    void applyBlendFunc();
    void applyStencil();
    // Attaches the bound surfaces to the drawing framebuffer when they changed; false when incomplete.
    bool bindTargets();
    // Binds stream 0, the declaration and the index buffer to the vertex array when they changed (on ES
    // also when the base vertex did).
    void bindGeometry(int32_t baseVertex);
    // Resolves a multisampled surface into a single-sample copy, for reading.
    Result readSurface(GlSurface* surface, Pixels* out);
    Result check(const char* call, Result result);
    // The result of the GL creation calls just made: out of video memory, other errors, or success.
    Result creationResult();
    // A renderbuffer surface, colour or depth-stencil; `formatOk` says whether the format suits its kind.
    Result createSurface(uint32_t width, uint32_t height, Format format, bool formatOk,
                         MultisampleType multisample, Surface** out);

    Adapter* owner_;
    std::unique_ptr<GlContext> context_;
    PresentParameters params_;
    GlSurface* backBuffer_ = nullptr;
    GlSurface* renderTarget_ = nullptr;
    GlSurface* depthStencil_ = nullptr;
    bool targetsDirty_ = true;
    bool targetsComplete_ = false;
    GLuint drawFramebuffer_ = 0;  // the bound render target and depth-stencil surface
    GLuint readFramebuffer_ = 0;  // sources of copies and read-backs
    GLuint copyFramebuffer_ = 0;  // destinations of copies
    GLuint vertexArray_ = 0;
    VertexBuffer* stream0_ = nullptr;
    uint32_t stream0Offset_ = 0, stream0Stride_ = 0;
    VertexDeclaration* declaration_ = nullptr;
    IndexBuffer* indices_ = nullptr;
    bool geometryDirty_ = true;
    uint32_t enabledAttributes_ = 0;  // bit per location
    int32_t boundBaseVertex_ = 0;     // ES: the base vertex the attribute offsets include
    Program* program_ = nullptr;
    std::array<Texture*, TextureUnits> textures_{};
    std::array<GLuint, TextureUnits> samplers_{};
    std::array<uint32_t, 256> renderStates_{};
    // The last clear, while nothing has drawn or copied since: the same clear again on the same surfaces
    // would write what is already there (the wave scene clears its depth twice in a row), so it is skipped.
    struct LastClear {
        bool valid = false;
        GlSurface* target = nullptr;
        GlSurface* depthStencil = nullptr;
        uint32_t flags = 0, color = 0, stencil = 0;
        float z = 0.0f;
    } lastClear_;
    GLint maxSamples_ = 0;
    GLint maxSize_ = 0;
    bool inScene_ = false;
    bool errorChecks_ = false;
    uint32_t errorCount_ = 0;
};

}  // namespace platform::device::gl
