// The OpenGL 4.5 core device: targets, copies, geometry, render states and drawing.
#include "platform/device/gl/GlDevice.h"

#include <cstdio>
#include <vector>

#include "platform/device/gl/GlResources.h"
#include "platform/device/gl/GlTables.h"

namespace platform::device::gl {

namespace {

// With the clip-space origin at the upper left, a triangle that runs clockwise on screen has this GL
// winding; it is the front face, and cull mode Ccw culls the back one. Clip control keeps the winding of
// clip space; ES's flip of y in the vertex program reverses it.
#ifdef SHOW_GL_ES
constexpr GLenum ScreenClockwise = GL_CCW;
#else
// Passed to glFrontFace in applyDefaults. Cull mode Cw culls GL_FRONT, so it always culls
// triangles that run clockwise on screen.
constexpr GLenum ScreenClockwise = GL_CW;
#endif

bool isColorFormat(Format format) {
    return format == FormatA8R8G8B8 || format == FormatX8R8G8B8;
}
bool isDepthFormat(Format format) {
    return format == FormatD24S8 || format == FormatD24X8;
}

// Turns a primitive count into an index count: 4 primitives need 4 points, 8 line-list indices, 5
// line-strip indices, 12 triangle-list indices, or 6 strip or fan indices. 64-bit math keeps 3 *
// primitives from overflowing, and an unknown type gives 0.
uint64_t indexCountOf(PrimitiveType type, uint32_t primitives) {
    switch (type) {
        case PrimitivePointList:
            return primitives;
        case PrimitiveLineList:
            return 2ull * primitives;
        case PrimitiveLineStrip:
            return primitives + 1ull;
        case PrimitiveTriangleList:
            return 3ull * primitives;
        case PrimitiveTriangleStrip:
        case PrimitiveTriangleFan:
            return primitives + 2ull;
    }
    return 0;
}

}  // namespace

// Reads the size and sample limits, creates the three framebuffers, one vertex array and one
// sampler per unit, then wraps the back buffer as the first render target. The draw framebuffer
// stays bound for drawing, while the read and copy framebuffers serve only blits and reads.
GlDevice::GlDevice(Adapter* owner, std::unique_ptr<GlContext> context, const PresentParameters& params)
    : owner_(owner), context_(std::move(context)), params_(params) {
#ifdef SHOW_DEBUG_CHECKS
    errorChecks_ = true;
#endif
    if (owner_) owner_->addRef();
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize_);
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    // A surface must fit both renderbuffer and texture limits, so maxSize_ is the smaller of the
    // two.
    if (maxTexture < maxSize_) maxSize_ = maxTexture;

    glCreateFramebuffers(1, &drawFramebuffer_);
    glCreateFramebuffers(1, &readFramebuffer_);
    glCreateFramebuffers(1, &copyFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer_);
    glCreateVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glCreateSamplers(TextureUnits, samplers_.data());
    for (GLuint unit = 0; unit < TextureUnits; ++unit) {
        setSamplerState(unit, SamplerState{});
        glBindSampler(unit, samplers_[unit]);
    }
    // Any non-colour back buffer format falls back to X8R8G8B8.
    Format backFormat = isColorFormat(params.backBufferFormat) ? params.backBufferFormat : FormatX8R8G8B8;
    backBuffer_ = new GlSurface(this, false, params.backBufferWidth, params.backBufferHeight, backFormat,
                                MultisampleNone);
    renderTarget_ = backBuffer_;
    // Only the Immediate interval turns off the wait for vertical blank; Default and One both map
    // to 1.
    int interval = params.presentationInterval == PresentIntervalImmediate ? 0 : 1;
    context_->setSwapInterval(interval);
    applyDefaults();
    check("createDevice", ResultOk);
}

// GL objects are deleted while the context still exists. The adapter is released only after the
// context is gone, because in window mode the adapter owns the window the context lives on.
GlDevice::~GlDevice() {
    backBuffer_->release();
    glDeleteSamplers(TextureUnits, samplers_.data());
    glDeleteVertexArrays(1, &vertexArray_);
    GLuint framebuffers[] = {drawFramebuffer_, readFramebuffer_, copyFramebuffer_};
    glDeleteFramebuffers(3, framebuffers);
    context_.reset();
    if (owner_) owner_->release();
}

