// The GL back end's objects.
#include "platform/device/gl/GlResources.h"

#include <algorithm>
#include <cstring>

#include "platform/device/gl/GlDevice.h"

namespace platform::device::gl {

bool isSamplerType(GLenum type) {
    return type == GL_SAMPLER_2D || type == GL_SAMPLER_CUBE || type == GL_SAMPLER_3D ||
           type == GL_SAMPLER_2D_SHADOW;
}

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
    // its pictures read back opaque straight from GL.
    bool opaque = !holdsDevice && format == FormatX8R8G8B8 && multisample == MultisampleNone;
    GLenum internalFormat = isDepth() ? GL_DEPTH24_STENCIL8 : opaque ? GL_RGB8 : GL_RGBA8;
    storesAlpha_ = !isDepth() && !opaque;
    glNamedRenderbufferStorageMultisample(renderbuffer_, samples(), internalFormat,
                                          static_cast<GLsizei>(width), static_cast<GLsizei>(height));
}

GlSurface::GlSurface(GlDevice* device, GlTexture* container, uint32_t level)
    : GlObject(device, true),
      width_(std::max(1u, container->width() >> level)),
      height_(std::max(1u, container->height() >> level)),
      format_(container->format()),
      multisample_(MultisampleNone),
      container_(container),
      level_(static_cast<GLint>(level)),
      storesAlpha_(true) {
    container_->addRef();
}

