// A device that forwards every call to another and adds up the time spent inside those calls, so a
// benchmark can tell the engine's own CPU time (and heap and file use) from the driver's.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "bench/show/DrawCoverage.h"
#include "bench/show/Probes.h"
#include "platform/device/Device.h"

namespace bench {

class TimedDevice : public platform::device::Device {
  public:
    // Holds one reference to `inner`.
    explicit TimedDevice(platform::device::Device* inner);
    ~TimedDevice() override;

    platform::device::Device* inner() const { return inner_; }
    // Nanoseconds spent inside the inner device's calls so far, and how many calls.
    uint64_t insideNanoseconds() const { return inside_; }
    uint64_t calls() const { return calls_; }
    // Leaves out, to see what they cost: the draws of every program whose name holds `name` (an effect
    // file and pass, "brumvale/shaders/particle.fx pass 0"), or with "resolve" every copy between
    // surfaces, with "clear" every clear, with "drawing" every draw, clear, copy and present (what is
    // left is the engine's own work and the state it hands the device). Empty: nothing.
    void leaveOut(std::string name) { leftOut_ = std::move(name); }
    // Tells `coverage` (null: none) everything it needs to price the drawing; it is not owned.
    void observe(DrawCoverage* coverage) { coverage_ = coverage; }

    using Result = platform::device::Result;
    using Surface = platform::device::Surface;
    using Texture = platform::device::Texture;
    Result createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                         platform::device::Format format, platform::device::Pool pool,
                         Texture** out) override;
    Result createRenderTarget(uint32_t width, uint32_t height, platform::device::Format format,
                              platform::device::MultisampleType multisample, uint32_t quality, bool lockable,
                              Surface** out) override;
    Result createDepthStencilSurface(uint32_t width, uint32_t height, platform::device::Format format,
                                     platform::device::MultisampleType multisample, uint32_t quality,
                                     bool discard, Surface** out) override;
    Result getRenderTarget(uint32_t index, Surface** out) override;
    Result setRenderTarget(uint32_t index, Surface* surface) override;
    Result getDepthStencilSurface(Surface** out) override;
    Result setDepthStencilSurface(Surface* surface) override;
    Result stretchRect(Surface* source, const platform::device::Rect* sourceRect, Surface* destination,
                       const platform::device::Rect* destinationRect,
                       platform::device::TextureFilter filter) override;
    Result createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, platform::device::Pool pool,
                              platform::device::VertexBuffer** out) override;
    Result createIndexBuffer(uint32_t length, uint32_t usage, platform::device::Format format,
                             platform::device::Pool pool, platform::device::IndexBuffer** out) override;
    Result createVertexDeclaration(const platform::device::VertexElement* elements,
                                   platform::device::VertexDeclaration** out) override;
    Result setStreamSource(uint32_t stream, platform::device::VertexBuffer* buffer, uint32_t offset,
                           uint32_t stride) override;
    Result setVertexDeclaration(platform::device::VertexDeclaration* declaration) override;
    Result setIndices(platform::device::IndexBuffer* buffer) override;
    Result setRenderState(platform::device::RenderState state, uint32_t value) override;
    Result clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) override;
    Result beginScene() override;
    Result endScene() override;
    Result drawIndexedPrimitive(platform::device::PrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount) override;
    Result present() override;
    Result readPixels(Surface* surface, platform::device::Pixels* out) override;
    Result createReadback(uint32_t width, uint32_t height, platform::device::Readback** out) override;
    Result startReadback(Surface* surface, platform::device::Readback* into) override;
    Result createGpuTimer(platform::device::GpuTimer** out) override;
    Result createProgram(const platform::device::ProgramSource& source, platform::device::Program** out,
                         std::string* errors) override;
    Result setProgram(platform::device::Program* program) override;
    Result setProgramFloats(platform::device::Program* program, const char* uniform, const float* values,
                            uint32_t count) override;
    Result setProgramMatrix(platform::device::Program* program, const char* uniform,
                            const float* rowMajor16) override;
    Result setProgramSampler(platform::device::Program* program, const char* uniform, uint32_t unit) override;
    Result setTexture(uint32_t unit, Texture* texture) override;
    Result setSamplerState(uint32_t unit, const platform::device::SamplerState& state) override;
    Result updateTexture(Texture* texture, const void* pixels, uint32_t pitchBytes) override;
    platform::device::CallLog* callLog() override { return inner_->callLog(); }

  private:
    template <class Call>
    Result timed(Call&& call) {
        auto start = std::chrono::steady_clock::now();
        enterDevice();
        Result result = call();
        leaveDevice();
        inside_ += uint64_t(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                .count());
        ++calls_;
        return result;
    }

    bool leftOut(const char* what) const;

    platform::device::Device* inner_;
    platform::device::Program* program_ = nullptr;
    DrawCoverage* coverage_ = nullptr;
    std::string leftOut_;
    uint64_t inside_ = 0;
    uint64_t calls_ = 0;
};

}  // namespace bench