// Sets GL's fixed state and brings every cached render state in line with GL. setRenderState skips
// values equal to the cache, so the cache and GL must agree from the start.
void GlDevice::applyDefaults() {
    // Depth 0..1 and row 0 at the top of every target, as the engine expects. ES has no clip control: its
    // vertex programs end with the same move of clip space (see the effect compiler), so the window
    // coordinates, the winding and the rows in memory are the same.
#ifndef SHOW_GL_ES
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glDisable(GL_MULTISAMPLE);  // enabled per draw into a multisampled target (see bindTargets)
#endif
    glFrontFace(ScreenClockwise);
    glDisable(GL_DITHER);
    // States missing from the defaults stay 0, both in the cache and in GL's view.
    renderStates_.fill(0);
    const std::pair<RenderState, uint32_t> defaults[] = {
        {RenderStateZEnable, 0},
        {RenderStateZWriteEnable, 1},
        {RenderStateZFunc, CompareLessEqual},
        {RenderStateCullMode, CullCcw},
        {RenderStateAlphaBlendEnable, 0},
        {RenderStateSrcBlend, BlendOne},
        {RenderStateDestBlend, BlendZero},
        {RenderStateBlendOp, BlendOpAdd},
        {RenderStateStencilEnable, 0},
        {RenderStateStencilFail, StencilOpKeep},
        {RenderStateStencilZFail, StencilOpKeep},
        {RenderStateStencilPass, StencilOpKeep},
        {RenderStateStencilFunc, CompareAlways},
        {RenderStateStencilRef, 0},
        {RenderStateStencilMask, 0xFFFFFFFFu},
        {RenderStateStencilWriteMask, 0xFFFFFFFFu},
        {RenderStateColorWriteEnable, ColorWriteAll},
    };
    for (auto [state, value] : defaults) {
        // The cache entry is written before the state is applied, because applyBlendFunc and
        // applyStencil read their operands from renderStates_.
        renderStates_[state] = value;
        applyRenderState(state, value);
    }
}

// Does nothing unless error checks are on. When they are, it drains every pending GL error, counts
// and prints each, and passes `result` through unchanged.
Result GlDevice::check(const char* call, Result result) {
    if (!errorChecks_) return result;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        ++errorCount_;
        fprintf(stderr, "GL error 0x%04X after %s\n", error, call);
    }
    return result;
}

// Drains the GL error queue, and out-of-memory outranks any other error. For example,
// INVALID_OPERATION followed by OUT_OF_MEMORY gives ResultOutOfVideoMemory. The create functions
// call it once before making an object to throw away older errors, then once after to judge only
// the new ones.
Result GlDevice::creationResult() {
    Result result = ResultOk;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        if (error == GL_OUT_OF_MEMORY) {
            result = ResultOutOfVideoMemory;
        } else if (result == ResultOk) {
            result = ResultInvalidCall;
        }
    }
    return result;
}

// Clears every binding that points at `object` and marks the affected state dirty, so the next
// draw rebinds. The clear cache is dropped because a later object could reuse the same address and
// match the cached pointers.
void GlDevice::forget(const Resource* object) {
    lastClear_.valid = false;
    if (renderTarget_ == object) {
        renderTarget_ = nullptr;
        targetsDirty_ = true;
    }
    if (depthStencil_ == object) {
        depthStencil_ = nullptr;
        targetsDirty_ = true;
    }
    if (stream0_ == object || declaration_ == object || indices_ == object) geometryDirty_ = true;
    if (stream0_ == object) stream0_ = nullptr;
    if (declaration_ == object) declaration_ = nullptr;
    if (indices_ == object) indices_ = nullptr;
    if (program_ == object) {
        program_ = nullptr;
        // A deleted program must not stay current in GL.
        glUseProgram(0);
    }
    for (Texture*& texture : textures_)
        if (texture == object) texture = nullptr;
}

Result GlDevice::createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                               Format format, Pool pool, Texture** out) {
    if (!out) return ResultInvalidCall;
    *out = nullptr;
    if (width == 0 || height == 0 || !isColorFormat(format)) return ResultInvalidCall;
    if (width > uint32_t(maxSize_) || height > uint32_t(maxSize_)) return ResultInvalidCall;
    // Throws away errors left over from earlier calls, so the check after construction sees only
    // this texture's errors.
    creationResult();
    auto* texture = new GlTexture(this, width, height, levels, usage, format);
    Result result = creationResult();
    if (failed(result)) {
        texture->release();
        return result;
    }
    *out = texture;
    return ResultOk;
}

