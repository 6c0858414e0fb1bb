// The recording back end's adapter: a configurable mode table, sample support and capabilities.
#pragma once

#include <string>
#include <vector>

#include "platform/device/Adapter.h"
#include "platform/device/CallLog.h"

namespace platform::device {

// What the fake adapter reports. The defaults look like a common desktop with up to 4 samples.
struct RecordingAdapterConfig {
    std::vector<DisplayMode> modes = {{640, 480, 60, FormatX8R8G8B8},
                                      {800, 600, 60, FormatX8R8G8B8},
                                      {1024, 768, 60, FormatX8R8G8B8},
                                      {1280, 720, 60, FormatX8R8G8B8},
                                      {1920, 1080, 60, FormatX8R8G8B8}};
    DisplayMode desktop = {1920, 1080, 60, FormatX8R8G8B8};
    std::vector<MultisampleType> multisampleTypes = {Multisample2, Multisample4};  // None always works
    uint32_t devCaps = DevCapHwTransformAndLight;
    bool hasDisplay = true;  // false: createWindow fails as on a machine without a display
};

class RecordingAdapter : public Adapter {
  public:
    explicit RecordingAdapter(const RecordingAdapterConfig& config);

    uint32_t modeCount(Format format) override;
    Result enumMode(Format format, uint32_t index, DisplayMode* out) override;
    Result currentDisplayMode(DisplayMode* out) override;
    Result checkMultisampleType(DeviceType deviceType, Format format, bool windowed, MultisampleType type,
                                uint32_t* qualityLevels) override;
    Result deviceCaps(DeviceType deviceType, DeviceCaps* out) override;
    Result createWindow(const char* title, int32_t x, int32_t y, uint32_t width, uint32_t height) override;
    Result showCursor(bool show) override;
    Result createDevice(DeviceType deviceType, uint32_t behaviorFlags, const PresentParameters& params,
                        Device** out) override;
    std::string lastError() const override { return lastError_; }

    // The log shared with the devices made from this adapter.
    CallLog& log() { return log_; }
    RecordingAdapterConfig& config() { return config_; }
    bool windowCreated() const { return windowCreated_; }
    bool cursorShown() const { return cursorShown_; }

  private:
    RecordingAdapterConfig config_;
    CallLog log_;
    std::string lastError_;
    bool windowCreated_ = false;
    bool cursorShown_ = true;
};

// A new fake adapter with one reference for the caller.
RecordingAdapter* createRecordingAdapter(const RecordingAdapterConfig& config = {});

}  // namespace platform::device
