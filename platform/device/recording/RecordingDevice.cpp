// The recording back end's device.
#include "platform/device/recording/RecordingDevice.h"

#include <cstdio>
#include <sstream>

#include "platform/device/recording/RecordingResources.h"

namespace platform::device {

namespace {

// Eight uppercase hex digits after 0x; for example, 255 gives "0x000000FF". The 16-byte buffer
// holds the ten characters and the terminator.
std::string hex(uint32_t value) {
    char text[16];
    snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// Builds "call arg arg ..." from values; resources are turned into their names by the caller.
template <class... Args>
std::string line(const char* call, const Args&... args) {
    // The fold writes a space before each argument in order. For example, line("clear", 1,
    // "0xFF000000", 0.5f, 0) gives "clear 1 0xFF000000 0.5 0". Floats use the stream's default
    // formatting.
    std::ostringstream out;
    out << call;
    ((out << ' ' << args), ...);
    return out.str();
}

std::string rectText(const Rect* rect) {
    if (!rect) return "null";
    // Reuses line() and cuts the leading "rect " (5 characters), so {0, 0, 640, 480} becomes "0 0
    // 640 480". A null rectangle logs as "null".
    return line("rect", rect->left, rect->top, rect->right, rect->bottom).substr(5);
}

// Null for null and for objects made by another back end; callers use this to reject foreign
// resources.
const RecordingObject* recordingObject(const Resource* object) {
    return dynamic_cast<const RecordingObject*>(object);
}

}  // namespace

// Holds one adapter reference until destruction. The back buffer is made with no device and
// becomes the initial render target without a second reference. backBuffer_ owns the reference
// released in the destructor.
RecordingDevice::RecordingDevice(Adapter* adapter, CallLog* log, const PresentParameters& params)
    : adapter_(adapter), log_(log), params_(params) {
    if (adapter_) adapter_->addRef();
    backBuffer_ = new RecordingSurface(nullptr, params.backBufferWidth, params.backBufferHeight,
                                       params.backBufferFormat, MultisampleNone, nullptr);
    renderTarget_ = backBuffer_;
}

// The log is deleted only when no adapter was given, as in createRecordingDevice. With an adapter,
// the log belongs to the adapter.
RecordingDevice::~RecordingDevice() {
    backBuffer_->release();
    if (adapter_) {
        adapter_->release();
    } else {
        delete log_;  // owned when made without an adapter
    }
}

// Each kind keeps its own counter, incremented before use, so names run kind1, kind2 and so on in
// creation order.
std::string RecordingDevice::nextName(const char* kind) {
    return kind + std::to_string(++counters_[kind]);
}

// Names used in log entries: "null" for no object, "foreign" for another back end's object, and
// "backBuffer" for a recording object whose log name is empty.
std::string RecordingDevice::nameOf(const Resource* object) {
    if (!object) return "null";
    const RecordingObject* recorded = recordingObject(object);
    if (!recorded) return "foreign";
    return recorded->logName().empty() ? "backBuffer" : recorded->logName();
}

// Drops every binding that points at object, including texture units, so later calls and draws no
// longer see it. backBuffer_ is not touched.
void RecordingDevice::forget(const Resource* object) {
    if (renderTarget_ == object) renderTarget_ = nullptr;
    if (depthStencil_ == object) depthStencil_ = nullptr;
    if (stream0_ == object) stream0_ = nullptr;
    if (declaration_ == object) declaration_ = nullptr;
    if (indices_ == object) indices_ = nullptr;
    if (program_ == object) program_ = nullptr;
    for (auto& [unit, texture] : textures_)
        if (texture == object) texture = nullptr;
}

// Asks the log what this call should return. The methods check this before their arguments, so a
// planned failure wins over argument errors.
Result RecordingDevice::begin(const std::string& call) {
    return log_->plannedResult(call);
}

// An explicitly set value wins. Otherwise the state's default is returned; for example, before any
// setRenderState, RenderStateZFunc reads CompareLessEqual, the stencil masks read all ones, and
// states not listed read 0.
uint32_t RecordingDevice::renderState(RenderState state) const {
    auto it = renderStates_.find(state);
    if (it != renderStates_.end()) return it->second;
    switch (state) {
        case RenderStateZWriteEnable:
            return 1;
        case RenderStateSrcBlend:
            return BlendOne;
        case RenderStateDestBlend:
            return BlendZero;
        case RenderStateCullMode:
            return CullCcw;
        case RenderStateZFunc:
            return CompareLessEqual;
        case RenderStateStencilFail:
        case RenderStateStencilZFail:
        case RenderStateStencilPass:
            return StencilOpKeep;
        case RenderStateStencilFunc:
            return CompareAlways;
        case RenderStateStencilMask:
        case RenderStateStencilWriteMask:
            return 0xFFFFFFFFu;
        case RenderStateColorWriteEnable:
            return ColorWriteAll;
        case RenderStateBlendOp:
            return BlendOpAdd;
        default:
            return 0;
    }
}

// Returns the binding without adding a reference, unlike getRenderTarget.
Surface* RecordingDevice::renderTarget() const {
    return renderTarget_;
}
Surface* RecordingDevice::depthStencilSurface() const {
    return depthStencil_;
}

// Non-buffer and foreign resources get a shared static empty vector, so the returned reference is
// always valid.
const std::vector<uint8_t>& RecordingDevice::bufferBytes(const Resource* buffer) {
    static const std::vector<uint8_t> none;
    if (auto* vb = dynamic_cast<const RecordingVertexBuffer*>(buffer)) return vb->data.bytes;
    if (auto* ib = dynamic_cast<const RecordingIndexBuffer*>(buffer)) return ib->data.bytes;
    return none;
}

// Every call below: work out the entry, take a planned failure first, then check the arguments.
#define RECORD_FAILURE(entry, result)                  \
    do {                                               \
        record((entry) + " -> failed " + hex(result)); \
        return (result);                               \
    } while (false)

// out is cleared before the planned result is checked, so every failure leaves it null. Only the
// 32-bit ARGB and XRGB formats are accepted; levels, usage and pool are only logged.
Result RecordingDevice::createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                      Format format, Pool pool, Texture** out) {
    std::string entry = line("createTexture", width, height, levels, usage, format, pool);
    Result planned = begin("createTexture");
    if (out) *out = nullptr;
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    bool formatOk = format == FormatA8R8G8B8 || format == FormatX8R8G8B8;
    if (!out || width == 0 || height == 0 || !formatOk) RECORD_FAILURE(entry, ResultInvalidCall);
    auto* texture = new RecordingTexture(this, width, height, levels, usage, format);
    record(entry + " -> " + texture->logName());
    *out = texture;
    return ResultOk;
}

Result RecordingDevice::createRenderTarget(uint32_t width, uint32_t height, Format format,
                                           MultisampleType multisample, uint32_t multisampleQuality,
                                           bool lockable, Surface** out) {
    // The entry is built here because multisampleQuality and lockable are logged but not passed
    // on.
    std::string entry =
        line("createRenderTarget", width, height, format, multisample, multisampleQuality, lockable ? 1 : 0);
    bool formatOk = format == FormatA8R8G8B8 || format == FormatX8R8G8B8;
    return createSurface("createRenderTarget", entry, formatOk, width, height, format, multisample, out);
}

Result RecordingDevice::createDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                                  MultisampleType multisample, uint32_t multisampleQuality,
                                                  bool discard, Surface** out) {
    std::string entry = line("createDepthStencilSurface", width, height, format, multisample,
                             multisampleQuality, discard ? 1 : 0);
    bool formatOk = format == FormatD24S8 || format == FormatD24X8;
    return createSurface("createDepthStencilSurface", entry, formatOk, width, height, format, multisample,
                         out);
}

