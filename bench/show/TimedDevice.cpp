// The timing decorator: every call forwarded as it is.
#include "bench/show/TimedDevice.h"

namespace bench {

using namespace platform::device;

// Takes one reference on `inner` so it stays alive as long as this wrapper does; `inner` must be
// non-null, since it is dereferenced here and in every forwarded call.
TimedDevice::TimedDevice(Device* inner) : inner_(inner) {
    inner_->addRef();
}

// Drops the single reference taken in the constructor.
TimedDevice::~TimedDevice() {
    inner_->release();
}

// A `leftOut_` of "drawing" matches every category, even a null `what`. Otherwise a non-empty
// `leftOut_` matches when it is a substring of `what`: "particle.fx" matches
// "brumvale/shaders/particle.fx pass 0". The empty check matters because `find` of an empty string
// would match everything.
bool TimedDevice::leftOut(const char* what) const {
    if (leftOut_ == "drawing") return true;
    return !leftOut_.empty() && what && std::string(what).find(leftOut_) != std::string::npos;
}

// Creation calls are timed as well, so the inside time includes the driver's allocation work and
// not only drawing.
Result TimedDevice::createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                  Format format, Pool pool, Texture** out) {
    return timed([&] { return inner_->createTexture(width, height, levels, usage, format, pool, out); });
}
Result TimedDevice::createRenderTarget(uint32_t width, uint32_t height, Format format,
                                       MultisampleType multisample, uint32_t quality, bool lockable,
                                       Surface** out) {
    return timed([&] {
        return inner_->createRenderTarget(width, height, format, multisample, quality, lockable, out);
    });
}
Result TimedDevice::createDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                              MultisampleType multisample, uint32_t quality, bool discard,
                                              Surface** out) {
    return timed([&] {
        return inner_->createDepthStencilSurface(width, height, format, multisample, quality, discard, out);
    });
}
Result TimedDevice::getRenderTarget(uint32_t index, Surface** out) {
    return timed([&] { return inner_->getRenderTarget(index, out); });
}
Result TimedDevice::setRenderTarget(uint32_t index, Surface* surface) {
    // Coverage is told before the forwarded call and whatever that call returns.
    if (coverage_) coverage_->renderTarget(surface);
    return timed([&] { return inner_->setRenderTarget(index, surface); });
}
Result TimedDevice::getDepthStencilSurface(Surface** out) {
    return timed([&] { return inner_->getDepthStencilSurface(out); });
}
Result TimedDevice::setDepthStencilSurface(Surface* surface) {
    return timed([&] { return inner_->setDepthStencilSurface(surface); });
}
Result TimedDevice::stretchRect(Surface* source, const Rect* sourceRect, Surface* destination,
                                const Rect* destinationRect, TextureFilter filter) {
    // Coverage still sees a skipped copy, so pricing counts it. A skipped copy returns ResultOk
    // without reaching `inner_`, and adds nothing to `calls_` or the inside time.
    if (coverage_) coverage_->copy(destination);
    if (leftOut("resolve")) return ResultOk;
    return timed(
        [&] { return inner_->stretchRect(source, sourceRect, destination, destinationRect, filter); });
}
Result TimedDevice::createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                                       VertexBuffer** out) {
    return timed([&] { return inner_->createVertexBuffer(length, usage, fvf, pool, out); });
}
Result TimedDevice::createIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                                      IndexBuffer** out) {
    return timed([&] { return inner_->createIndexBuffer(length, usage, format, pool, out); });
}
Result TimedDevice::createVertexDeclaration(const VertexElement* elements, VertexDeclaration** out) {
    return timed([&] { return inner_->createVertexDeclaration(elements, out); });
}
Result TimedDevice::setStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride) {
    // The stream binding is reported with its offset and stride before forwarding.
    if (coverage_) coverage_->stream(buffer, offset, stride);
    return timed([&] { return inner_->setStreamSource(stream, buffer, offset, stride); });
}
Result TimedDevice::setVertexDeclaration(VertexDeclaration* declaration) {
    return timed([&] { return inner_->setVertexDeclaration(declaration); });
}
Result TimedDevice::setIndices(IndexBuffer* buffer) {
    if (coverage_) coverage_->indices(buffer);
    return timed([&] { return inner_->setIndices(buffer); });
}
Result TimedDevice::setRenderState(RenderState state, uint32_t value) {
    if (coverage_) coverage_->renderState(state, value);
    return timed([&] { return inner_->setRenderState(state, value); });
}
Result TimedDevice::clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) {
    if (coverage_) coverage_->clear();
    // Same order as copies: coverage first, then skipping under "clear" or "drawing".
    if (leftOut("clear")) return ResultOk;
    return timed([&] { return inner_->clear(flags, color, z, stencil); });
}
// Scene brackets are always forwarded and timed, even when "drawing" skips everything between
// them.
Result TimedDevice::beginScene() {
    return timed([&] { return inner_->beginScene(); });
}
Result TimedDevice::endScene() {
    return timed([&] { return inner_->endScene(); });
}
Result TimedDevice::drawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                         uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount) {
    // Only triangle lists reach coverage; draws of other primitive types are still forwarded and
    // timed.
    if (coverage_ && type == PrimitiveTriangleList) coverage_->draw(startIndex, primitiveCount);
    // `program_` is the last program given to setProgram. With a null `program_`, only "drawing"
    // skips the draw. Example: after setProgram on "fx pass 0" with `leftOut_` "fx", the draw is
    // skipped, and a program whose name lacks "fx" draws.
    if ((program_ && leftOut(program_->name())) || leftOut_ == "drawing") return ResultOk;
    return timed([&] {
        return inner_->drawIndexedPrimitive(type, baseVertex, minIndex, numVertices, startIndex,
                                            primitiveCount);
    });
}
Result TimedDevice::present() {
    // Present is skipped only under "drawing"; no other `leftOut_` value reaches it.
    if (leftOut_ == "drawing") return ResultOk;
    return timed([&] { return inner_->present(); });
}
// Readbacks are never left out, so reading pixels still goes to `inner_` under "drawing".
Result TimedDevice::readPixels(Surface* surface, Pixels* out) {
    return timed([&] { return inner_->readPixels(surface, out); });
}
Result TimedDevice::createReadback(uint32_t width, uint32_t height, Readback** out) {
    return timed([&] { return inner_->createReadback(width, height, out); });
}
Result TimedDevice::startReadback(Surface* surface, Readback* into) {
    return timed([&] { return inner_->startReadback(surface, into); });
}
Result TimedDevice::createGpuTimer(GpuTimer** out) {
    return timed([&] { return inner_->createGpuTimer(out); });
}
// Compile `errors` pass straight through to the inner device.
Result TimedDevice::createProgram(const ProgramSource& source, Program** out, std::string* errors) {
    return timed([&] { return inner_->createProgram(source, out, errors); });
}
Result TimedDevice::setProgram(Program* program) {
    if (coverage_) coverage_->program(program);
    // `program_` is recorded before the inner call and kept even if that call fails, so the draw
    // check uses this program's name either way.
    program_ = program;
    return timed([&] { return inner_->setProgram(program); });
}
Result TimedDevice::setProgramFloats(Program* program, const char* uniform, const float* values,
                                     uint32_t count) {
    // Uniform values are reported to coverage before forwarding; the sampler bindings below are
    // not.
    if (coverage_) coverage_->floats(program, uniform, values, count);
    return timed([&] { return inner_->setProgramFloats(program, uniform, values, count); });
}
Result TimedDevice::setProgramMatrix(Program* program, const char* uniform, const float* rowMajor16) {
    if (coverage_) coverage_->matrix(program, uniform, rowMajor16);
    return timed([&] { return inner_->setProgramMatrix(program, uniform, rowMajor16); });
}
Result TimedDevice::setProgramSampler(Program* program, const char* uniform, uint32_t unit) {
    return timed([&] { return inner_->setProgramSampler(program, uniform, unit); });
}
Result TimedDevice::setTexture(uint32_t unit, Texture* texture) {
    // Texture bindings per unit are reported to coverage, unlike sampler state.
    if (coverage_) coverage_->texture(unit, texture);
    return timed([&] { return inner_->setTexture(unit, texture); });
}
Result TimedDevice::setSamplerState(uint32_t unit, const SamplerState& state) {
    return timed([&] { return inner_->setSamplerState(unit, state); });
}
Result TimedDevice::updateTexture(Texture* texture, const void* pixels, uint32_t pitchBytes) {
    // Texture uploads are timed, so copying pixel data into the driver counts as inside time.
    return timed([&] { return inner_->updateTexture(texture, pixels, pitchBytes); });
}

}  // namespace bench
