// The recording back end's adapter.
#include "platform/device/recording/RecordingAdapter.h"

#include <algorithm>
#include <cstdio>

#include "platform/device/recording/RecordingDevice.h"

namespace platform::device {

namespace {

// Builds the suffix that marks a failed entry in the log; for example, result 5 gives " -> failed
// 0x00000005". The 32-byte buffer holds the whole text.
std::string failure(Result result) {
    char text[32];
    snprintf(text, sizeof text, " -> failed 0x%08X", static_cast<uint32_t>(result));
    return text;
}

}  // namespace

RecordingAdapter::RecordingAdapter(const RecordingAdapterConfig& config) : config_(config) {}

RecordingAdapter* createRecordingAdapter(const RecordingAdapterConfig& config) {
    return new RecordingAdapter(config);
}

// The call is logged before its planned result is read. A planned failure reports 0 modes;
// otherwise the configured modes of that format are counted, which with the defaults is 5 for
// FormatX8R8G8B8 and 0 for any other format.
uint32_t RecordingAdapter::modeCount(Format format) {
    log_.add("modeCount " + std::to_string(format));
    if (failed(log_.plannedResult("modeCount"))) return 0;
    return static_cast<uint32_t>(std::count_if(config_.modes.begin(), config_.modes.end(),
                                               [&](auto& m) { return m.format == format; }));
}

// index counts only modes of the requested format, so with the defaults index 2 for FormatX8R8G8B8
// yields 1024 x 768. A failed call is logged with the failure suffix and leaves out unwritten.
Result RecordingAdapter::enumMode(Format format, uint32_t index, DisplayMode* out) {
    std::string entry = "enumMode " + std::to_string(format) + " " + std::to_string(index);
    Result result = log_.plannedResult("enumMode");
    uint32_t seen = 0;
    const DisplayMode* found = nullptr;
    for (const DisplayMode& mode : config_.modes)
        if (mode.format == format && seen++ == index) found = &mode;
    // Argument problems only replace a success, so a planned failure code is returned unchanged
    // even for a null out.
    if (succeeded(result) && (!out || !found)) result = ResultInvalidCall;
    if (failed(result)) {
        log_.add(entry + failure(result));
        return result;
    }
    *out = *found;
    log_.add(entry);
    return ResultOk;
}

// Reports config_.desktop, which need not be among the listed modes.
Result RecordingAdapter::currentDisplayMode(DisplayMode* out) {
    Result result = log_.plannedResult("currentDisplayMode");
    if (succeeded(result) && !out) result = ResultInvalidCall;
    if (failed(result)) {
        log_.add("currentDisplayMode" + failure(result));
        return result;
    }
    *out = config_.desktop;
    log_.add("currentDisplayMode");
    return ResultOk;
}

Result RecordingAdapter::checkMultisampleType(DeviceType deviceType, Format format, bool windowed,
                                              MultisampleType type, uint32_t* qualityLevels) {
    std::string entry = "checkMultisampleType " + std::to_string(deviceType) + " " + std::to_string(format) +
                        " " + std::to_string(windowed ? 1 : 0) + " " + std::to_string(type);
    Result result = log_.plannedResult("checkMultisampleType");
    // MultisampleNone is supported whatever the configuration holds; other types must be listed.
    bool supported = type == MultisampleNone ||
                     std::find(config_.multisampleTypes.begin(), config_.multisampleTypes.end(), type) !=
                         config_.multisampleTypes.end();
    if (succeeded(result) && !supported) result = ResultNotAvailable;
    // qualityLevels is written on every path: 1 on success and 0 on any failure, planned or not.
    if (qualityLevels) *qualityLevels = succeeded(result) ? 1 : 0;
    log_.add(failed(result) ? entry + failure(result) : entry);
    return result;
}

Result RecordingAdapter::deviceCaps(DeviceType deviceType, DeviceCaps* out) {
    std::string entry = "deviceCaps " + std::to_string(deviceType);
    Result result = log_.plannedResult("deviceCaps");
    if (succeeded(result) && !out) result = ResultInvalidCall;
    if (failed(result)) {
        log_.add(entry + failure(result));
        return result;
    }
    out->devCaps = config_.devCaps;
    log_.add(entry);
    return ResultOk;
}

// A missing display turns a planned success into ResultNotAvailable with its own message. Any
// other failure gets the generic message only when lastError_ is empty, so an earlier message is
// kept. Success sets windowCreated_ and leaves lastError_ as it was.
Result RecordingAdapter::createWindow(const char* title, int32_t x, int32_t y, uint32_t width,
                                      uint32_t height) {
    std::string entry = std::string("createWindow ") + (title ? title : "null") + " " + std::to_string(x) +
                        " " + std::to_string(y) + " " + std::to_string(width) + " " + std::to_string(height);
    Result result = log_.plannedResult("createWindow");
    if (succeeded(result) && !config_.hasDisplay) {
        result = ResultNotAvailable;
        lastError_ = "no display to open a window on";
    }
    if (failed(result)) {
        if (lastError_.empty()) lastError_ = "the window could not be created";
        log_.add(entry + failure(result));
        return result;
    }
    windowCreated_ = true;
    log_.add(entry);
    return ResultOk;
}

// cursorShown_ and the log change before the planned result is read, so the state follows the
// request even when a failure is planned.
Result RecordingAdapter::showCursor(bool show) {
    cursorShown_ = show;
    log_.add(std::string("showCursor ") + (show ? "1" : "0"));
    return log_.plannedResult("showCursor");
}

// out is cleared before any check, so a failed call never leaves a stale pointer. The new device
// shares this adapter's log, and this call's entry is appended after the device is constructed.
Result RecordingAdapter::createDevice(DeviceType deviceType, uint32_t behaviorFlags,
                                      const PresentParameters& params, Device** out) {
    // 160 bytes hold the entry; snprintf truncates anything longer.
    char text[160];
    snprintf(text, sizeof text, "createDevice %u 0x%X %u %u %u %u %u %u %u %d %d %u %u %u", deviceType,
             behaviorFlags, params.backBufferWidth, params.backBufferHeight, params.backBufferFormat,
             params.backBufferCount, params.multisampleType, params.multisampleQuality, params.swapEffect,
             params.windowed ? 1 : 0, params.enableAutoDepthStencil ? 1 : 0, params.autoDepthStencilFormat,
             params.fullScreenRefreshRateInHz, params.presentationInterval);
    std::string entry = text;
    Result result = log_.plannedResult("createDevice");
    if (out) *out = nullptr;
    if (succeeded(result) && (!out || params.backBufferWidth == 0 || params.backBufferHeight == 0))
        result = ResultInvalidCall;
    if (failed(result)) {
        log_.add(entry + failure(result));
        return result;
    }
    auto* device = new RecordingDevice(this, &log_, params);
    log_.add(entry);
    *out = device;
    return ResultOk;
}

}  // namespace platform::device
