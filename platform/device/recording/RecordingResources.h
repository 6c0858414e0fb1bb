// The fake objects of the recording back end.
#pragma once

#include <string>
#include <vector>

#include "platform/device/Resource.h"
#include "platform/device/recording/RecordingDevice.h"

namespace platform::device {

// Holds a reference to its device. Each concrete destructor calls device()->forget(this) first, so that
// no binding outlives its object.
class RecordingObject {
  public:
    RecordingObject(RecordingDevice* device, const char* kind);
    virtual ~RecordingObject();
    const std::string& logName() const { return name_; }
    RecordingDevice* device() const { return device_; }

  private:
    RecordingDevice* device_;
    std::string name_;
};

class RecordingSurface : public Surface, public RecordingObject {
  public:
    // `device` null makes the back buffer, which belongs to the device and holds no reference to it.
    RecordingSurface(RecordingDevice* device, uint32_t width, uint32_t height, Format format,
                     MultisampleType multisample, Texture* container);
    ~RecordingSurface() override;
    uint32_t width() const override { return width_; }
    uint32_t height() const override { return height_; }
    Format format() const override { return format_; }
    MultisampleType multisample() const override { return multisample_; }

    uint32_t color = 0;  // the colour last cleared or copied onto it, 0xAARRGGBB

  private:
    uint32_t width_, height_;
    Format format_;
    MultisampleType multisample_;
    Texture* container_;  // the texture this is a level of (holds a reference), or null
};

class RecordingTexture : public Texture, public RecordingObject {
  public:
    RecordingTexture(RecordingDevice* device, uint32_t width, uint32_t height, uint32_t levels,
                     uint32_t usage, Format format);
    uint32_t width() const override { return width_; }
    uint32_t height() const override { return height_; }
    uint32_t levels() const override { return levels_; }
    Format format() const override { return format_; }
    uint32_t usage() const override { return usage_; }
    ~RecordingTexture() override;
    Result getSurfaceLevel(uint32_t level, Surface** out) override;

    RecordingSurface* level0 = nullptr;  // made on first request; cleared when it goes
    std::vector<uint8_t> pixels;         // the last updateTexture upload of level 0

  private:
    uint32_t width_, height_, levels_, usage_;
    Format format_;
};

// Shared by vertex and index buffers: a byte array with lock checks.
class RecordingBufferData {
  public:
    explicit RecordingBufferData(uint32_t length) : bytes(length) {}
    Result lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
    Result unlock();
    std::vector<uint8_t> bytes;
    bool locked = false;
};

class RecordingVertexBuffer : public VertexBuffer, public RecordingObject {
  public:
    RecordingVertexBuffer(RecordingDevice* device, uint32_t length)
        : RecordingObject(device, "vertexBuffer"), data(length) {}
    ~RecordingVertexBuffer() override { device()->forget(this); }
    uint32_t length() const override { return static_cast<uint32_t>(data.bytes.size()); }
    Result lock(uint32_t offset, uint32_t size, void** out, uint32_t flags) override;
    Result unlock() override;
    RecordingBufferData data;
};

class RecordingIndexBuffer : public IndexBuffer, public RecordingObject {
  public:
    RecordingIndexBuffer(RecordingDevice* device, uint32_t length, Format format)
        : RecordingObject(device, "indexBuffer"), data(length), format_(format) {}
    ~RecordingIndexBuffer() override { device()->forget(this); }
    uint32_t length() const override { return static_cast<uint32_t>(data.bytes.size()); }
    Format format() const override { return format_; }
    Result lock(uint32_t offset, uint32_t size, void** out, uint32_t flags) override;
    Result unlock() override;
    RecordingBufferData data;

  private:
    Format format_;
};

class RecordingDeclaration : public VertexDeclaration, public RecordingObject {
  public:
    RecordingDeclaration(RecordingDevice* device, std::vector<VertexElement> elements)
        : RecordingObject(device, "declaration"), elements(std::move(elements)) {}
    ~RecordingDeclaration() override { device()->forget(this); }
    std::vector<VertexElement> elements;  // without the end marker
};

class RecordingProgram : public Program, public RecordingObject {
  public:
    RecordingProgram(RecordingDevice* device, std::string name)
        : RecordingObject(device, "program"), name_(std::move(name)) {}
    ~RecordingProgram() override { device()->forget(this); }
    const char* name() const override { return name_.c_str(); }

  private:
    std::string name_;
};

// Answers at once with no time: there is no GPU behind the recording device.
class RecordingGpuTimer : public GpuTimer, public RecordingObject {
  public:
    explicit RecordingGpuTimer(RecordingDevice* device) : RecordingObject(device, "gpuTimer") {}
    ~RecordingGpuTimer() override;
    Result begin() override;
    Result end() override;
    Result elapsed(uint64_t* nanoseconds, bool wait) override;

  private:
    bool running_ = false;
    bool ended_ = false;
};

// The copy lands when it is started; map gives it.
class RecordingReadback : public Readback, public RecordingObject {
  public:
    RecordingReadback(RecordingDevice* device, uint32_t width, uint32_t height)
        : RecordingObject(device, "readback"), width_(width), height_(height) {}
    ~RecordingReadback() override { device()->forget(this); }
    uint32_t width() const override { return width_; }
    uint32_t height() const override { return height_; }
    Result map(const uint8_t** rgba) override;
    Result unmap() override;

    Pixels pixels;  // the last started copy
    bool started = false;
    bool mapped = false;

  private:
    uint32_t width_, height_;
};

}  // namespace platform::device
