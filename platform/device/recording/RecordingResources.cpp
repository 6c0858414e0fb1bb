// The fake objects of the recording back end.
#include "platform/device/recording/RecordingResources.h"

namespace platform::device {

// With a null device the object gets no name and changes no counts; otherwise it takes the
// device's next name for its kind, holds a reference on the device and counts itself as live, so
// the device outlives every object it made.
RecordingObject::RecordingObject(RecordingDevice* device, const char* kind) : device_(device) {
    if (!device_) return;
    name_ = device_->nextName(kind);
    device_->addRef();
    device_->objectCreated();
}

// Undoes the constructor: the live count drops before the device reference is released, since that
// release may be the last one.
RecordingObject::~RecordingObject() {
    if (!device_) return;
    device_->objectFreed();
    device_->release();
}

RecordingSurface::RecordingSurface(RecordingDevice* device, uint32_t width, uint32_t height, Format format,
                                   MultisampleType multisample, Texture* container)
    : RecordingObject(device, "surface"),
      width_(width),
      height_(height),
      format_(format),
      multisample_(multisample),
      container_(container) {
    // The surface holds a reference on its texture, so the texture stays alive while any surface
    // taken from it is held.
    if (container_) container_->addRef();
}

RecordingSurface::~RecordingSurface() {
    if (device()) device()->forget(this);
    if (container_) {
        // The container is cast to RecordingTexture, which is what getSurfaceLevel passes here;
        // clearing its cached level0 makes a later getSurfaceLevel build a new surface instead of
        // returning this freed one.
        static_cast<RecordingTexture*>(container_)->level0 = nullptr;
        container_->release();
    }
}

RecordingTexture::RecordingTexture(RecordingDevice* device, uint32_t width, uint32_t height, uint32_t levels,
                                   uint32_t usage, Format format)
    : RecordingObject(device, "texture"),
      width_(width),
      height_(height),
      levels_(levels),
      usage_(usage),
      format_(format) {}

RecordingTexture::~RecordingTexture() {
    device()->forget(this);
}

// Only level 0 exists: a planned failure, a null out or any other level logs the entry with "->
// failed" and the result in hex, and returns with *out null. The first success creates the
// surface; later calls add a reference to that same surface, so each caller releases what it got.
Result RecordingTexture::getSurfaceLevel(uint32_t level, Surface** out) {
    std::string entry = "getSurfaceLevel " + logName() + " " + std::to_string(level);
    Result planned = device()->callLog()->plannedResult("getSurfaceLevel");
    if (out) *out = nullptr;
    if (failed(planned) || !out || level != 0) {
        Result result = failed(planned) ? planned : ResultInvalidCall;
        char code[16];
        snprintf(code, sizeof code, "0x%08X", static_cast<uint32_t>(result));
        device()->callLog()->add(entry + " -> failed " + code);
        return result;
    }
    if (level0) {
        level0->addRef();
    } else {
        level0 = new RecordingSurface(device(), width_, height_, format_, MultisampleNone, this);
    }
    device()->callLog()->add(entry + " -> " + level0->logName());
    *out = level0;
    return ResultOk;
}

Result RecordingBufferData::lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
    if (data) *data = nullptr;
    // A size of 0 means up to the end of the buffer, e.g. 16 bytes, offset 4, size 0 gives end 16;
    // the sum is done in 64 bits so offset plus size cannot wrap.
    uint64_t end = static_cast<uint64_t>(offset) + (size == 0 ? bytes.size() - offset : size);
    // Only one lock may be open at a time; a second lock before unlock is refused.
    if (!data || locked || offset > bytes.size() || end > bytes.size()) return ResultInvalidCall;
    locked = true;
    *data = bytes.data() + offset;
    return ResultOk;
}

Result RecordingBufferData::unlock() {
    if (!locked) return ResultInvalidCall;
    locked = false;
    return ResultOk;
}

namespace {

// Shared by vertex and index buffers: a planned "lock" failure skips the real lock, and the entry
// records offset, size and flags, plus the hex result when the lock failed.
Result logLock(RecordingObject& buffer, RecordingBufferData& data, uint32_t offset, uint32_t size, void** out,
               uint32_t flags) {
    CallLog* log = buffer.device()->callLog();
    Result result = log->plannedResult("lock");
    if (failed(result)) {
        if (out) *out = nullptr;
    } else {
        result = data.lock(offset, size, out, flags);
    }
    std::string entry = "lock " + buffer.logName() + " " + std::to_string(offset) + " " +
                        std::to_string(size) + " " + std::to_string(flags);
    if (failed(result)) {
        char code[16];
        snprintf(code, sizeof code, "0x%08X", static_cast<uint32_t>(result));
        entry += std::string(" -> failed ") + code;
    }
    log->add(entry);
    return result;
}

// The unlock entry is logged whether or not the unlock succeeds, and carries no result code.
Result logUnlock(RecordingObject& buffer, RecordingBufferData& data) {
    Result result = data.unlock();
    buffer.device()->callLog()->add("unlock " + buffer.logName());
    return result;
}

}  // namespace

Result RecordingVertexBuffer::lock(uint32_t offset, uint32_t size, void** out, uint32_t flags) {
    return logLock(*this, data, offset, size, out, flags);
}

Result RecordingVertexBuffer::unlock() {
    return logUnlock(*this, data);
}

Result RecordingIndexBuffer::lock(uint32_t offset, uint32_t size, void** out, uint32_t flags) {
    return logLock(*this, data, offset, size, out, flags);
}

Result RecordingIndexBuffer::unlock() {
    return logUnlock(*this, data);
}

RecordingGpuTimer::~RecordingGpuTimer() {
    device()->forget(this);
}

// begin and end must alternate; a second begin while running is refused.
Result RecordingGpuTimer::begin() {
    if (running_) return ResultInvalidCall;
    running_ = true;
    return ResultOk;
}

Result RecordingGpuTimer::end() {
    if (!running_) return ResultInvalidCall;
    running_ = false;
    ended_ = true;
    return ResultOk;
}

// Needs at least one completed begin/end pair and no timer running; the fake time reported is
// always zero.
Result RecordingGpuTimer::elapsed(uint64_t* nanoseconds, bool) {
    if (!nanoseconds || !ended_ || running_) return ResultInvalidCall;
    *nanoseconds = 0;
    return ResultOk;
}

// Needs startReadback to have set started and no open map; *rgba is cleared first so every failure
// after the null check leaves it null.
Result RecordingReadback::map(const uint8_t** rgba) {
    if (!rgba) return ResultInvalidCall;
    *rgba = nullptr;
    if (!started || mapped) return ResultInvalidCall;
    mapped = true;
    *rgba = pixels.rgba.data();
    return ResultOk;
}

Result RecordingReadback::unmap() {
    if (!mapped) return ResultInvalidCall;
    mapped = false;
    return ResultOk;
}

}  // namespace platform::device