// Shared by the render-target and depth-stencil creators: call names the planned result to look
// up, and formatOk carries the caller's format rule.
Result RecordingDevice::createSurface(const char* call, const std::string& entry, bool formatOk,
                                      uint32_t width, uint32_t height, Format format,
                                      MultisampleType multisample, Surface** out) {
    Result planned = begin(call);
    if (out) *out = nullptr;
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    if (!out || width == 0 || height == 0 || !formatOk) RECORD_FAILURE(entry, ResultInvalidCall);
    auto* surface = new RecordingSurface(this, width, height, format, multisample, nullptr);
    record(entry + " -> " + surface->logName());
    *out = surface;
    return ResultOk;
}

// Only index 0 exists. The caller receives a new reference. After forget has cleared the target,
// the call fails with ResultNotAvailable.
Result RecordingDevice::getRenderTarget(uint32_t index, Surface** out) {
    std::string entry = line("getRenderTarget", index);
    Result planned = begin("getRenderTarget");
    if (out) *out = nullptr;
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    if (!out || index != 0) RECORD_FAILURE(entry, ResultInvalidCall);
    if (!renderTarget_) RECORD_FAILURE(entry, ResultNotAvailable);
    renderTarget_->addRef();
    *out = renderTarget_;
    record(entry + " -> " + nameOf(renderTarget_));
    return ResultOk;
}

