// Making and releasing the adapter, the window, the device and its depth-stencil surface.
#include "gfx/GraphicsDevice.h"

#include <cstdio>

#include "core/DisplaySettings.h"
#include "gfx/DeviceGlobals.h"
#include "platform/notice/Notice.h"

namespace gfx {

using namespace platform::device;

Adapter* adapter = nullptr;
Device* device = nullptr;

namespace {

// The notice names the failed step; the back end's reason (no display, no GL 4.5) goes to standard
// error beside it, so a person can tell why.
void writeCause(const char* caption, const std::string& cause) {
    if (cause.empty()) return;
    std::fprintf(stderr, "%s: %s\n", caption, cause.c_str());
    std::fflush(stderr);
}

}  // namespace

GraphicsDevice::GraphicsDevice(const AdapterFactory& makeAdapter, core::TickSource now) : frameTimer_(now) {
    std::string error;
    adapter = makeAdapter ? makeAdapter(&error) : nullptr;
    if (!adapter) {
        platform::showNotice("D3D9Init", "Failed Direct3DCreate9(SDK_VERSION)",
                             platform::NoticeIcon::Warning);
        writeCause("D3D9Init", error);
    }
}

GraphicsDevice::~GraphicsDevice() {
    release();
}

bool GraphicsDevice::createWindowAndDevice() {
    // The missing adapter has been shown when the holder was built; there is nothing to make a window with.
    if (!adapter) return false;
    const core::DisplaySettingsRecord& settings = core::DisplaySettings;

    Result window = adapter->createWindow("BIG", 0, 0, settings.screenWidth, settings.screenHeight);
    // The cursor is hidden for a full-screen run whether or not the window opened, and never shown again.
    if (settings.fullScreen) adapter->showCursor(false);
    if (failed(window)) {
        platform::showNotice("ERROR", "CreateWindowEx()", platform::NoticeIcon::Warning);
        writeCause("ERROR", adapter->lastError());
        return false;
    }

    PresentParameters params;
    params.backBufferWidth = settings.screenWidth;
    params.backBufferHeight = settings.screenHeight;
    params.backBufferFormat = FormatX8R8G8B8;
    params.backBufferCount = 3;
    params.multisampleType = MultisampleNone;  // only render textures are multisampled
    params.multisampleQuality = 0;
    params.swapEffect = SwapEffectDiscard;
    params.windowed = !settings.fullScreen;
    params.enableAutoDepthStencil = false;
    params.autoDepthStencilFormat = FormatD24S8;
    params.flags = 0;
    params.fullScreenRefreshRateInHz = 0;                  // the mode's own rate, whatever was chosen
    params.presentationInterval = PresentIntervalDefault;  // the vsync tick is recorded only

    // A failed capability query counts as no hardware transform: the safe, slower choice.
    DeviceCaps caps;
    if (failed(adapter->deviceCaps(DeviceTypeHal, &caps))) caps.devCaps = 0;
    bool hardwareTransform = (caps.devCaps & DevCapHwTransformAndLight) != 0;
    if (!hardwareTransform)
        platform::showNotice("D3D9CAPS", "No D3DDEVCAPS_HWTRANSFORMANDLIGHT (May Run Slow)");

    uint32_t behavior = hardwareTransform ? CreateHardwareVertexProcessing : CreateSoftwareVertexProcessing;
    if (failed(adapter->createDevice(DeviceTypeHal, behavior, params, &device))) {
        device = nullptr;
        platform::showNotice("Error::D3D9Init", "CreateDevice");
        writeCause("Error::D3D9Init", adapter->lastError());
        return false;
    }
    if (failed(device->createDepthStencilSurface(settings.screenWidth, settings.screenHeight, FormatD24X8,
                                                 MultisampleNone, 0, true, &depthStencil_))) {
        depthStencil_ = nullptr;
        platform::showNotice("Error::D3D9Init", "CreateDepthStencilSurface");
        return false;
    }
    if (failed(device->setDepthStencilSurface(depthStencil_))) {
        platform::showNotice("Error::D3D9Init", "SetDepthStencilSurface");
        return false;
    }
    return true;
}

void GraphicsDevice::release() {
    releaseAndClear(depthStencil_);
    releaseAndClear(device);
    releaseAndClear(adapter);
}

void GraphicsDevice::endFrame() {
    core::reportFrameEnd(frameTimer_);
}

}  // namespace gfx