Result GlDevice::createRenderTarget(uint32_t width, uint32_t height, Format format,
                                    MultisampleType multisample, uint32_t multisampleQuality, bool lockable,
                                    Surface** out) {
    return createSurface(width, height, format, isColorFormat(format), multisample, out);
}

Result GlDevice::createDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                           MultisampleType multisample, uint32_t multisampleQuality,
                                           bool discard, Surface** out) {
    return createSurface(width, height, format, isDepthFormat(format), multisample, out);
}

Result GlDevice::createSurface(uint32_t width, uint32_t height, Format format, bool formatOk,
                               MultisampleType multisample, Surface** out) {
    if (!out) return ResultInvalidCall;
    *out = nullptr;
    // There is no MultisampleType 1, so 1 is rejected along with counts above the GL limit and
    // sizes past maxSize_.
    if (width == 0 || height == 0 || !formatOk || GLint(multisample) > maxSamples_ || multisample == 1 ||
        width > uint32_t(maxSize_) || height > uint32_t(maxSize_))
        return ResultInvalidCall;
    creationResult();
    auto* surface = new GlSurface(this, true, width, height, format, multisample);
    Result result = creationResult();
    if (failed(result)) {
        surface->release();
        return result;
    }
    *out = surface;
    return ResultOk;
}

// Only target 0 exists. The returned surface carries an added reference that the caller must
// release.
Result GlDevice::getRenderTarget(uint32_t index, Surface** out) {
    if (!out) return ResultInvalidCall;
    *out = nullptr;
    if (index != 0) return ResultInvalidCall;
    if (!renderTarget_) return ResultNotAvailable;
    renderTarget_->addRef();
    *out = renderTarget_;
    return ResultOk;
}

Result GlDevice::setRenderTarget(uint32_t index, Surface* surface) {
    auto* target = dynamic_cast<GlSurface*>(surface);
    // A render target cannot be unset; only a colour surface of this device is accepted.
    if (index != 0 || !target || target->isDepth() || target->device() != this) return ResultInvalidCall;
    if (target != renderTarget_) {
        renderTarget_ = target;
        targetsDirty_ = true;
    }
    return ResultOk;
}

Result GlDevice::getDepthStencilSurface(Surface** out) {
    if (!out) return ResultInvalidCall;
    *out = nullptr;
    if (!depthStencil_) return ResultNotAvailable;
    depthStencil_->addRef();
    *out = depthStencil_;
    return ResultOk;
}

Result GlDevice::setDepthStencilSurface(Surface* surface) {
    auto* depth = dynamic_cast<GlSurface*>(surface);
    // Null is allowed and detaches the depth-stencil surface; anything else must be this device's
    // depth surface.
    if (surface && (!depth || !depth->isDepth() || depth->device() != this)) return ResultInvalidCall;
    if (depth != depthStencil_) {
        depthStencil_ = depth;
        targetsDirty_ = true;
    }
    return ResultOk;
}