// Unlike setDepthStencilSurface, null is rejected, as are foreign surfaces and depth formats. No
// reference is taken, so the surface must outlive the binding or be forgotten.
Result RecordingDevice::setRenderTarget(uint32_t index, Surface* surface) {
    std::string entry = line("setRenderTarget", index, nameOf(surface));
    Result planned = begin("setRenderTarget");
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    if (index != 0 || !surface || !recordingObject(surface)) RECORD_FAILURE(entry, ResultInvalidCall);
    if (surface->format() == FormatD24S8 || surface->format() == FormatD24X8)
        RECORD_FAILURE(entry, ResultInvalidCall);
    renderTarget_ = surface;
    record(entry);
    return ResultOk;
}

Result RecordingDevice::getDepthStencilSurface(Surface** out) {
    std::string entry = "getDepthStencilSurface";
    Result planned = begin("getDepthStencilSurface");
    if (out) *out = nullptr;
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    if (!out) RECORD_FAILURE(entry, ResultInvalidCall);
    // Like the real device: nothing bound is a failure with a null surface.
    if (!depthStencil_) RECORD_FAILURE(entry, ResultNotAvailable);
    depthStencil_->addRef();
    *out = depthStencil_;
    record(entry + " -> " + nameOf(depthStencil_));
    return ResultOk;
}

// Null is accepted and unbinds. Any other surface must come from this back end and have the D24S8
// or D24X8 format.
Result RecordingDevice::setDepthStencilSurface(Surface* surface) {
    std::string entry = line("setDepthStencilSurface", nameOf(surface));
    Result planned = begin("setDepthStencilSurface");
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    if (surface &&
        (!recordingObject(surface) || (surface->format() != FormatD24S8 && surface->format() != FormatD24X8)))
        RECORD_FAILURE(entry, ResultInvalidCall);
    depthStencil_ = surface;
    record(entry);
    return ResultOk;
}

// Recording surfaces hold a single fill colour, so the copy moves only that colour. Both
// rectangles and the filter are logged but ignored, and a surface cannot be copied onto itself.
Result RecordingDevice::stretchRect(Surface* source, const Rect* sourceRect, Surface* destination,
                                    const Rect* destinationRect, TextureFilter filter) {
    std::string entry = line("stretchRect", nameOf(source), rectText(sourceRect), nameOf(destination),
                             rectText(destinationRect), filter);
    Result planned = begin("stretchRect");
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    auto* from = dynamic_cast<RecordingSurface*>(source);
    auto* to = dynamic_cast<RecordingSurface*>(destination);
    if (!from || !to || from == to) RECORD_FAILURE(entry, ResultInvalidCall);
    to->color = from->color;
    record(entry);
    return ResultOk;
}

// usage, fvf and pool are only logged; the buffer is sized by length alone.
Result RecordingDevice::createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                                           VertexBuffer** out) {
    std::string entry = line("createVertexBuffer", length, usage, fvf, pool);
    Result planned = begin("createVertexBuffer");
    if (out) *out = nullptr;
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    if (!out || length == 0) RECORD_FAILURE(entry, ResultInvalidCall);
    auto* buffer = new RecordingVertexBuffer(this, length);
    record(entry + " -> " + buffer->logName());
    *out = buffer;
    return ResultOk;
}

