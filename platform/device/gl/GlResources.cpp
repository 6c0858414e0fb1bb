// The GL back end's objects.
#include "platform/device/gl/GlResources.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/device/gl/GlDevice.h"

namespace platform::device::gl {

// Matches only the four sampler types listed, so any other sampler kind a program declares gets no
// entry in its sampler units and is refused by setProgramSampler.
bool isSamplerType(GLenum type) {
    return type == GL_SAMPLER_2D || type == GL_SAMPLER_CUBE || type == GL_SAMPLER_3D ||
           type == GL_SAMPLER_2D_SHADOW;
}

// The device reference is taken only when holdsDevice is set, and the destructor releases it on
// the same flag, so each object adds and drops at most one reference.
GlObject::GlObject(GlDevice* device, bool holdsDevice) : device_(device), holdsDevice_(holdsDevice) {
    if (holdsDevice_) device_->addRef();
}

GlObject::~GlObject() {
    if (holdsDevice_) device_->release();
}

GlSurface::GlSurface(GlDevice* device, bool holdsDevice, uint32_t width, uint32_t height, Format format,
                     MultisampleType multisample)
    : GlObject(device, holdsDevice),
      width_(width),
      height_(height),
      format_(format),
      multisample_(multisample) {
    glCreateRenderbuffers(1, &renderbuffer_);
    // The back buffer (the one surface without a device reference) stores no alpha when it has none, so
    // its pictures read back opaque straight from GL. ES has no alpha swizzle for opaque textures, so
    // there every surface without alpha stores none, and a resolve copies between equal formats.
#ifdef SHOW_GL_ES
    bool opaque = format == FormatX8R8G8B8;
#else
    // On desktop GL only the back buffer (holdsDevice false, single-sampled X8R8G8B8) drops alpha;
    // a render target of the same format gets GL_RGBA8 and keeps storesAlpha_ true.
    bool opaque = !holdsDevice && format == FormatX8R8G8B8 && multisample == MultisampleNone;
#endif
    // Both depth formats get depth 24 with stencil 8, D24X8 included, and storesAlpha_ follows so
    // that depth and RGB8 surfaces both report no alpha.
    GLenum internalFormat = isDepth() ? GL_DEPTH24_STENCIL8 : opaque ? GL_RGB8 : GL_RGBA8;
    storesAlpha_ = !isDepth() && !opaque;
    glNamedRenderbufferStorageMultisample(renderbuffer_, samples(), internalFormat,
                                          static_cast<GLsizei>(width), static_cast<GLsizei>(height));
}

// A texture-level surface makes no renderbuffer, so attach goes through the texture name; the size
// halves per level with a floor of 1, e.g. level 3 of a 256 by 4 texture is 32 by 1.
GlSurface::GlSurface(GlDevice* device, GlTexture* container, uint32_t level)
    : GlObject(device, true),
      width_(std::max(1u, container->width() >> level)),
      height_(std::max(1u, container->height() >> level)),
      format_(container->format()),
      multisample_(MultisampleNone),
      container_(container),
      level_(static_cast<GLint>(level)),
      storesAlpha_(container->storesAlpha()) {
    container_->addRef();
}

GlSurface::~GlSurface() {
    device()->forget(this);
    if (renderbuffer_) glDeleteRenderbuffers(1, &renderbuffer_);
    if (container_) {
        // The texture's cache slot is cleared before the reference is dropped, since dropping it
        // may destroy the texture and its slots with it.
        container_->levelGone(static_cast<uint32_t>(level_));
        container_->release();
    }
}

void GlSurface::attach(GLuint framebuffer, GLenum attachment) const {
    if (container_) {
        glNamedFramebufferTexture(framebuffer, attachment, container_->name(), level_);
    } else {
        glNamedFramebufferRenderbuffer(framebuffer, attachment, GL_RENDERBUFFER, renderbuffer_);
    }
}

namespace {

// Counts levels while halving the larger side down to 1: for 256 by 64 the loop runs at 256, 128,
// ..., 2 and stops at 1, giving 9.
uint32_t fullChain(uint32_t width, uint32_t height) {
    uint32_t levels = 1;
    for (uint32_t size = std::max(width, height); size > 1; size >>= 1) ++levels;
    return levels;
}

}  // namespace

// levels 0 asks for the full chain and any larger count is clamped to it: for 256 by 64, levels 0
// or 12 both give 9, while levels 3 gives 3.
GlTexture::GlTexture(GlDevice* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                     Format format)
    : GlObject(device, true),
      width_(width),
      height_(height),
      levels_(levels == 0 ? fullChain(width, height) : std::min(levels, fullChain(width, height))),
      usage_(usage),
      format_(format) {
    glCreateTextures(GL_TEXTURE_2D, 1, &name_);
    // A texture without alpha samples as opaque, whatever was drawn into it: on ES (no swizzle in WebGL2)
    // because it stores no alpha, on desktop GL through the alpha swizzle.
#ifdef SHOW_GL_ES
    GLenum storage = format == FormatX8R8G8B8 ? GL_RGB8 : GL_RGBA8;
#else
    GLenum storage = GL_RGBA8;
#endif
    glTextureStorage2D(name_, static_cast<GLsizei>(levels_), storage, static_cast<GLsizei>(width),
                       static_cast<GLsizei>(height));
    // Only desktop GL reaches this with X8R8G8B8, since on ES that format is stored as GL_RGB8 and
    // the condition fails.
    if (storage == GL_RGBA8 && format == FormatX8R8G8B8)
        glTextureParameteri(name_, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    levelSurfaces_.assign(levels_, nullptr);
}

GlTexture::~GlTexture() {
    device()->forget(this);
    glDeleteTextures(1, &name_);
}

// One shared surface per level: a repeat request adds a reference to the cached surface instead of
// making another, and once that surface is destroyed levelGone empties the slot so the next
// request builds a fresh one.
Result GlTexture::getSurfaceLevel(uint32_t level, Surface** out) {
    if (!out) return ResultInvalidCall;
    *out = nullptr;
    // The bound is levels_, the clamped count, not the count the caller passed to the constructor.
    if (level >= levels_) return ResultInvalidCall;
    if (levelSurfaces_[level]) {
        levelSurfaces_[level]->addRef();
    } else {
        levelSurfaces_[level] = new GlSurface(device(), this, level);
    }
    *out = levelSurfaces_[level];
    return ResultOk;
}

// A usage including UsageDynamic picks GL_DYNAMIC_DRAW, any other GL_STATIC_DRAW; bytes_ starts as
// length zero bytes.
GlBufferStorage::GlBufferStorage(GLenum target, uint32_t length, uint32_t usage)
    : bytes_(length), target_(target), glUsage_((usage & UsageDynamic) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW) {
    glCreateBuffers(1, &name_);
    // Allocates the GL store at full length with no data, so later partial uploads from unlock
    // have room to land.
    write(0, length, nullptr, true);
}

void GlBufferStorage::write(uint32_t offset, uint32_t size, const void* data, bool whole) {
#ifdef SHOW_GL_ES
    // Through the binding point of the buffer's kind (WebGL2 keeps index and vertex buffers apart); an
    // index buffer is bound with no vertex array current, so the device's keeps its own.
    GLint vertexArray = 0;
    if (target_ == GL_ELEMENT_ARRAY_BUFFER) {
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        glBindVertexArray(0);
    }
    glBindBuffer(target_, name_);
    if (whole) {
        glBufferData(target_, static_cast<GLsizeiptr>(size), data, glUsage_);
    } else {
        glBufferSubData(target_, offset, size, data);
    }
    glBindBuffer(target_, 0);
    if (target_ == GL_ELEMENT_ARRAY_BUFFER) glBindVertexArray(GLuint(vertexArray));
#else
    // Desktop GL writes by name, so no binding point is touched.
    if (whole) {
        glNamedBufferData(name_, static_cast<GLsizeiptr>(size), data, glUsage_);
    } else {
        glNamedBufferSubData(name_, offset, size, data);
    }
#endif
}

GlBufferStorage::~GlBufferStorage() {
    glDeleteBuffers(1, &name_);
}

// Hands out a pointer into the CPU copy, not GL memory: with 64 bytes, lock(16, 0) yields 48 bytes
// from byte 16 and lock(16, 60) fails. Only one lock may be open at a time, and an offset equal to
// the length gives an empty range.
Result GlBufferStorage::lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
    if (!data) return ResultInvalidCall;
    *data = nullptr;
    if (locked_ || offset > bytes_.size()) return ResultInvalidCall;
    uint32_t available = static_cast<uint32_t>(bytes_.size()) - offset;
    if (size == 0) size = available;
    if (size > available) return ResultInvalidCall;
    locked_ = true;
    lockOffset_ = offset;
    lockSize_ = size;
    lockFlags_ = flags;
    *data = bytes_.data() + offset;
    return ResultOk;
}

// Uploads by the flags saved at lock: a read-only lock uploads nothing, a discard re-uploads the
// whole copy, and otherwise only the locked range goes up.
Result GlBufferStorage::unlock() {
    if (!locked_) return ResultInvalidCall;
    locked_ = false;
    if (lockFlags_ & LockReadOnly) return ResultOk;
    if (lockFlags_ & LockDiscard) {
        // Fresh storage, so the upload does not wait for draws still reading the old contents.
        write(0, static_cast<uint32_t>(bytes_.size()), bytes_.data(), true);
    } else if (lockSize_ > 0) {
        // The range is sent from the CPU copy at the same offset, so bytes outside it are not
        // uploaded again.
        write(lockOffset_, lockSize_, bytes_.data() + lockOffset_, false);
    }
    return ResultOk;
}

GlVertexBuffer::GlVertexBuffer(GlDevice* device, uint32_t length, uint32_t usage)
    : GlObject(device, true), storage(GL_ARRAY_BUFFER, length, usage) {}

GlVertexBuffer::~GlVertexBuffer() {
    device()->forget(this);
}

GlIndexBuffer::GlIndexBuffer(GlDevice* device, uint32_t length, uint32_t usage, Format format)
    : GlObject(device, true), storage(GL_ELEMENT_ARRAY_BUFFER, length, usage), format_(format) {}

GlIndexBuffer::~GlIndexBuffer() {
    device()->forget(this);
}

GlDeclaration::GlDeclaration(GlDevice* device, std::vector<Attribute> attributes)
    : GlObject(device, true), attributes(std::move(attributes)) {}

GlDeclaration::~GlDeclaration() {
    device()->forget(this);
}

// Builds the name lookup from GL's list of active uniforms, so the program must already be linked;
// the object takes over the GL name and deletes it in the destructor.
GlProgram::GlProgram(GlDevice* device, std::string name, GLuint program)
    : GlObject(device, true), name_(std::move(name)), program_(program) {
    GLint count = 0, longest = 0;
    glGetProgramiv(program_, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(program_, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    // One byte more than the longest name GL reports, and at least two, so every name and its
    // terminator fit.
    std::vector<char> text(static_cast<size_t>(std::max(longest, 1)) + 1);
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program_, static_cast<GLuint>(i), static_cast<GLsizei>(text.size()), &length,
                           &size, &type, text.data());
        // length excludes the terminator, so the string holds exactly the name.
        std::string uniformName(text.data(), static_cast<size_t>(length));
        GLint location = glGetUniformLocation(program_, uniformName.c_str());
        if (location < 0) continue;  // a member of a uniform block
        // size is the array length GL reports, which setProgramFloats uses to clamp how many
        // elements it writes.
        Uniform entry{location, type, size};
        uniforms_[uniformName] = entry;
        if (isSamplerType(type)) {
            GLint unit = 0;  // 0 unless the GLSL gives a binding
            // Reads the unit the sampler holds after linking, so samplerUnits_ starts out matching
            // GL.
            glGetUniformiv(program_, location, &unit);
            samplerUnits_[location] = GLuint(unit);
        }
        // Arrays are listed as "x[0]"; callers name them "x".
        if (uniformName.size() > 3 && uniformName.compare(uniformName.size() - 3, 3, "[0]") == 0)
            uniforms_[uniformName.substr(0, uniformName.size() - 3)] = entry;
    }
}

GlProgram::~GlProgram() {
    device()->forget(this);
    glDeleteProgram(program_);
}

// The pointer points into uniforms_, whose entries are added only in the constructor, so it stays
// valid while the program lives.
const GlProgram::Uniform* GlProgram::uniform(const char* name) const {
    auto it = uniforms_.find(name);
    return it == uniforms_.end() ? nullptr : &it->second;
}

}  // namespace platform::device::gl

