// A GraphicsDevice on the recording back end, with the display settings a test chooses.
#pragma once

#include "core/DisplaySettings.h"
#include "gfx/DeviceGlobals.h"
#include "gfx/GraphicsDevice.h"
#include "platform/device/recording/RecordingAdapter.h"
#include "platform/device/recording/RecordingDevice.h"

namespace gfxtest {

// Sets the global display settings for one test and restores them after.
struct ScopedSettings {
    explicit ScopedSettings(const core::DisplaySettingsRecord& settings) : saved(core::DisplaySettings) {
        core::DisplaySettings = settings;
    }
    ~ScopedSettings() { core::DisplaySettings = saved; }
    core::DisplaySettingsRecord saved;
};

inline core::DisplaySettingsRecord settingsFor(uint32_t screenWidth, uint32_t screenHeight, bool fullScreen,
                                              platform::device::MultisampleType multisample,
                                              uint32_t renderHeight) {
    core::DisplaySettingsRecord s;
    s.screenWidth = screenWidth;
    s.screenHeight = screenHeight;
    s.refreshRate = 60;
    s.fullScreen = fullScreen;
    s.multisampleType = multisample;
    s.renderWidth = screenWidth;
    s.renderHeight = renderHeight;
    s.letterboxOffset = (screenHeight - renderHeight) / 2;
    return s;
}

// The test keeps its own reference to the adapter, so it can read the log after the holder is released.
struct RecordingGraphics {
    explicit RecordingGraphics(const platform::device::RecordingAdapterConfig& config = {})
        : adapter(platform::device::createRecordingAdapter(config)), holder([this](std::string*) {
              adapter->addRef();
              return adapter.get();
          }) {}

    platform::device::CallLog& log() { return adapter->log(); }
    platform::device::RecordingDevice* device() {
        return static_cast<platform::device::RecordingDevice*>(gfx::device);
    }

    platform::device::Ref<platform::device::RecordingAdapter> adapter;
    gfx::GraphicsDevice holder;
};

}  // namespace gfxtest