Result RecordingDevice::createIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                                          IndexBuffer** out) {
    std::string entry = line("createIndexBuffer", length, usage, format, pool);
    Result planned = begin("createIndexBuffer");
    if (out) *out = nullptr;
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    // Only 16- and 32-bit index formats are accepted; drawIndexedPrimitive turns these into 2- and
    // 4-byte index sizes.
    if (!out || length == 0 || (format != FormatIndex16 && format != FormatIndex32))
        RECORD_FAILURE(entry, ResultInvalidCall);
    auto* buffer = new RecordingIndexBuffer(this, length, format);
    record(entry + " -> " + buffer->logName());
    *out = buffer;
    return ResultOk;
}

// Elements are read up to the end marker or 64 entries, whichever comes first. The entry is built
// before the planned result so that both outcomes log them; a null list logs no elements and then
// fails.
Result RecordingDevice::createVertexDeclaration(const VertexElement* elements, VertexDeclaration** out) {
    std::ostringstream text;
    text << "createVertexDeclaration";
    std::vector<VertexElement> list;
    for (const VertexElement* e = elements; e && !isVertexElementEnd(*e) && list.size() < 64; ++e) {
        list.push_back(*e);
        text << " {" << e->stream << ' ' << e->offset << ' ' << int(e->type) << ' ' << int(e->method) << ' '
             << int(e->usage) << ' ' << int(e->usageIndex) << '}';
    }
    std::string entry = text.str();
    Result planned = begin("createVertexDeclaration");
    if (out) *out = nullptr;
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    if (!out || !elements) RECORD_FAILURE(entry, ResultInvalidCall);
    auto* declaration = new RecordingDeclaration(this, std::move(list));
    record(entry + " -> " + declaration->logName());
    *out = declaration;
    return ResultOk;
}

// Only stream 0 is accepted. A null buffer unbinds it, which makes later indexed draws fail.
// Offset and stride are logged but not kept.
Result RecordingDevice::setStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset,
                                        uint32_t stride) {
    std::string entry = line("setStreamSource", stream, nameOf(buffer), offset, stride);
    Result planned = begin("setStreamSource");
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    if (stream != 0) RECORD_FAILURE(entry, ResultInvalidCall);
    stream0_ = buffer;
    record(entry);
    return ResultOk;
}

// Accepts null and foreign declarations alike; drawIndexedPrimitive checks only that one is bound.
Result RecordingDevice::setVertexDeclaration(VertexDeclaration* declaration) {
    std::string entry = line("setVertexDeclaration", nameOf(declaration));
    Result planned = begin("setVertexDeclaration");
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    declaration_ = declaration;
    record(entry);
    return ResultOk;
}

// Null unbinds. The buffer is not checked here, but drawIndexedPrimitive reads its format and
// length.
Result RecordingDevice::setIndices(IndexBuffer* buffer) {
    std::string entry = line("setIndices", nameOf(buffer));
    Result planned = begin("setIndices");
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    indices_ = buffer;
    record(entry);
    return ResultOk;
}

// The value is stored for renderState() to report; no range is checked.
Result RecordingDevice::setRenderState(RenderState state, uint32_t value) {
    std::string entry = line("setRenderState", static_cast<uint32_t>(state), value);
    Result planned = begin("setRenderState");
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    renderStates_[state] = value;
    record(entry);
    return ResultOk;
}

// flags must be non-zero with only the three lowest bits set. Clearing depth or stencil needs a
// bound depth-stencil surface. A target clear stores color in the bound surface, and readPixels
// later reports it for every pixel.
Result RecordingDevice::clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) {
    std::string entry = line("clear", flags, hex(color), z, stencil);
    Result planned = begin("clear");
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    if (flags == 0 || (flags & ~7u) != 0) RECORD_FAILURE(entry, ResultInvalidCall);
    if ((flags & (ClearZBuffer | ClearStencil)) && !depthStencil_) RECORD_FAILURE(entry, ResultInvalidCall);
    if ((flags & ClearTarget) && !renderTarget_) RECORD_FAILURE(entry, ResultInvalidCall);
    if ((flags & ClearTarget)) static_cast<RecordingSurface*>(renderTarget_)->color = color;
    record(entry);
    return ResultOk;
}

