// DOM keys to the program's key codes.
#include "platform/window/PageEvents.h"

#include <emscripten/html5.h>

#include <cstring>

namespace platform::window {

namespace {

// An exact, case-sensitive match against seven names: "ArrowLeft" gives keyLeft, while "a" or
// "arrowleft" fall through to 0. Push treats 0 as a key the show does not use, and no listed code
// is 0.
int keyCode(const char* domKey) {
    const struct {
        const char* dom;
        int code;
    } keys[] = {{" ", keySpace},       {"ArrowLeft", keyLeft},    {"ArrowRight", keyRight},
                {"PageUp", keyPageUp}, {"PageDown", keyPageDown}, {"Home", keyHome},
                {"Escape", keyEscape}};
    for (const auto& key : keys)
        if (std::strcmp(domKey, key.dom) == 0) return key.code;
    return 0;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* self) {
    // A key the show takes is not also the page's (Space would scroll, Home jump).
    return static_cast<PageEventSource*>(self)->push(event->key, type == EMSCRIPTEN_EVENT_KEYDOWN,
                                                     event->repeat);
}

}  // namespace

PageEventSource::PageEventSource() {
    // `this` is the user data that onKey casts back, so the destructor has to unregister before
    // the object goes away.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onKey);
}

PageEventSource::~PageEventSource() {
    // Null callbacks remove both handlers, so no later key event reaches a destroyed source.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
}

// Runs inside the browser's key callback; its result becomes onKey's return value.
bool PageEventSource::push(const char* domKey, bool down, bool repeat) {
    int code = keyCode(domKey);
    if (code == 0) return false;
    InputEvent event;
    event.kind = down ? InputEvent::KeyDown : InputEvent::KeyUp;
    event.key = code;
    event.repeat = repeat;
    queue_.push_back(event);
    return true;
}

bool PageEventSource::poll(InputEvent* event) {
    // Events come out in the order the browser delivered them; an empty deque ends the frame's
    // drain.
    if (queue_.empty()) return false;
    *event = queue_.front();
    queue_.pop_front();
    return true;
}

}  // namespace platform::window