namespace platform::device::gl {

#ifdef SHOW_GL_ES

// ES has no timestamps: the span runs from the GPU finishing all work before it to finishing all in it.
namespace {
// glFinish blocks the CPU until the GPU has done every queued command, so the time read after it
// marks that moment on the steady clock.
int64_t finishedNs() {
    glFinish();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

GlGpuTimer::GlGpuTimer(GlDevice* device) : GlObject(device, true) {}

GlGpuTimer::~GlGpuTimer() {
    device()->forget(this);
}

Result GlGpuTimer::begin() {
    if (running_) return ResultInvalidCall;
    beginNs_ = finishedNs();
    running_ = true;
    return ResultOk;
}

Result GlGpuTimer::end() {
    if (!running_) return ResultInvalidCall;
    endNs_ = finishedNs();
    running_ = false;
    ended_ = true;
    return ResultOk;
}

// Both marks were taken after full finishes, so the span is ready as soon as end returns and wait
// makes no difference here.
Result GlGpuTimer::elapsed(uint64_t* nanoseconds, bool wait) {
    if (!nanoseconds || !ended_ || running_) return ResultInvalidCall;
    *nanoseconds = uint64_t(endNs_ - beginNs_);
    return ResultOk;
}

// ES 3.0 can map a pixel-pack buffer, WebGL2 cannot: the copy is made at start, into memory.
GlReadback::GlReadback(GlDevice* device, uint32_t width, uint32_t height)
    : GlObject(device, true), width_(width), height_(height) {}

GlReadback::~GlReadback() {
    device()->forget(this);
}

void GlReadback::start(GLuint framebuffer, bool opaque) {
    // Four bytes per pixel, e.g. 640 by 480 gives 1,228,800 bytes.
    opaqueCopy_.resize(size_t(width_) * height_ * 4);
    glNamedFramebufferReadBuffer(framebuffer, GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, GLsizei(width_), GLsizei(height_), GL_RGBA, GL_UNSIGNED_BYTE, opaqueCopy_.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Forces every fourth byte, the alpha of each RGBA pixel, to 255: for 2 by 1 pixels, bytes 3
    // and 7.
    if (opaque)
        for (size_t i = 3; i < opaqueCopy_.size(); i += 4) opaqueCopy_[i] = 255;
    started_ = true;
}

Result GlReadback::map(const uint8_t** rgba) {
    if (!rgba) return ResultInvalidCall;
    *rgba = nullptr;
    if (!started_ || mapped_) return ResultInvalidCall;
    // mapped_ only marks the copy as handed out; no GL mapping exists on this path.
    mapped_ = opaqueCopy_.data();
    *rgba = mapped_;
    return ResultOk;
}

Result GlReadback::unmap() {
    if (!mapped_) return ResultInvalidCall;
    mapped_ = nullptr;
    return ResultOk;
}

#else

GlGpuTimer::GlGpuTimer(GlDevice* device) : GlObject(device, true) {
    // Two timestamp queries, index 0 for begin and index 1 for end, reused by every span.
    glCreateQueries(GL_TIMESTAMP, 2, queries_);
}

GlGpuTimer::~GlGpuTimer() {
    device()->forget(this);
    glDeleteQueries(2, queries_);
}

Result GlGpuTimer::begin() {
    if (running_) return ResultInvalidCall;
    glQueryCounter(queries_[0], GL_TIMESTAMP);
    glFlush();
    running_ = true;
    return ResultOk;
}

Result GlGpuTimer::end() {
    if (!running_) return ResultInvalidCall;
    glQueryCounter(queries_[1], GL_TIMESTAMP);
    glFlush();
    running_ = false;
    ended_ = true;
    return ResultOk;
}

Result GlGpuTimer::elapsed(uint64_t* nanoseconds, bool wait) {
    // While it runs again, the span asked for is its last finished one, whose start GL no longer has.
    if (!nanoseconds || !ended_ || running_) return ResultInvalidCall;
    // Without wait only the end query is polled, returning ResultNotReady until it has an answer;
    // with wait, GL_QUERY_RESULT below blocks until the results exist.
    if (!wait) {
        GLuint available = GL_FALSE;
        glGetQueryObjectuiv(queries_[1], GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available) return ResultNotReady;
    }
    // A difference that is zero or would be negative reads as 0 instead of wrapping the unsigned
    // value.
    GLuint64 begun = 0, ended = 0;
    glGetQueryObjectui64v(queries_[0], GL_QUERY_RESULT, &begun);
    glGetQueryObjectui64v(queries_[1], GL_QUERY_RESULT, &ended);
    *nanoseconds = ended > begun ? ended - begun : 0;
    return ResultOk;
}

GlReadback::GlReadback(GlDevice* device, uint32_t width, uint32_t height)
    : GlObject(device, true), width_(width), height_(height) {
    glCreateBuffers(1, &buffer_);
    // Immutable storage of width times height times 4 bytes that the CPU may map for reading,
    // sized once for the readback's life.
    glNamedBufferStorage(buffer_, GLsizeiptr(width) * GLsizeiptr(height) * 4, nullptr, GL_MAP_READ_BIT);
}

GlReadback::~GlReadback() {
    device()->forget(this);
    if (mapped_) glUnmapNamedBuffer(buffer_);
    if (fence_) glDeleteSync(fence_);
    glDeleteBuffers(1, &buffer_);
}

void GlReadback::start(GLuint framebuffer, bool opaque) {
    // A fence left by an earlier start is dropped, so map waits only for the newest copy.
    if (fence_) glDeleteSync(fence_);
    glNamedFramebufferReadBuffer(framebuffer, GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Into the buffer, so the call returns at once; row 0 in GL memory is the top row.
    glReadPixels(0, 0, GLsizei(width_), GLsizei(height_), GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Signals once the GPU has finished the copy and all work before it; map waits on it.
    fence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    started_ = true;
    opaque_ = opaque;
}

Result GlReadback::map(const uint8_t** rgba) {
    if (!rgba) return ResultInvalidCall;
    *rgba = nullptr;
    if (!started_ || mapped_) return ResultInvalidCall;
    if (fence_) {
        // Waits in one-second slices until the fence signals; the flush bit makes sure the fence
        // is sent to the GPU, so the wait can end.
        while (glClientWaitSync(fence_, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000) == GL_TIMEOUT_EXPIRED) {
        }
        glDeleteSync(fence_);
        fence_ = nullptr;
    }
    const size_t size = size_t(width_) * height_ * 4;
    mapped_ =
        static_cast<const uint8_t*>(glMapNamedBufferRange(buffer_, 0, GLsizeiptr(size), GL_MAP_READ_BIT));
    // A failed mapping leaves mapped_ null, so map may be called again.
    if (!mapped_) return ResultInvalidCall;
    if (!opaque_) {
        *rgba = mapped_;
        return ResultOk;
    }
    if (opaqueCopy_.size() != size) opaqueCopy_.resize(size);
    std::memcpy(opaqueCopy_.data(), mapped_, size);
    for (size_t i = 3; i < size; i += 4) opaqueCopy_[i] = 255;
    *rgba = opaqueCopy_.data();
    return ResultOk;
}

Result GlReadback::unmap() {
    if (!mapped_) return ResultInvalidCall;
    // Unmaps after an opaque map too, where the caller got opaqueCopy_, because the buffer stayed
    // mapped after that copy was made.
    glUnmapNamedBuffer(buffer_);
    mapped_ = nullptr;
    return ResultOk;
}

#endif  // SHOW_GL_ES

}  // namespace platform::device::gl
