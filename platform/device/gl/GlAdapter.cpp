// The GL back end's adapter: modes from SDL (or a fixed table when headless), sample support from a
// short-lived headless context, and the window and device.
#include "platform/device/gl/GlAdapter.h"

#include "platform/device/gl/GlApi.h"

#include "platform/device/gl/GlContext.h"
#include "platform/device/gl/GlDevice.h"

namespace platform::device {

namespace {

// Serves the display modes and sample support measured in createGlAdapter, owns the SDL window in
// window mode, and creates devices on a context from that window or from EGL. `lastError_` keeps
// the sentence from the last failing step.
class GlAdapter : public Adapter {
  public:
    GlAdapter(const GlAdapterOptions& options, std::vector<DisplayMode> modes, DisplayMode desktop,
              int maxSamples)
        : options_(options), modes_(std::move(modes)), desktop_(desktop), maxSamples_(maxSamples) {}

    // The window goes first because SDL's video must still be running while it is destroyed.
    ~GlAdapter() override {
        window_.reset();
        if (options_.surface == GlSurfaceKind::Window) gl::stopVideo();
    }

    // Only X8R8G8B8 has modes; any other format reports none, and enumMode rejects it.
    uint32_t modeCount(Format format) override {
        return format == FormatX8R8G8B8 ? uint32_t(modes_.size()) : 0;
    }

    Result enumMode(Format format, uint32_t index, DisplayMode* out) override {
        if (!out || format != FormatX8R8G8B8 || index >= modes_.size()) return ResultInvalidCall;
        *out = modes_[index];
        return ResultOk;
    }

    Result currentDisplayMode(DisplayMode* out) override {
        if (!out) return ResultInvalidCall;
        *out = desktop_;
        return ResultOk;
    }

    // With maxSamples_ 8, Multisample4 and Multisample8 are supported and Multisample16 is not. A
    // supported type has exactly one quality level.
    Result checkMultisampleType(DeviceType deviceType, Format format, bool windowed, MultisampleType type,
                                uint32_t* qualityLevels) override {
        bool supported = type == MultisampleNone || (type >= Multisample2 && int(type) <= maxSamples_);
        if (qualityLevels) *qualityLevels = supported ? 1 : 0;
        return supported ? ResultOk : ResultNotAvailable;
    }

    Result deviceCaps(DeviceType deviceType, DeviceCaps* out) override {
        if (!out) return ResultInvalidCall;
        out->devCaps = DevCapHwTransformAndLight;  // vertices are always transformed by shaders
        return ResultOk;
    }

    // A headless adapter needs no window and accepts the call as a no-op. A second window is
    // refused.
    Result createWindow(const char* title, int32_t x, int32_t y, uint32_t width, uint32_t height) override {
        if (options_.surface == GlSurfaceKind::Headless) return ResultOk;
        if (window_) return ResultInvalidCall;
        window_ = gl::createWindow(title ? title : "", x, y, width, height, &lastError_);
        return window_ ? ResultOk : ResultNotAvailable;
    }

    Result showCursor(bool show) override {
        if (window_) window_->showCursor(show);
        return ResultOk;
    }

    // A headless adapter gets a surfaceless EGL context. A window adapter needs createWindow
    // first, goes full screen when the parameters ask for it, and takes its context from the
    // window. The context is then checked against the minimum GL version before the device is
    // made.
    Result createDevice(DeviceType deviceType, uint32_t behaviorFlags, const PresentParameters& params,
                        Device** out) override {
        if (!out) return ResultInvalidCall;
        *out = nullptr;
        if (params.backBufferWidth == 0 || params.backBufferHeight == 0) return ResultInvalidCall;
        std::unique_ptr<gl::GlContext> context;
        if (options_.surface == GlSurfaceKind::Headless) {
            context = gl::createSurfacelessContext(&lastError_);
        } else if (!window_) {
            lastError_ = "the device needs its window first";
            return ResultInvalidCall;
        } else {
            if (!params.windowed &&
                !window_->setFullScreen(true, params.backBufferWidth, params.backBufferHeight, &lastError_))
                return ResultNotAvailable;
            context = window_->createContext(&lastError_);
        }
        // Keeps a more specific sentence if a step above already wrote one.
        if (!context || !context->makeCurrent()) {
            if (lastError_.empty()) lastError_ = "no OpenGL context";
            return ResultNotAvailable;
        }
#ifdef SHOW_GL_ES
        const int needed = 30;
#else
        const int needed = 45;
#endif
        // epoxy_gl_version gives major * 10 + minor, so 45 is read as 4.5 and the message shows
        // "4.5".
        if (epoxy_gl_version() < needed) {
            lastError_ = "OpenGL " + std::to_string(needed / 10) + "." + std::to_string(needed % 10) +
                         " is needed; this context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                         std::to_string(epoxy_gl_version() % 10);
            return ResultNotAvailable;
        }
        *out = new gl::GlDevice(this, std::move(context), params);
        return ResultOk;
    }

    std::string lastError() const override {
        return lastError_;
    }

  private:
    GlAdapterOptions options_;
    std::vector<DisplayMode> modes_;
    DisplayMode desktop_;
    int maxSamples_;
    std::unique_ptr<gl::Window> window_;
    std::string lastError_;
};

// Asks a throw-away headless context how many samples a render target may have (0 when there is no GL).
int queryMaxSamples(std::string* error) {
    std::unique_ptr<gl::GlContext> context = gl::createSurfacelessContext(error);
    if (!context) return -1;
    GLint samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    return samples;
}

}  // namespace

// A headless adapter reports `headlessModes`, and their first entry is the desktop mode. A window
// adapter starts SDL video and replaces both with the display's own modes. Either way, the sample
// limit comes from a headless context.
Result createGlAdapter(const GlAdapterOptions& options, Adapter** out, std::string* error) {
    std::string message;
    if (!out) return ResultInvalidCall;
    *out = nullptr;
    std::vector<DisplayMode> modes = options.headlessModes;
    DisplayMode desktop = modes.empty() ? DisplayMode{} : modes.front();
    if (options.surface == GlSurfaceKind::Window) {
        if (!gl::startVideo(&message)) {
            if (error) *error = message;
            return ResultNotAvailable;
        }
        modes = gl::displayModes();
        gl::desktopMode(&desktop);
    }
    int maxSamples = queryMaxSamples(&message);
    // A window can still draw without the headless platform; it then offers no multisampling.
    if (maxSamples < 0 && options.surface == GlSurfaceKind::Window) maxSamples = 0;
    if (maxSamples < 0) {
        if (error) *error = message;
        return ResultNotAvailable;
    }
    *out = new GlAdapter(options, std::move(modes), desktop, maxSamples);
    return ResultOk;
}

// On failure createGlAdapter leaves `adapter` null, so either way the result matches its Result.
Adapter* makeGlAdapter(GlSurfaceKind surface, std::string* error) {
    GlAdapterOptions options;
    options.surface = surface;
    Adapter* adapter = nullptr;
    return succeeded(createGlAdapter(options, &adapter, error)) ? adapter : nullptr;
}

}  // namespace platform::device
