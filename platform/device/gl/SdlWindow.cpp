// The program's window and its GL context, through SDL2.
#include <SDL.h>

#include "platform/device/gl/GlContext.h"

namespace platform::device::gl {

namespace {

// Owns only the SDL GL context and deletes it on destruction. window_ is borrowed from the
// SdlWindow that created it, and that SdlWindow destroys the window, so a context must be
// destroyed before its window.
class SdlContext : public GlContext {
  public:
    SdlContext(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
    ~SdlContext() override { SDL_GL_DeleteContext(context_); }
    bool makeCurrent() override { return SDL_GL_MakeCurrent(window_, context_) == 0; }
    bool hasWindow() const override { return true; }
    // Asks SDL for the drawable size in pixels, which can be larger than the window size in screen
    // units on high-density displays. Both outputs stay 0 if SDL writes nothing.
    void drawableSize(uint32_t* width, uint32_t* height) const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        *width = static_cast<uint32_t>(w);
        *height = static_cast<uint32_t>(h);
    }
    void swapBuffers() override { SDL_GL_SwapWindow(window_); }
    // SDL applies the interval to the context current on the calling thread, so makeCurrent must
    // have succeeded first.
    void setSwapInterval(int interval) override { SDL_GL_SetSwapInterval(interval); }

  private:
    SDL_Window* window_;
    SDL_GLContext context_;
};

class SdlWindow : public Window {
  public:
    explicit SdlWindow(SDL_Window* window) : window_(window) {}
    ~SdlWindow() override { SDL_DestroyWindow(window_); }

    void showCursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

    // Leaving full screen returns SDL's verdict without writing error. Entering it picks the mode
    // on display 0 closest to the requested size, sets that mode for the window, then switches to
    // exclusive full screen.
    bool setFullScreen(bool fullScreen, uint32_t width, uint32_t height, std::string* error) override {
        if (!fullScreen) return SDL_SetWindowFullscreen(window_, 0) == 0;
        // Zero-initialised so only width and height constrain the search for the closest mode.
        SDL_DisplayMode wanted = {};
        wanted.w = static_cast<int>(width);
        wanted.h = static_cast<int>(height);
        SDL_DisplayMode closest;
        // The three steps run in order and stop at the first failure, so SDL_GetError describes
        // the step that failed.
        if (!SDL_GetClosestDisplayMode(0, &wanted, &closest) ||
            SDL_SetWindowDisplayMode(window_, &closest) != 0 ||
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0) {
            *error = std::string("could not go full screen: ") + SDL_GetError();
            return false;
        }
        return true;
    }

    // The context takes the version, profile and buffer attributes set in createWindow. The
    // SdlContext receives the window pointer but not its ownership.
    std::unique_ptr<GlContext> createContext(std::string* error) override {
        SDL_GLContext context = SDL_GL_CreateContext(window_);
        if (!context) {
            *error = std::string("could not create an OpenGL 4.5 core context: ") + SDL_GetError();
            return nullptr;
        }
        return std::make_unique<SdlContext>(window_, context);
    }

  private:
    SDL_Window* window_;
};

// Only direct-colour modes of 24 bits per pixel pass; paletted formats are rejected.
bool is24BitColour(Uint32 format) {
    return SDL_BITSPERPIXEL(format) == 24 && !SDL_ISPIXELFORMAT_INDEXED(format);
}

}  // namespace

// Returns true only with a usable video driver. After a rejected driver the subsystem is shut down
// again, so stopVideo is owed only after a true result.
bool startVideo(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing; that is no window for the viewer.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // A null driver name was mapped to an empty string above and passes this check.
    if (driver == "offscreen" || driver == "dummy") {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        *error = "no display to open a window on (SDL found only its " + driver + " video driver)";
        return false;
    }
    return true;
}

void stopVideo() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Lists display 0's 24-bit direct-colour modes, each reported as X8R8G8B8 whatever SDL's channel
// order. A negative count from SDL leaves the list empty, and modes SDL fails to return are
// skipped.
std::vector<DisplayMode> displayModes() {
    std::vector<DisplayMode> modes;
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0 || !is24BitColour(mode.format)) continue;
        modes.push_back({static_cast<uint32_t>(mode.w), static_cast<uint32_t>(mode.h),
                         static_cast<uint32_t>(mode.refresh_rate), FormatX8R8G8B8});
    }
    return modes;
}

bool desktopMode(DisplayMode* out) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
    *out = {static_cast<uint32_t>(mode.w), static_cast<uint32_t>(mode.h),
            static_cast<uint32_t>(mode.refresh_rate), FormatX8R8G8B8};
    return true;
}

// Returns a borderless, shown window at x, y. The GL attributes must be set before
// SDL_CreateWindow because SDL picks the window's pixel format when the window is created.
std::unique_ptr<Window> createWindow(const char* title, int32_t x, int32_t y, uint32_t width, uint32_t height,
                                     std::string* error) {
    // Requests an OpenGL 4.5 core, double-buffered context for the later createContext.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The default framebuffer only receives the finished picture; depth lives in our own surfaces.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);  // an alpha channel could make the window see-through
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow(title, x, y, static_cast<int>(width), static_cast<int>(height),
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
    if (!window) {
        *error = std::string("could not create the window: ") + SDL_GetError();
        return nullptr;
    }
    return std::make_unique<SdlWindow>(window);
}

}  // namespace platform::device::gl