// Reattaches the targets only after a change and otherwise returns the cached result. The viewport
// is reset to the render target's full size only here, so it follows target changes.
bool GlDevice::bindTargets() {
    if (!targetsDirty_) return targetsComplete_;
    targetsDirty_ = false;
    if (renderTarget_) {
        renderTarget_->attach(drawFramebuffer_, GL_COLOR_ATTACHMENT0);
        glViewport(0, 0, GLsizei(renderTarget_->width()), GLsizei(renderTarget_->height()));
#ifndef SHOW_GL_ES  // ES rasterises multisampled targets with their samples always
        if (renderTarget_->samples() > 0) {
            glEnable(GL_MULTISAMPLE);
        } else {
            glDisable(GL_MULTISAMPLE);
        }
#endif
    } else {
        glNamedFramebufferRenderbuffer(drawFramebuffer_, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    }
    if (depthStencil_) {
        depthStencil_->attach(drawFramebuffer_, GL_DEPTH_STENCIL_ATTACHMENT);
    } else {
        glNamedFramebufferRenderbuffer(drawFramebuffer_, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    }
    // Without a render target the framebuffer is never complete, so clears and draws fail until
    // one is set.
    targetsComplete_ = renderTarget_ && glCheckNamedFramebufferStatus(
                                            drawFramebuffer_, GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!targetsComplete_)
        fprintf(stderr, "device: the bound render target and depth-stencil surface do not fit together\n");
    return targetsComplete_;
}

namespace {

// Needs a non-empty rectangle inside the surface; right and bottom may equal the surface size
// because they are exclusive.
bool insideSurface(const Rect& rect, const Surface& surface) {
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           uint32_t(rect.right) <= surface.width() && uint32_t(rect.bottom) <= surface.height();
}

}  // namespace

// Copies through the read and copy framebuffers and detaches both afterwards, so neither keeps a
// reference to a surface. A null rectangle means the whole surface.
Result GlDevice::stretchRect(Surface* source, const Rect* sourceRect, Surface* destination,
                             const Rect* destinationRect, TextureFilter filter) {
    auto* from = dynamic_cast<GlSurface*>(source);
    auto* to = dynamic_cast<GlSurface*>(destination);
    if (!from || !to || from == to || from->isDepth() || to->isDepth()) return ResultInvalidCall;
    Rect src = sourceRect ? *sourceRect : Rect{0, 0, int32_t(from->width()), int32_t(from->height())};
    Rect dst = destinationRect ? *destinationRect : Rect{0, 0, int32_t(to->width()), int32_t(to->height())};
    if (!insideSurface(src, *from) || !insideSurface(dst, *to)) return ResultInvalidCall;
    bool sameSize =
        src.right - src.left == dst.right - dst.left && src.bottom - src.top == dst.bottom - dst.top;
    // A resolve copies whole pixels one to one; GL cannot scale while resolving or write into samples.
    if ((from->samples() > 0 || to->samples() > 0) &&
        (!sameSize || (to->samples() > 0 && to->samples() != from->samples())))
        return ResultInvalidCall;
    // Linear filtering applies only to a single-sample source; a resolve always uses nearest.
    GLenum glFilter = filter == TextureFilterLinear && from->samples() == 0 ? GL_LINEAR : GL_NEAREST;
    // The destination may be the current target, so a repeated clear must not be skipped.
    lastClear_.valid = false;
    from->attach(readFramebuffer_, GL_COLOR_ATTACHMENT0);
    to->attach(copyFramebuffer_, GL_COLOR_ATTACHMENT0);
    // Row 0 is the top in both surfaces, so rectangles map straight to GL rows.
    glBlitNamedFramebuffer(readFramebuffer_, copyFramebuffer_, src.left, src.top, src.right, src.bottom,
                           dst.left, dst.top, dst.right, dst.bottom, GL_COLOR_BUFFER_BIT, glFilter);
    glNamedFramebufferRenderbuffer(readFramebuffer_, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    glNamedFramebufferRenderbuffer(copyFramebuffer_, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    return check("stretchRect", ResultOk);
}

Result GlDevice::createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                                    VertexBuffer** out) {
    if (!out) return ResultInvalidCall;
    *out = nullptr;
    if (length == 0) return ResultInvalidCall;
    creationResult();
    auto* buffer = new GlVertexBuffer(this, length, usage);
    Result result = creationResult();
    if (failed(result)) {
        buffer->release();
        return result;
    }
    *out = buffer;
    return ResultOk;
}

Result GlDevice::createIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                                   IndexBuffer** out) {
    if (!out) return ResultInvalidCall;
    *out = nullptr;
    if (length == 0 || (format != FormatIndex16 && format != FormatIndex32)) return ResultInvalidCall;
    creationResult();
    auto* buffer = new GlIndexBuffer(this, length, usage, format);
    Result result = creationResult();
    if (failed(result)) {
        buffer->release();
        return result;
    }
    *out = buffer;
    return ResultOk;
}

// Reads up to 64 elements from stream 0 and maps each to its attribute location. The first element
// for a location wins, tracked in the `used` bitmask. Usages without a location are dropped
// silently, while a bad stream or type rejects the whole declaration.
Result GlDevice::createVertexDeclaration(const VertexElement* elements, VertexDeclaration** out) {
    if (!out) return ResultInvalidCall;
    *out = nullptr;
    if (!elements) return ResultInvalidCall;
    std::vector<GlDeclaration::Attribute> attributes;
    uint32_t used = 0;
    for (const VertexElement* e = elements; !isVertexElementEnd(*e); ++e) {
        if (e - elements >= 64 || e->stream != 0 || e->type > DeclTypeUByte4) return ResultInvalidCall;
        int location = attributeLocation(e->usage, e->usageIndex);
        if (location < 0 || (used & (1u << location))) continue;  // no slot, or the slot is taken
        used |= 1u << location;
        attributes.push_back({GLuint(location), e->stream, e->offset, e->type});
    }
    *out = new GlDeclaration(this, std::move(attributes));
    return ResultOk;
}

// Only stream 0 exists; null unbinds it. The offset and stride are applied at the next draw's
// bindGeometry.
Result GlDevice::setStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride) {
    if (stream != 0 || (buffer && !dynamic_cast<GlVertexBuffer*>(buffer))) return ResultInvalidCall;
    stream0_ = buffer;
    stream0Offset_ = offset;
    stream0Stride_ = stride;
    geometryDirty_ = true;
    return ResultOk;
}

Result GlDevice::setVertexDeclaration(VertexDeclaration* declaration) {
    if (declaration && !dynamic_cast<GlDeclaration*>(declaration)) return ResultInvalidCall;
    declaration_ = declaration;
    geometryDirty_ = true;
    return ResultOk;
}

Result GlDevice::setIndices(IndexBuffer* buffer) {
    if (buffer && !dynamic_cast<GlIndexBuffer*>(buffer)) return ResultInvalidCall;
    indices_ = buffer;
    geometryDirty_ = true;
    return ResultOk;
}

#ifdef SHOW_GL_ES

// ES 3.0 has neither separate vertex buffer bindings nor a base vertex on draws: the attributes point
// into the buffer with the base vertex's offset added.
void GlDevice::bindGeometry(int32_t baseVertex) {
    // The base vertex is folded into the attribute offsets, so a new base vertex rebuilds them
    // even when nothing else changed.
    if (!geometryDirty_ && baseVertex == boundBaseVertex_) return;
    geometryDirty_ = false;
    boundBaseVertex_ = baseVertex;
    auto* vertices = static_cast<GlVertexBuffer*>(stream0_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices->storage.name());
    // Offset 0, stride 32 and base vertex 10 give attribute pointers starting 320 bytes into the
    // buffer.
    const int64_t base = int64_t(stream0Offset_) + int64_t(baseVertex) * stream0Stride_;
    uint32_t enabled = 0;
    for (const GlDeclaration::Attribute& a : static_cast<GlDeclaration*>(declaration_)->attributes) {
        const AttributeFormat& format = AttributeFormats[a.type];
        const void* offset = reinterpret_cast<const void*>(uintptr_t(base + a.offset));
        // Float types and normalised integer types are read as floats; any other integer type
        // becomes an integer attribute.
        if (format.type == GL_FLOAT || format.normalized) {
            glVertexAttribPointer(a.location, format.size, format.type, format.normalized,
                                  GLsizei(stream0Stride_), offset);
        } else {
            glVertexAttribIPointer(a.location, format.size, format.type, GLsizei(stream0Stride_), offset);
        }
        enabled |= 1u << a.location;
    }
    // Only locations whose state changed are toggled; the 16 locations cover the whole attribute
    // table in Types.h.
    for (GLuint location = 0; location < 16; ++location) {
        bool on = enabled & (1u << location), was = enabledAttributes_ & (1u << location);
        if (on && !was) glEnableVertexAttribArray(location);
        if (!on && was) glDisableVertexAttribArray(location);
    }
    enabledAttributes_ = enabled;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GlIndexBuffer*>(indices_)->storage.name());
}

