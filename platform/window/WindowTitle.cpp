// The window title through SDL, found from the current GL context.
#include "platform/window/WindowTitle.h"

#include <SDL.h>

namespace platform::window {

void setWindowTitle(const std::string& title) {
    // The show's one window is the one its context is current on; no window, no title.
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) SDL_SetWindowTitle(window, title.c_str());
}

}  // namespace platform::window
