// SDL's event queue mapped onto the frame loop's events.
#include "platform/window/Events.h"

#include <SDL.h>

namespace platform::window {

// The build stops here if SDL's key codes differ from the constants in Events.h, so poll can copy
// keysym.sym straight into InputEvent::key and the frame loop compares it against keyEscape and
// the live-mode keys.
static_assert(SDLK_ESCAPE == keyEscape, "Escape keeps the key code the frame loop tests for");
static_assert(SDLK_SPACE == keySpace && SDLK_RIGHT == keyRight && SDLK_LEFT == keyLeft &&
                  SDLK_PAGEUP == keyPageUp && SDLK_PAGEDOWN == keyPageDown && SDLK_HOME == keyHome,
              "the live mode's keys are SDL's key codes");

SdlEventSource::SdlEventSource() {
    // A failed init leaves started_ false, so poll always reports an empty queue and the
    // destructor does not quit a subsystem it never started.
    started_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
}

SdlEventSource::~SdlEventSource() {
    if (started_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

bool SdlEventSource::poll(InputEvent* event) {
    SDL_Event e;
    if (!started_ || !SDL_PollEvent(&e)) return false;
    *event = InputEvent{};
    // The event was reset to InputEvent{} just above, so any type not listed comes back as Other
    // with key 0; poll still returns true because more events may be waiting.
    switch (e.type) {
        case SDL_QUIT:
            event->kind = InputEvent::Quit;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            event->kind = e.type == SDL_KEYDOWN ? InputEvent::KeyDown : InputEvent::KeyUp;
            event->key = e.key.keysym.sym;
            event->repeat = e.key.repeat != 0;
            break;
        default:
            break;
    }
    return true;
}

}  // namespace platform::window