#else

// The base vertex goes to glDrawElementsBaseVertex instead, so the vertex array is rebuilt only
// when a binding or the declaration changed.
void GlDevice::bindGeometry(int32_t) {
    if (!geometryDirty_) return;
    geometryDirty_ = false;
    auto* vertices = static_cast<GlVertexBuffer*>(stream0_);
    glVertexArrayVertexBuffer(vertexArray_, 0, vertices->storage.name(), stream0Offset_,
                              GLsizei(stream0Stride_));
    uint32_t enabled = 0;
    for (const GlDeclaration::Attribute& a : static_cast<GlDeclaration*>(declaration_)->attributes) {
        const AttributeFormat& format = AttributeFormats[a.type];
        if (format.type == GL_FLOAT || format.normalized) {
            glVertexArrayAttribFormat(vertexArray_, a.location, format.size, format.type, format.normalized,
                                      a.offset);
        } else {
            glVertexArrayAttribIFormat(vertexArray_, a.location, format.size, format.type, a.offset);
        }
        glVertexArrayAttribBinding(vertexArray_, a.location, a.stream);
        enabled |= 1u << a.location;
    }
    for (GLuint location = 0; location < 16; ++location) {
        bool on = enabled & (1u << location), was = enabledAttributes_ & (1u << location);
        if (on && !was) glEnableVertexArrayAttrib(vertexArray_, location);
        if (!on && was) glDisableVertexArrayAttrib(vertexArray_, location);
    }
    enabledAttributes_ = enabled;
    glVertexArrayElementBuffer(vertexArray_, static_cast<GlIndexBuffer*>(indices_)->storage.name());
}

