// The recording back end's device: logs every call with its arguments and hands out fake resources.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/device/Adapter.h"
#include "platform/device/CallLog.h"
#include "platform/device/Device.h"

namespace platform::device {

class RecordingSurface;

// Keeps the state a test may check (bindings, render states, buffer contents, clear colours) and checks
// arguments the way a real device would: a bad call is logged and returns ResultInvalidCall. A call can be
// made to fail through callLog()->failCall(name, n).
class RecordingDevice : public Device {
  public:
    // `log` is shared with the adapter and outlives the device (the device holds an adapter reference).
    RecordingDevice(Adapter* adapter, CallLog* log, const PresentParameters& params);
    ~RecordingDevice() override;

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
    CallLog* callLog() override { return log_; }

    // What tests look at.
    CallLog& log() { return *log_; }
    // Objects made by this device and not yet freed (the back buffer not counted).
    uint32_t liveObjects() const { return liveObjects_; }
    // The log name of an object ("texture1", "backBuffer", "null").
    static std::string nameOf(const Resource* object);
    uint32_t renderState(RenderState state) const;
    Surface* renderTarget() const;
    Surface* depthStencilSurface() const;
    bool inScene() const { return inScene_; }
    uint32_t drawCount() const { return drawCount_; }
    // The bytes last unlocked into a vertex or index buffer made by this device.
    static const std::vector<uint8_t>& bufferBytes(const Resource* buffer);

    // Bookkeeping for the fake objects.
    void forget(const Resource* object);
    void objectCreated() { ++liveObjects_; }
    void objectFreed() { --liveObjects_; }
    std::string nextName(const char* kind);

  private:
    // The fake pixels of a surface: all of the colour last cleared or copied onto it.
    static void fillPixels(const RecordingSurface& source, Pixels* out);
    // Logs a call and returns the failure planned for it, if any.
    Result begin(const std::string& call);
    void record(const std::string& entry) { log_->add(entry); }
    // The shared steps of the two surface creations: the planned failure, the checks, the fake surface.
    Result createSurface(const char* call, const std::string& entry, bool formatOk, uint32_t width,
                         uint32_t height, Format format, MultisampleType multisample, Surface** out);

    Adapter* adapter_;
    CallLog* log_;
    PresentParameters params_;
    RecordingSurface* backBuffer_;
    Surface* renderTarget_;
    Surface* depthStencil_ = nullptr;
    VertexBuffer* stream0_ = nullptr;
    VertexDeclaration* declaration_ = nullptr;
    IndexBuffer* indices_ = nullptr;
    Program* program_ = nullptr;
    std::map<uint32_t, Texture*> textures_;
    std::map<uint32_t, uint32_t> renderStates_;
    std::map<std::string, uint32_t> counters_;
    uint32_t liveObjects_ = 0;
    uint32_t drawCount_ = 0;
    bool inScene_ = false;
};

// A fake device without the adapter steps, for tests that only need something to draw on.
RecordingDevice* createRecordingDevice(uint32_t backBufferWidth = 640, uint32_t backBufferHeight = 480);

}  // namespace platform::device