// Scenes cannot nest: a second beginScene before endScene fails and leaves inScene_ set.
Result RecordingDevice::beginScene() {
    std::string entry = "beginScene";
    Result planned = begin("beginScene");
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    if (inScene_) RECORD_FAILURE(entry, ResultInvalidCall);
    inScene_ = true;
    record(entry);
    return ResultOk;
}

// endScene without an open scene fails and leaves the state unchanged.
Result RecordingDevice::endScene() {
    std::string entry = "endScene";
    Result planned = begin("endScene");
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    if (!inScene_) RECORD_FAILURE(entry, ResultInvalidCall);
    inScene_ = false;
    record(entry);
    return ResultOk;
}

// Draws are validated but not rasterised: stream 0, declaration, indices and render target must be
// bound, and the indices read must fit the index buffer. No open scene is required, and
// baseVertex, minIndex and numVertices are only logged.
Result RecordingDevice::drawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                             uint32_t numVertices, uint32_t startIndex,
                                             uint32_t primitiveCount) {
    std::string entry =
        line("drawIndexedPrimitive", type, baseVertex, minIndex, numVertices, startIndex, primitiveCount);
    Result planned = begin("drawIndexedPrimitive");
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    // A draw with something missing is skipped: it must never reach the device.
    if (!stream0_ || !declaration_ || !indices_ || !renderTarget_) RECORD_FAILURE(entry, ResultInvalidCall);
    // Indices needed per primitive type, in 64 bits so large counts cannot wrap. For example, 4
    // triangles need 12 indices as a list but 6 as a strip or fan, and 3 lines need 4 as a strip.
    uint64_t indexCount = 0;
    switch (type) {
        case PrimitivePointList:
            indexCount = primitiveCount;
            break;
        case PrimitiveLineList:
            indexCount = 2ull * primitiveCount;
            break;
        case PrimitiveLineStrip:
            indexCount = primitiveCount + 1ull;
            break;
        case PrimitiveTriangleList:
            indexCount = 3ull * primitiveCount;
            break;
        case PrimitiveTriangleStrip:
        case PrimitiveTriangleFan:
            indexCount = primitiveCount + 2ull;
            break;
        default:
            RECORD_FAILURE(entry, ResultInvalidCall);
    }
    uint32_t indexSize = indices_->format() == FormatIndex32 ? 4 : 2;
    // A byte bound. With 16-bit indices, startIndex 10 and 12 indices need 44 bytes, so a 40-byte
    // buffer fails. startIndex is promoted to 64 bits through indexCount.
    if ((startIndex + indexCount) * indexSize > indices_->length()) RECORD_FAILURE(entry, ResultInvalidCall);
    // drawCount_ counts only draws that pass every check.
    ++drawCount_;
    record(entry);
    return ResultOk;
}

// Only logs. Nothing is copied, so the back buffer keeps whatever colour a clear or stretchRect
// last stored.
Result RecordingDevice::present() {
    std::string entry = "present";
    Result planned = begin("present");
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    record(entry);
    return ResultOk;
}

// A null surface reads the back buffer; a foreign one fails. The pixels come from fillPixels, so
// they are all one colour.
Result RecordingDevice::readPixels(Surface* surface, Pixels* out) {
    std::string entry = line("readPixels", surface ? nameOf(surface) : "backBuffer");
    Result planned = begin("readPixels");
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    auto* source = surface ? dynamic_cast<RecordingSurface*>(surface) : backBuffer_;
    if (!out || !source) RECORD_FAILURE(entry, ResultInvalidCall);
    fillPixels(*source, out);
    record(entry);
    return ResultOk;
}