#endif

Result GlDevice::setRenderState(RenderState state, uint32_t value) {
    // The cache array bounds the accepted states. A value equal to the cached one makes no GL call
    // at all.
    if (uint32_t(state) >= renderStates_.size()) return ResultInvalidCall;
    if (renderStates_[state] == value) return ResultOk;
    renderStates_[state] = value;
    applyRenderState(state, value);
    return check("setRenderState", ResultOk);
}

// Turns one cached state into GL calls. States that need several operands re-read all of them from
// renderStates_, and states GL has no use for are only cached.
void GlDevice::applyRenderState(RenderState state, uint32_t value) {
    auto enable = [](GLenum capability, bool on) { on ? glEnable(capability) : glDisable(capability); };
    switch (state) {
        case RenderStateZEnable:
            enable(GL_DEPTH_TEST, value != 0);
            break;
        case RenderStateZWriteEnable:
            glDepthMask(value != 0);
            break;
        case RenderStateZFunc:
            glDepthFunc(lookup(CompareFuncs, value, CompareAlways));
            break;
        case RenderStateAlphaBlendEnable:
            enable(GL_BLEND, value != 0);
            break;
        case RenderStateSrcBlend:
        case RenderStateDestBlend:
            applyBlendFunc();
            break;
        case RenderStateBlendOp:
            glBlendEquation(lookup(BlendOps, value, BlendOpAdd));
            break;
        case RenderStateCullMode:
            // CullNone turns culling off. CullCw culls GL_FRONT because the front face is the
            // screen-clockwise winding, and CullCcw culls GL_BACK.
            enable(GL_CULL_FACE, value == CullCw || value == CullCcw);
            glCullFace(value == CullCw ? GL_FRONT : GL_BACK);
            break;
        case RenderStateStencilEnable:
            enable(GL_STENCIL_TEST, value != 0);
            break;
        case RenderStateStencilFail:
        case RenderStateStencilZFail:
        case RenderStateStencilPass:
        case RenderStateStencilFunc:
        case RenderStateStencilRef:
        case RenderStateStencilMask:
        case RenderStateStencilWriteMask:
            applyStencil();
            break;
        case RenderStateColorWriteEnable:
            glColorMask(value & ColorWriteRed, value & ColorWriteGreen, value & ColorWriteBlue,
                        value & ColorWriteAlpha);
            break;
        default:
            break;  // kept, but nothing in GL depends on it
    }
}

void GlDevice::applyBlendFunc() {
    uint32_t source = renderStates_[RenderStateSrcBlend];
    uint32_t destination = renderStates_[RenderStateDestBlend];
    // The Both factors set the destination factor themselves and override whatever DestBlend
    // holds.
    if (source == BlendBothSrcAlpha) destination = BlendInvSrcAlpha;
    if (source == BlendBothInvSrcAlpha) destination = BlendSrcAlpha;
    glBlendFunc(lookup(BlendFactors, source, BlendOne), lookup(BlendFactors, destination, BlendZero));
}

void GlDevice::applyStencil() {
    glStencilFunc(lookup(CompareFuncs, renderStates_[RenderStateStencilFunc], CompareAlways),
                  GLint(renderStates_[RenderStateStencilRef] & 0xFF), renderStates_[RenderStateStencilMask]);
    glStencilOp(lookup(StencilOps, renderStates_[RenderStateStencilFail], StencilOpKeep),
                lookup(StencilOps, renderStates_[RenderStateStencilZFail], StencilOpKeep),
                lookup(StencilOps, renderStates_[RenderStateStencilPass], StencilOpKeep));
    glStencilMask(renderStates_[RenderStateStencilWriteMask]);
}

