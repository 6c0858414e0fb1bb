// Reference-counted device objects: textures, surfaces, buffers, declarations, programs, timers and
// read-backs.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/device/Result.h"
#include "platform/device/Types.h"

namespace platform::device {

// Every object the device hands out starts with one reference, owned by the caller, and is freed by the
// `release` that drops the last one. Calls that hand out an existing object (Texture::getSurfaceLevel,
// Device::getRenderTarget, Device::getDepthStencilSurface) add a reference the caller must release.
// Each object also holds a reference to its device, so the device outlives everything made from it.
class Resource {
  public:
    uint32_t addRef() { return ++references_; }
    uint32_t release() {
        uint32_t left = --references_;
        if (left == 0) delete this;
        return left;
    }
    uint32_t references() const { return references_; }

    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

  protected:
    Resource() = default;
    virtual ~Resource() = default;

  private:
    uint32_t references_ = 1;
};

// Releases what a slot holds, if anything, and empties the slot: the way owners give objects back.
template <class T>
void releaseAndClear(T*& object) {
    if (object) object->release();
    object = nullptr;
}

// Holds one reference and releases it when it goes; for tests and short-lived locals.
template <class T>
class Ref {
  public:
    Ref() = default;
    explicit Ref(T* adopted) : object_(adopted) {}
    Ref(const Ref& other) : object_(other.object_) {
        if (object_) object_->addRef();
    }
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Ref& operator=(Ref other) {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Ref() { reset(); }

    void reset() {
        if (object_) std::exchange(object_, nullptr)->release();
    }
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // For out parameters: releases what is held and gives the slot to fill.
    T** put() {
        reset();
        return &object_;
    }

  private:
    T* object_ = nullptr;
};

// A colour, depth-stencil or back-buffer surface, or one mip level of a texture.
class Surface : public Resource {
  public:
    virtual uint32_t width() const = 0;
    virtual uint32_t height() const = 0;
    virtual Format format() const = 0;
    virtual MultisampleType multisample() const = 0;
};

class Texture : public Resource {
  public:
    virtual uint32_t width() const = 0;
    virtual uint32_t height() const = 0;
    virtual uint32_t levels() const = 0;
    virtual Format format() const = 0;
    virtual uint32_t usage() const = 0;
    // Adds a reference to the level's surface; drawing into level 0 can then be sampled from the texture.
    virtual Result getSurfaceLevel(uint32_t level, Surface** out) = 0;
};

// Vertex and index buffers: lock gives a writable pointer to `size` bytes at `offset` (size 0 = to the
// end); unlock hands the bytes to the device. LockDiscard gives fresh storage whose old content is lost.
class VertexBuffer : public Resource {
  public:
    virtual uint32_t length() const = 0;
    virtual Result lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual Result unlock() = 0;
};

class IndexBuffer : public Resource {
  public:
    virtual uint32_t length() const = 0;
    virtual Format format() const = 0;  // FormatIndex16 or FormatIndex32
    virtual Result lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual Result unlock() = 0;
};

class VertexDeclaration : public Resource {};

// A linked pair of GLSL stages, made by Device::createProgram.
class Program : public Resource {
  public:
    virtual const char* name() const = 0;
};

// How long the device itself takes over the work issued between begin and end (GPU time, not the time
// the calls take), for benchmarks. The answer comes when that work is done.
class GpuTimer : public Resource {
  public:
    virtual Result begin() = 0;
    virtual Result end() = 0;
    // The nanoseconds of the last finished begin/end span. ResultNotReady while its work is still in
    // flight (unless `wait`, which waits for it); ResultInvalidCall before a span has ended and while
    // the timer runs again.
    virtual Result elapsed(uint64_t* nanoseconds, bool wait) = 0;
};

// A picture on its way back from the device: Device::startReadback queues the copy of a surface into it
// and returns at once, so the device can go on drawing; map waits for the copy if it has not landed.
class Readback : public Resource {
  public:
    virtual uint32_t width() const = 0;
    virtual uint32_t height() const = 0;
    // The pixels of the last started copy as Device::readPixels gives them (RGBA8, top row first, rows
    // packed, alpha 255 from a surface without alpha), valid until unmap. ResultInvalidCall when no copy
    // was started or it is already mapped.
    virtual Result map(const uint8_t** rgba) = 0;
    virtual Result unmap() = 0;
};

}  // namespace platform::device