// Expands the surface's packed ARGB fill colour to RGBA bytes for every pixel. For example,
// 0x80FF0000 becomes 255, 0, 0, 128 on an A8R8G8B8 surface. X8R8G8B8 surfaces always read alpha
// 255, and any other format takes alpha from the top byte.
void RecordingDevice::fillPixels(const RecordingSurface& source, Pixels* out) {
    uint32_t color = source.color;
    uint8_t alpha = source.format() == FormatX8R8G8B8 ? 255 : static_cast<uint8_t>(color >> 24);
    uint8_t pixel[4] = {static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8),
                        static_cast<uint8_t>(color), alpha};
    out->width = source.width();
    out->height = source.height();
    // width x height x 4 bytes, computed in size_t so the product does not wrap in 32 bits.
    out->rgba.resize(size_t(out->width) * out->height * 4);
    for (size_t i = 0; i < out->rgba.size(); i += 4) std::copy(pixel, pixel + 4, out->rgba.begin() + i);
}

// Width and height must be non-zero; startReadback later requires them to match the source
// surface.
Result RecordingDevice::createReadback(uint32_t width, uint32_t height, Readback** out) {
    std::string entry = line("createReadback", width, height);
    Result planned = begin("createReadback");
    if (out) *out = nullptr;
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    if (!out || width == 0 || height == 0) RECORD_FAILURE(entry, ResultInvalidCall);
    auto* readback = new RecordingReadback(this, width, height);
    record(entry + " -> " + readback->logName());
    *out = readback;
    return ResultOk;
}

// The readback must be unmapped, the source single-sampled, and both the same size. The pixels are
// filled at once, so a started readback already holds its result.
Result RecordingDevice::startReadback(Surface* surface, Readback* into) {
    std::string entry = line("startReadback", surface ? nameOf(surface) : "backBuffer", nameOf(into));
    Result planned = begin("startReadback");
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    auto* source = surface ? dynamic_cast<RecordingSurface*>(surface) : backBuffer_;
    auto* readback = dynamic_cast<RecordingReadback*>(into);
    if (!source || !readback || readback->mapped || source->multisample() != MultisampleNone ||
        source->width() != readback->width() || source->height() != readback->height())
        RECORD_FAILURE(entry, ResultInvalidCall);
    fillPixels(*source, &readback->pixels);
    readback->started = true;
    record(entry);
    return ResultOk;
}

// Apart from a planned failure, only a null out fails.
Result RecordingDevice::createGpuTimer(GpuTimer** out) {
    std::string entry = "createGpuTimer";
    Result planned = begin("createGpuTimer");
    if (out) *out = nullptr;
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    if (!out) RECORD_FAILURE(entry, ResultInvalidCall);
    auto* timer = new RecordingGpuTimer(this);
    record(entry + " -> " + timer->logName());
    *out = timer;
    return ResultOk;
}

// Nothing is compiled. A planned failure also writes a compiler-style message into errors when
// errors is given, and any source name is accepted.
Result RecordingDevice::createProgram(const ProgramSource& source, Program** out, std::string* errors) {
    std::string entry = line("createProgram", source.name);
    Result planned = begin("createProgram");
    if (out) *out = nullptr;
    if (failed(planned)) {
        if (errors) *errors = source.name + ": compilation failed (planned by the test)";
        RECORD_FAILURE(entry, planned);
    }
    if (!out) RECORD_FAILURE(entry, ResultInvalidCall);
    auto* program = new RecordingProgram(this, source.name);
    record(entry + " -> " + program->logName());
    *out = program;
    return ResultOk;
}

// Accepts null and foreign programs; forget clears the binding.
Result RecordingDevice::setProgram(Program* program) {
    std::string entry = line("setProgram", nameOf(program));
    Result planned = begin("setProgram");
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    program_ = program;
    record(entry);
    return ResultOk;
}