// Validates the flags, binds the targets and skips a clear identical to the last one while nothing
// has drawn or copied in between. Otherwise it opens the write masks that glClear obeys, clears,
// and restores the masks from the cached states.
Result GlDevice::clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) {
    if (flags == 0 || (flags & ~uint32_t(ClearTarget | ClearZBuffer | ClearStencil)))
        return ResultInvalidCall;
    // Depth or stencil can be cleared only with a depth-stencil surface set.
    if ((flags & (ClearZBuffer | ClearStencil)) && !depthStencil_) return ResultInvalidCall;
    if (!bindTargets()) return ResultInvalidCall;
    const LastClear now{true, renderTarget_, depthStencil_, flags, color, stencil & 0xFF, z};
    if (lastClear_.valid && lastClear_.target == now.target && lastClear_.depthStencil == now.depthStencil &&
        lastClear_.flags == now.flags && lastClear_.color == now.color && lastClear_.stencil == now.stencil &&
        lastClear_.z == now.z)
        return ResultOk;
    lastClear_ = now;
    // A clear writes whatever the write masks say; they are restored after.
    GLbitfield mask = 0;
    if (flags & ClearTarget) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The colour is packed ARGB: 0xFF204080 gives red 0x20/255, green 0x40/255, blue 0x80/255
        // and alpha 1.
        glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                     (color >> 24) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & ClearZBuffer) {
        glDepthMask(GL_TRUE);
        glClearDepth(z);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & ClearStencil) {
        glStencilMask(0xFF);
        glClearStencil(GLint(stencil & 0xFF));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(mask);
    applyRenderState(RenderStateColorWriteEnable, renderStates_[RenderStateColorWriteEnable]);
    applyRenderState(RenderStateZWriteEnable, renderStates_[RenderStateZWriteEnable]);
    applyStencil();
    return check("clear", ResultOk);
}

// Only tracks nesting and makes no GL call; a second beginScene without endScene is refused.
Result GlDevice::beginScene() {
    if (inScene_) return ResultInvalidCall;
    inScene_ = true;
    return ResultOk;
}

Result GlDevice::endScene() {
    if (!inScene_) return ResultInvalidCall;
    inScene_ = false;
    return ResultOk;
}

Result GlDevice::drawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                      uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount) {
    // Nothing missing may reach GL: a draw without its pieces is skipped.
    if (!stream0_ || !declaration_ || !indices_ || !program_) return ResultInvalidCall;
    // Nor may a program sample a unit without a texture.
    for (auto [location, unit] : static_cast<GlProgram*>(program_)->samplerUnits())
        if (unit >= TextureUnits || !textures_[unit]) return ResultInvalidCall;
    // The primitive type is range-checked before it indexes PrimitiveModes.
    if (type < PrimitivePointList || type > PrimitiveTriangleFan) return ResultInvalidCall;
    uint64_t count = indexCountOf(type, primitiveCount);
    auto* indices = static_cast<GlIndexBuffer*>(indices_);
    // The index range must fit the buffer: start 100 with 300 16-bit indices needs 800 bytes.
    // startIndex is widened to 64 bits by `count`, so the sum cannot wrap.
    if ((startIndex + count) * indices->indexSize() > indices->length()) return ResultInvalidCall;
    // An empty draw succeeds without touching GL, but only after the checks above.
    if (count == 0) return ResultOk;
    // Targets are bound before geometry, and an incomplete framebuffer refuses the draw.
    if (!bindTargets()) return ResultInvalidCall;
    bindGeometry(baseVertex);
    lastClear_.valid = false;
    GLenum indexType = indices->indexSize() == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    // GL takes the first index as a byte offset into the bound element buffer.
    const void* first = reinterpret_cast<const void*>(uintptr_t(startIndex) * indices->indexSize());
#ifdef SHOW_GL_ES
    glDrawElements(PrimitiveModes[type], GLsizei(count), indexType, first);
#else
    glDrawElementsBaseVertex(PrimitiveModes[type], GLsizei(count), indexType, first, baseVertex);
#endif
    return check("drawIndexedPrimitive", ResultOk);
}

