// The GL back end's objects.
#include "platform/device/gl/GlResources.h"

#include <algorithm>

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
    GLenum internalFormat = isDepth() ? GL_DEPTH24_STENCIL8 : GL_RGBA8;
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
      level_(static_cast<GLint>(level)) {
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
