// The adapter: display modes, multisample support and capabilities, the window, and device creation.
#pragma once

#include <cstdint>
#include <string>

#include "platform/device/Device.h"
#include "platform/device/Resource.h"
#include "platform/device/Result.h"
#include "platform/device/Types.h"

namespace platform::device {

struct DisplayMode {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refreshRate = 0;  // Hz, 0 when unknown
    Format format = FormatUnknown;
};

struct DeviceCaps {
    uint32_t devCaps = 0;  // DevCap bits
};

// How the device presents. Every field's zero is a valid choice.
struct PresentParameters {
    uint32_t backBufferWidth = 0;
    uint32_t backBufferHeight = 0;
    Format backBufferFormat = FormatUnknown;
    uint32_t backBufferCount = 0;
    MultisampleType multisampleType = MultisampleNone;
    uint32_t multisampleQuality = 0;
    SwapEffect swapEffect = SwapEffectDiscard;
    bool windowed = false;
    bool enableAutoDepthStencil = false;  // the back buffer never gets its own depth: create one and set it
    Format autoDepthStencilFormat = FormatUnknown;
    uint32_t flags = 0;
    uint32_t fullScreenRefreshRateInHz = 0;  // 0: the mode's own rate
    uint32_t presentationInterval = PresentIntervalDefault;
};

// The one display adapter (adapter 0). Made by createGlAdapter (gl/GlAdapter.h) or createRecordingAdapter
// (recording/RecordingAdapter.h); the window and device are made from it.
class Adapter : public Resource {
  public:
    // Display modes of the given format, in the adapter's order (0 for other formats).
    virtual uint32_t modeCount(Format format) = 0;
    virtual Result enumMode(Format format, uint32_t index, DisplayMode* out) = 0;
    virtual Result currentDisplayMode(DisplayMode* out) = 0;
    // ResultOk when render targets of `format` can have `type` samples, else ResultNotAvailable.
    // `qualityLevels` (may be null) receives 1 when supported.
    virtual Result checkMultisampleType(DeviceType deviceType, Format format, bool windowed,
                                        MultisampleType type, uint32_t* qualityLevels) = 0;
    virtual Result deviceCaps(DeviceType deviceType, DeviceCaps* out) = 0;

    // Opens the program's window: borderless, at (x, y), of the given size. Headless adapters only note
    // the size. Fails when there is no display; lastError() then says why.
    virtual Result createWindow(const char* title, int32_t x, int32_t y, uint32_t width, uint32_t height) = 0;
    virtual Result showCursor(bool show) = 0;
    // Creates the device on the window (windowed) or full screen in the mode of the back-buffer size.
    virtual Result createDevice(DeviceType deviceType, uint32_t behaviorFlags,
                                const PresentParameters& params, Device** out) = 0;

    // A sentence on the last failure (no display, no GL 4.5 context, ...), empty when none.
    virtual std::string lastError() const = 0;
};

}  // namespace platform::device