// Headless, only a flush; the back buffer keeps its pixels for reading back. With a window, the
// back buffer is blitted into the window's framebuffer and swapped.
Result GlDevice::present() {
    if (!context_->hasWindow()) {
        glFlush();
        return check("present", ResultOk);
    }
    uint32_t width = 0, height = 0;
    context_->drawableSize(&width, &height);
    backBuffer_->attach(readFramebuffer_, GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The window's row 0 is its bottom: flip while copying.
    bool sameSize = width == backBuffer_->width() && height == backBuffer_->height();
    // Destination y runs from the window's height down to 0, which turns the image upside down.
    // Linear filtering is used only when the window and back buffer sizes differ.
    glBlitNamedFramebuffer(readFramebuffer_, 0, 0, 0, GLint(backBuffer_->width()),
                           GLint(backBuffer_->height()), 0, GLint(height), GLint(width), 0,
                           GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    // The device draws through drawFramebuffer_, so it is bound again after the blit to the
    // window.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer_);
    glNamedFramebufferRenderbuffer(readFramebuffer_, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    context_->swapBuffers();
    return check("present", ResultOk);
}

Result GlDevice::readPixels(Surface* surface, Pixels* out) {
    // A null surface means the back buffer.
    auto* source = surface ? dynamic_cast<GlSurface*>(surface) : backBuffer_;
    if (!out || !source || source->isDepth()) return ResultInvalidCall;
    return check("readPixels", readSurface(source, out));
}

Result GlDevice::createReadback(uint32_t width, uint32_t height, Readback** out) {
    if (!out) return ResultInvalidCall;
    *out = nullptr;
    if (width == 0 || height == 0 || width > uint32_t(maxSize_) || height > uint32_t(maxSize_))
        return ResultInvalidCall;
    creationResult();
    auto* readback = new GlReadback(this, width, height);
    Result result = creationResult();
    if (failed(result)) {
        readback->release();
        return result;
    }
    *out = readback;
    return ResultOk;
}

Result GlDevice::startReadback(Surface* surface, Readback* into) {
    auto* source = surface ? dynamic_cast<GlSurface*>(surface) : backBuffer_;
    auto* readback = dynamic_cast<GlReadback*>(into);
    // The readback must be idle, belong to this device and match the surface's size, and the
    // source must be single-sample.
    if (!source || !readback || source->isDepth() || source->samples() > 0 || readback->mapped() ||
        readback->device() != this || source->width() != readback->width() ||
        source->height() != readback->height())
        return ResultInvalidCall;
    source->attach(readFramebuffer_, GL_COLOR_ATTACHMENT0);
    // The flag asks for opaque alpha on an X8R8G8B8 surface that stores alpha, as readSurface
    // does.
    readback->start(readFramebuffer_, source->format() == FormatX8R8G8B8 && source->storesAlpha());
    glNamedFramebufferRenderbuffer(readFramebuffer_, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    return check("startReadback", ResultOk);
}

Result GlDevice::createGpuTimer(GpuTimer** out) {
    if (!out) return ResultInvalidCall;
    creationResult();
    auto* timer = new GlGpuTimer(this);
    Result result = creationResult();
    if (failed(result)) {
        timer->release();
        *out = nullptr;
        return result;
    }
    *out = timer;
    return ResultOk;
}

// A multisampled surface is first resolved into a temporary renderbuffer, which then takes its
// place on the read framebuffer. The pixels come out as tightly packed RGBA bytes, 4 * width *
// height of them, and the temporary renderbuffer is deleted afterwards.
Result GlDevice::readSurface(GlSurface* source, Pixels* out) {
    GLuint resolved = 0;
    GLsizei width = GLsizei(source->width()), height = GLsizei(source->height());
    source->attach(readFramebuffer_, GL_COLOR_ATTACHMENT0);
    if (source->samples() > 0) {
        glCreateRenderbuffers(1, &resolved);
        glNamedRenderbufferStorage(resolved, source->storesAlpha() ? GL_RGBA8 : GL_RGB8, width, height);
        glNamedFramebufferRenderbuffer(copyFramebuffer_, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolved);
        glBlitNamedFramebuffer(readFramebuffer_, copyFramebuffer_, 0, 0, width, height, 0, 0, width, height,
                               GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glNamedFramebufferRenderbuffer(copyFramebuffer_, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
        glNamedFramebufferRenderbuffer(readFramebuffer_, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolved);
    }
    out->width = source->width();
    out->height = source->height();
    out->rgba.assign(size_t(width) * size_t(height) * 4, 0);
    glNamedFramebufferReadBuffer(readFramebuffer_, GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Row 0 in GL memory is the top row, so the rows come out top first.
    glReadnPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(out->rgba.size()),
                  out->rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glNamedFramebufferRenderbuffer(readFramebuffer_, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    if (resolved) glDeleteRenderbuffers(1, &resolved);
    // An X format's stored alpha is not part of its pixels, so every fourth byte, starting at
    // index 3, is forced to 255.
    if (source->format() == FormatX8R8G8B8 && source->storesAlpha())
        for (size_t i = 3; i < out->rgba.size(); i += 4) out->rgba[i] = 255;
    return ResultOk;
}

}  // namespace platform::device::gl
