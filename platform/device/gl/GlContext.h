// The platform side of the GL back end: a current OpenGL 4.5 core context, with or without a window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/Adapter.h"
#include "platform/device/Types.h"

namespace platform::device::gl {

// Context creation stays here, out of the device: the device only draws into whatever is current.
class GlContext {
  public:
    virtual ~GlContext() = default;
    virtual bool makeCurrent() = 0;
    // A window to present into; a headless context has none.
    virtual bool hasWindow() const = 0;
    virtual void drawableSize(uint32_t* width, uint32_t* height) const = 0;
    virtual void swapBuffers() = 0;
    // 1 waits for vertical blank, 0 does not.
    virtual void setSwapInterval(int interval) = 0;
};

// A context on Mesa's surfaceless EGL platform: no window, no display needed.
std::unique_ptr<GlContext> createSurfacelessContext(std::string* error);

// The program's window (SDL2). Made before the device; the device's context lives on it.
class Window {
  public:
    virtual ~Window() = default;
    virtual void showCursor(bool show) = 0;
    // Goes full screen in the display mode closest to width x height, or stays a window.
    virtual bool setFullScreen(bool fullScreen, uint32_t width, uint32_t height, std::string* error) = 0;
    virtual std::unique_ptr<GlContext> createContext(std::string* error) = 0;
};

// Starts SDL's video; fails with a sentence when there is no display.
bool startVideo(std::string* error);
void stopVideo();
// Display modes of display 0 with 24-bit colour, in SDL's order, and the desktop mode.
std::vector<DisplayMode> displayModes();
bool desktopMode(DisplayMode* out);
std::unique_ptr<Window> createWindow(const char* title, int32_t x, int32_t y, uint32_t width, uint32_t height,
                                     std::string* error);

}  // namespace platform::device::gl
