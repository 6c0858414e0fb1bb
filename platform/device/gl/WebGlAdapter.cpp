// The WebGL2 adapter: one context on the page's canvas, shared by every device made from the adapter.
#include "platform/device/gl/WebGlAdapter.h"

#include <emscripten/html5.h>

#include "platform/device/gl/GlApi.h"
#include "platform/device/gl/GlContext.h"
#include "platform/device/gl/GlDevice.h"

namespace platform::device {

namespace {

// The canvas's context. A device made again (at another size) draws on the same one; the browser shows
// the canvas's drawing buffer after each animation frame, so a swap has nothing to do.
class CanvasContext : public gl::GlContext {
  public:
    CanvasContext(std::string selector, EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle)
        : selector_(std::move(selector)), handle_(handle) {}
    bool makeCurrent() override {
        return emscripten_webgl_make_context_current(handle_) == EMSCRIPTEN_RESULT_SUCCESS;
    }
    bool hasWindow() const override { return true; }
    void drawableSize(uint32_t* width, uint32_t* height) const override {
        int w = 0, h = 0;
        emscripten_get_canvas_element_size(selector_.c_str(), &w, &h);
        *width = uint32_t(w);
        *height = uint32_t(h);
    }
    void swapBuffers() override {}
    void setSwapInterval(int) override {}

  private:
    std::string selector_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle_;
};

class WebGlAdapter : public Adapter {
  public:
    WebGlAdapter(std::string selector, EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle, int maxSamples)
        : selector_(std::move(selector)), handle_(handle), maxSamples_(maxSamples) {}

    ~WebGlAdapter() override { emscripten_webgl_destroy_context(handle_); }

    uint32_t modeCount(Format format) override { return format == FormatX8R8G8B8 ? 1 : 0; }

    Result enumMode(Format format, uint32_t index, DisplayMode* out) override {
        if (!out || format != FormatX8R8G8B8 || index != 0) return ResultInvalidCall;
        return currentDisplayMode(out);
    }

    Result currentDisplayMode(DisplayMode* out) override {
        if (!out) return ResultInvalidCall;
        int w = 0, h = 0;
        emscripten_get_canvas_element_size(selector_.c_str(), &w, &h);
        *out = DisplayMode{uint32_t(w), uint32_t(h), 60, FormatX8R8G8B8};
        return ResultOk;
    }

    Result checkMultisampleType(DeviceType, Format, bool, MultisampleType type,
                                uint32_t* qualityLevels) override {
        bool supported = type == MultisampleNone || (type >= Multisample2 && int(type) <= maxSamples_);
        if (qualityLevels) *qualityLevels = supported ? 1 : 0;
        return supported ? ResultOk : ResultNotAvailable;
    }

    Result deviceCaps(DeviceType, DeviceCaps* out) override {
        if (!out) return ResultInvalidCall;
        out->devCaps = DevCapHwTransformAndLight;
        return ResultOk;
    }

    // The canvas is the window: the page lays it out.
    Result createWindow(const char*, int32_t, int32_t, uint32_t, uint32_t) override { return ResultOk; }
    Result showCursor(bool) override { return ResultOk; }

    Result createDevice(DeviceType, uint32_t, const PresentParameters& params, Device** out) override {
        if (!out) return ResultInvalidCall;
        *out = nullptr;
        if (params.backBufferWidth == 0 || params.backBufferHeight == 0) return ResultInvalidCall;
        auto context = std::make_unique<CanvasContext>(selector_, handle_);
        if (!context->makeCurrent()) {
            lastError_ = "the WebGL2 context could not be made current";
            return ResultNotAvailable;
        }
        *out = new gl::GlDevice(this, std::move(context), params);
        return ResultOk;
    }

    std::string lastError() const override { return lastError_; }

  private:
    std::string selector_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle_;
    int maxSamples_;
    std::string lastError_;
};

}  // namespace

Adapter* makeWebGlAdapter(const char* canvasSelector, std::string* error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = false;  // the back buffer is opaque, as the screen is
    attributes.depth =
        false;  // the device draws into its own surfaces and copies the picture onto the canvas
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.preserveDrawingBuffer = true;  // a test may read the canvas after the frame was shown
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = emscripten_webgl_create_context(canvasSelector, &attributes);
    if (handle <= 0) {
        if (error) *error = "this browser offers no WebGL2";
        return nullptr;
    }
    emscripten_webgl_make_context_current(handle);
    GLint samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    return new WebGlAdapter(canvasSelector, handle, samples);
}

}  // namespace platform::device