GlSurface::~GlSurface() {
    device()->forget(this);
    if (renderbuffer_) glDeleteRenderbuffers(1, &renderbuffer_);
    if (container_) {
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

uint32_t fullChain(uint32_t width, uint32_t height) {
    uint32_t levels = 1;
    for (uint32_t size = std::max(width, height); size > 1; size >>= 1) ++levels;
    return levels;
}

}  // namespace

GlTexture::GlTexture(GlDevice* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                     Format format)
    : GlObject(device, true),
      width_(width),
      height_(height),
      levels_(levels == 0 ? fullChain(width, height) : std::min(levels, fullChain(width, height))),
      usage_(usage),
      format_(format) {
    glCreateTextures(GL_TEXTURE_2D, 1, &name_);
    glTextureStorage2D(name_, static_cast<GLsizei>(levels_), GL_RGBA8, static_cast<GLsizei>(width),
                       static_cast<GLsizei>(height));
    // A texture without alpha samples as opaque, whatever was drawn into it.
    if (format == FormatX8R8G8B8) glTextureParameteri(name_, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    levelSurfaces_.assign(levels_, nullptr);
}

GlTexture::~GlTexture() {
    device()->forget(this);
    glDeleteTextures(1, &name_);
}

Result GlTexture::getSurfaceLevel(uint32_t level, Surface** out) {
    if (!out) return ResultInvalidCall;
    *out = nullptr;
    if (level >= levels_) return ResultInvalidCall;
    if (levelSurfaces_[level]) {
        levelSurfaces_[level]->addRef();
    } else {
        levelSurfaces_[level] = new GlSurface(device(), this, level);
    }
    *out = levelSurfaces_[level];
    return ResultOk;
}

GlBufferStorage::GlBufferStorage(uint32_t length, uint32_t usage)
    : bytes_(length), glUsage_((usage & UsageDynamic) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW) {
    glCreateBuffers(1, &name_);
    glNamedBufferData(name_, static_cast<GLsizeiptr>(length), nullptr, glUsage_);
}

GlBufferStorage::~GlBufferStorage() {
    glDeleteBuffers(1, &name_);
}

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

Result GlBufferStorage::unlock() {
    if (!locked_) return ResultInvalidCall;
    locked_ = false;
    if (lockFlags_ & LockReadOnly) return ResultOk;
    if (lockFlags_ & LockDiscard) {
        // Fresh storage, so the upload does not wait for draws still reading the old contents.
        glNamedBufferData(name_, static_cast<GLsizeiptr>(bytes_.size()), bytes_.data(), glUsage_);
    } else if (lockSize_ > 0) {
        glNamedBufferSubData(name_, lockOffset_, lockSize_, bytes_.data() + lockOffset_);
    }
    return ResultOk;
}

GlVertexBuffer::GlVertexBuffer(GlDevice* device, uint32_t length, uint32_t usage)
    : GlObject(device, true), storage(length, usage) {}

GlVertexBuffer::~GlVertexBuffer() {
    device()->forget(this);
}

GlIndexBuffer::GlIndexBuffer(GlDevice* device, uint32_t length, uint32_t usage, Format format)
    : GlObject(device, true), storage(length, usage), format_(format) {}

GlIndexBuffer::~GlIndexBuffer() {
    device()->forget(this);
}

GlDeclaration::GlDeclaration(GlDevice* device, std::vector<Attribute> attributes)
    : GlObject(device, true), attributes(std::move(attributes)) {}

GlDeclaration::~GlDeclaration() {
    device()->forget(this);
}

GlProgram::GlProgram(GlDevice* device, std::string name, GLuint program)
    : GlObject(device, true), name_(std::move(name)), program_(program) {
    GLint count = 0, longest = 0;
    glGetProgramiv(program_, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(program_, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    std::vector<char> text(static_cast<size_t>(std::max(longest, 1)) + 1);
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program_, static_cast<GLuint>(i), static_cast<GLsizei>(text.size()), &length,
                           &size, &type, text.data());
        std::string uniformName(text.data(), static_cast<size_t>(length));
        GLint location = glGetUniformLocation(program_, uniformName.c_str());
        if (location < 0) continue;  // a member of a uniform block
        Uniform entry{location, type, size};
        uniforms_[uniformName] = entry;
        if (isSamplerType(type)) {
            GLint unit = 0;  // 0 unless the GLSL gives a binding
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

const GlProgram::Uniform* GlProgram::uniform(const char* name) const {
    auto it = uniforms_.find(name);
    return it == uniforms_.end() ? nullptr : &it->second;
}

}  // namespace platform::device::gl

namespace platform::device::gl {

GlGpuTimer::GlGpuTimer(GlDevice* device) : GlObject(device, true) {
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
    if (!wait) {
        GLuint available = GL_FALSE;
        glGetQueryObjectuiv(queries_[1], GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available) return ResultNotReady;
    }
    GLuint64 begun = 0, ended = 0;
    glGetQueryObjectui64v(queries_[0], GL_QUERY_RESULT, &begun);
    glGetQueryObjectui64v(queries_[1], GL_QUERY_RESULT, &ended);
    *nanoseconds = ended > begun ? ended - begun : 0;
    return ResultOk;
}

GlReadback::GlReadback(GlDevice* device, uint32_t width, uint32_t height)
    : GlObject(device, true), width_(width), height_(height) {
    glCreateBuffers(1, &buffer_);
    glNamedBufferStorage(buffer_, GLsizeiptr(width) * GLsizeiptr(height) * 4, nullptr, GL_MAP_READ_BIT);
}

GlReadback::~GlReadback() {
    device()->forget(this);
    if (mapped_) glUnmapNamedBuffer(buffer_);
    if (fence_) glDeleteSync(fence_);
    glDeleteBuffers(1, &buffer_);
}

void GlReadback::start(GLuint framebuffer, bool opaque) {
    if (fence_) glDeleteSync(fence_);
    glNamedFramebufferReadBuffer(framebuffer, GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Into the buffer, so the call returns at once; row 0 in GL memory is the top row.
    glReadPixels(0, 0, GLsizei(width_), GLsizei(height_), GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    fence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    started_ = true;
    opaque_ = opaque;
}

Result GlReadback::map(const uint8_t** rgba) {
    if (!rgba) return ResultInvalidCall;
    *rgba = nullptr;
    if (!started_ || mapped_) return ResultInvalidCall;
    if (fence_) {
        while (glClientWaitSync(fence_, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000) == GL_TIMEOUT_EXPIRED) {
        }
        glDeleteSync(fence_);
        fence_ = nullptr;
    }
    const size_t size = size_t(width_) * height_ * 4;
    mapped_ =
        static_cast<const uint8_t*>(glMapNamedBufferRange(buffer_, 0, GLsizeiptr(size), GL_MAP_READ_BIT));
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
    glUnmapNamedBuffer(buffer_);
    mapped_ = nullptr;
    return ResultOk;
}

}  // namespace platform::device::gl
