// The GL back end's objects: textures, surfaces, buffers, declarations, programs, timers and read-backs.
#pragma once

#include "platform/device/gl/GlApi.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/device/Resource.h"

namespace platform::device::gl {

class GlDevice;

bool isSamplerType(GLenum type);

// Holds a reference to its device (the back buffer excepted). Each concrete destructor first calls
// device()->forget(this), so that no binding outlives its object, then deletes its GL names.
class GlObject {
  public:
    GlObject(GlDevice* device, bool holdsDevice);
    virtual ~GlObject();
    GlDevice* device() const { return device_; }

  private:
    GlDevice* device_;
    bool holdsDevice_;
};

class GlTexture;

class GlSurface : public Surface, public GlObject {
  public:
    // A renderbuffer surface: colour (render target, back buffer) or depth-stencil.
    GlSurface(GlDevice* device, bool holdsDevice, uint32_t width, uint32_t height, Format format,
              MultisampleType multisample);
    // Level `level` of a texture, which it keeps alive.
    GlSurface(GlDevice* device, GlTexture* container, uint32_t level);
    ~GlSurface() override;

    uint32_t width() const override { return width_; }
    uint32_t height() const override { return height_; }
    Format format() const override { return format_; }
    MultisampleType multisample() const override { return multisample_; }

    bool isDepth() const { return format_ == FormatD24S8 || format_ == FormatD24X8; }
    GLsizei samples() const {
        return multisample_ == MultisampleNone ? 0 : static_cast<GLsizei>(multisample_);
    }
    // Attaches this surface to a framebuffer object at the given attachment point.
    void attach(GLuint framebuffer, GLenum attachment) const;
    bool valid() const { return renderbuffer_ != 0 || container_ != nullptr; }
    // Whether GL keeps an alpha channel for it (false for depth and for an opaque back buffer).
    bool storesAlpha() const { return storesAlpha_; }

  private:
    uint32_t width_, height_;
    Format format_;
    MultisampleType multisample_;
    GLuint renderbuffer_ = 0;
    GlTexture* container_ = nullptr;
    GLint level_ = 0;
    bool storesAlpha_ = false;
};

class GlTexture : public Texture, public GlObject {
  public:
    GlTexture(GlDevice* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
              Format format);
    ~GlTexture() override;

    uint32_t width() const override { return width_; }
    uint32_t height() const override { return height_; }
    uint32_t levels() const override { return levels_; }
    Format format() const override { return format_; }
    uint32_t usage() const override { return usage_; }
    Result getSurfaceLevel(uint32_t level, Surface** out) override;

    GLuint name() const { return name_; }
    void levelGone(uint32_t level) { levelSurfaces_[level] = nullptr; }
    // Whether the texture stores an alpha channel: on ES an opaque one stores RGB only.
    bool storesAlpha() const {
#ifdef SHOW_GL_ES
        return format_ != FormatX8R8G8B8;
#else
        return true;
#endif
    }

  private:
    uint32_t width_, height_, levels_, usage_;
    Format format_;
    GLuint name_ = 0;
    std::vector<GlSurface*> levelSurfaces_;  // made on request; cleared when they go
};

// Vertex and index buffers keep a CPU copy that lock hands out; unlock uploads it.
class GlBufferStorage {
  public:
    // `target`: GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER, the binding point ES uploads through.
    GlBufferStorage(GLenum target, uint32_t length, uint32_t usage);
    ~GlBufferStorage();
    Result lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
    Result unlock();
    GLuint name() const { return name_; }
    uint32_t length() const { return static_cast<uint32_t>(bytes_.size()); }

  private:
    // Writes `size` bytes at `offset`, or the whole store anew (`whole`: fresh storage of `size` bytes).
    void write(uint32_t offset, uint32_t size, const void* data, bool whole);