// Values are logged up to count or 64, whichever is smaller, but not stored. A positive count with
// null values is logged without values and then fails.
Result RecordingDevice::setProgramFloats(Program* program, const char* uniform, const float* values,
                                         uint32_t count) {
    std::ostringstream text;
    text << "setProgramFloats " << nameOf(program) << ' ' << (uniform ? uniform : "null");
    for (uint32_t i = 0; values && i < count && i < 64; ++i) text << ' ' << values[i];
    std::string entry = text.str();
    Result planned = begin("setProgramFloats");
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    if (!program || !uniform || (count > 0 && !values)) RECORD_FAILURE(entry, ResultInvalidCall);
    record(entry);
    return ResultOk;
}

// Logs all 16 matrix values in the order given; a null matrix logs none and fails.
Result RecordingDevice::setProgramMatrix(Program* program, const char* uniform, const float* rowMajor16) {
    std::ostringstream text;
    text << "setProgramMatrix " << nameOf(program) << ' ' << (uniform ? uniform : "null");
    for (int i = 0; rowMajor16 && i < 16; ++i) text << ' ' << rowMajor16[i];
    std::string entry = text.str();
    Result planned = begin("setProgramMatrix");
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    if (!program || !uniform || !rowMajor16) RECORD_FAILURE(entry, ResultInvalidCall);
    record(entry);
    return ResultOk;
}

// unit is logged without a range check, unlike setTexture.
Result RecordingDevice::setProgramSampler(Program* program, const char* uniform, uint32_t unit) {
    std::string entry = line("setProgramSampler", nameOf(program), uniform ? uniform : "null", unit);
    Result planned = begin("setProgramSampler");
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    if (!program || !uniform) RECORD_FAILURE(entry, ResultInvalidCall);
    record(entry);
    return ResultOk;
}

// Units 0 to 15 are accepted. The binding is kept in textures_ so forget can clear it.
Result RecordingDevice::setTexture(uint32_t unit, Texture* texture) {
    std::string entry = line("setTexture", unit, nameOf(texture));
    Result planned = begin("setTexture");
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    if (unit >= 16) RECORD_FAILURE(entry, ResultInvalidCall);
    textures_[unit] = texture;
    record(entry);
    return ResultOk;
}

// Only the unit range is checked; the state is logged but not kept.
Result RecordingDevice::setSamplerState(uint32_t unit, const SamplerState& state) {
    std::string entry = line("setSamplerState", unit, state.minFilter, state.magFilter, state.mipFilter,
                             state.addressU, state.addressV);
    Result planned = begin("setSamplerState");
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    if (unit >= 16) RECORD_FAILURE(entry, ResultInvalidCall);
    record(entry);
    return ResultOk;
}

// Copies height rows of width x 4 bytes each, dropping any row padding: width 3 with pitch 16
// keeps 12 of every 16 bytes. A pitch below width x 4 is rejected, and the texture's format is not
// consulted.
Result RecordingDevice::updateTexture(Texture* texture, const void* pixels, uint32_t pitchBytes) {
    std::string entry = line("updateTexture", nameOf(texture), pitchBytes);
    Result planned = begin("updateTexture");
    if (failed(planned)) RECORD_FAILURE(entry, planned);
    auto* target = dynamic_cast<RecordingTexture*>(texture);
    if (!target || !pixels || pitchBytes < target->width() * 4) RECORD_FAILURE(entry, ResultInvalidCall);
    const auto* bytes = static_cast<const uint8_t*>(pixels);
    target->pixels.clear();
    for (uint32_t row = 0; row < target->height(); ++row)
        target->pixels.insert(target->pixels.end(), bytes + size_t(row) * pitchBytes,
                              bytes + size_t(row) * pitchBytes + target->width() * 4);
    record(entry);
    return ResultOk;
}

// A device with no adapter: it owns the new log and deletes it on destruction. Its back buffer is
// windowed X8R8G8B8 at the given size.
RecordingDevice* createRecordingDevice(uint32_t backBufferWidth, uint32_t backBufferHeight) {
    PresentParameters params;
    params.backBufferWidth = backBufferWidth;
    params.backBufferHeight = backBufferHeight;
    params.backBufferFormat = FormatX8R8G8B8;
    params.windowed = true;
    return new RecordingDevice(nullptr, new CallLog, params);
}

}  // namespace platform::device