    std::vector<uint8_t> bytes_;
    GLuint name_ = 0;
    GLenum target_;
    GLenum glUsage_;
    bool locked_ = false;
    uint32_t lockOffset_ = 0, lockSize_ = 0, lockFlags_ = 0;
};

class GlVertexBuffer : public VertexBuffer, public GlObject {
  public:
    GlVertexBuffer(GlDevice* device, uint32_t length, uint32_t usage);
    ~GlVertexBuffer() override;
    uint32_t length() const override { return storage.length(); }
    Result lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override {
        return storage.lock(offset, size, data, flags);
    }
    Result unlock() override { return storage.unlock(); }
    GlBufferStorage storage;
};

class GlIndexBuffer : public IndexBuffer, public GlObject {
  public:
    GlIndexBuffer(GlDevice* device, uint32_t length, uint32_t usage, Format format);
    ~GlIndexBuffer() override;
    uint32_t length() const override { return storage.length(); }
    Format format() const override { return format_; }
    Result lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override {
        return storage.lock(offset, size, data, flags);
    }
    Result unlock() override { return storage.unlock(); }
    uint32_t indexSize() const { return format_ == FormatIndex32 ? 4 : 2; }
    GlBufferStorage storage;

  private:
    Format format_;
};

// A declaration resolved to attribute locations.
class GlDeclaration : public VertexDeclaration, public GlObject {
  public:
    struct Attribute {
        GLuint location;
        GLuint stream;
        GLuint offset;
        uint8_t type;  // DeclType
    };
    GlDeclaration(GlDevice* device, std::vector<Attribute> attributes);
    ~GlDeclaration() override;
    std::vector<Attribute> attributes;
};

class GlProgram : public Program, public GlObject {
  public:
    struct Uniform {
        GLint location;
        GLenum type;
        GLint size;  // array length, 1 for plain values
    };
    GlProgram(GlDevice* device, std::string name, GLuint program);
    ~GlProgram() override;
    const char* name() const override { return name_.c_str(); }
    GLuint program() const { return program_; }
    // The uniform of that name ("x" or "x[0]" for an array), or null.
    const Uniform* uniform(const char* name) const;
    // The texture units the program samples, by sampler location; kept up to date by setSamplerUnit.
    const std::map<GLint, GLuint>& samplerUnits() const { return samplerUnits_; }
    void setSamplerUnit(GLint location, GLuint unit) { samplerUnits_[location] = unit; }

  private:
    std::string name_;
    GLuint program_;
    // Looked up by the callers' C strings without making a std::string of them (no heap in a frame).
    std::map<std::string, Uniform, std::less<>> uniforms_;
    std::map<GLint, GLuint> samplerUnits_;
};

// Two GL timestamps, taken when the GPU reaches the begin and the end: the span between them on the GPU's
// own clock. Each is followed by a flush, so it ends the pass it is taken in: a tiled rasteriser
// (llvmpipe) takes a timestamp in every tile and answers with the latest, which is only the pass's end
// when nothing follows it there. (An elapsed-time query loses its start on llvmpipe when the span's
// first pass draws nothing.)
class GlGpuTimer : public GpuTimer, public GlObject {
  public:
    explicit GlGpuTimer(GlDevice* device);
    ~GlGpuTimer() override;
    Result begin() override;
    Result end() override;
    Result elapsed(uint64_t* nanoseconds, bool wait) override;

  private:
#ifdef SHOW_GL_ES
    int64_t beginNs_ = 0, endNs_ = 0;  // when the GPU had finished, on the monotonic clock
#else
    GLuint queries_[2] = {0, 0};
#endif
    bool running_ = false;
    bool ended_ = false;  // a span has ended, so the queries have (or will have) an answer
};

// A pixel-pack buffer the copy lands in, and the fence that says when it has.
class GlReadback : public Readback, public GlObject {
  public:
    GlReadback(GlDevice* device, uint32_t width, uint32_t height);
    ~GlReadback() override;
    uint32_t width() const override { return width_; }
    uint32_t height() const override { return height_; }
    Result map(const uint8_t** rgba) override;
    Result unmap() override;

    // Queues the copy of what `framebuffer` reads; `opaque` when the alpha must read 255 though the
    // surface stores one (made here on the CPU at map).
    void start(GLuint framebuffer, bool opaque);
    bool mapped() const { return mapped_ != nullptr; }

  private:
    uint32_t width_, height_;
#ifndef SHOW_GL_ES
    GLuint buffer_ = 0;
    GLsync fence_ = nullptr;
    bool opaque_ = false;
#endif
    bool started_ = false;
    const uint8_t* mapped_ = nullptr;
    std::vector<uint8_t> opaqueCopy_;  // sized once: surfaces that store an alpha, or (ES) every copy
};

}  // namespace platform::device::gl
