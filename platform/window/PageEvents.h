// The page's keys as the frame loop reads them.
#pragma once

#include <deque>

#include "platform/window/Events.h"

namespace platform::window {

// Key presses on the page, queued by the browser's key callbacks and drained once per frame, with the
// live mode's keys (Space, the arrows, Page Up/Down, Home, Escape) under the program's key codes.
class PageEventSource : public EventSource {
  public:
    PageEventSource();
    ~PageEventSource() override;
    bool poll(InputEvent* event) override;

    // Queues a key from the browser's KeyboardEvent.key; keys the show does not use are dropped. True
    // when the key was one of the show's.
    bool push(const char* domKey, bool down, bool repeat);

  private:
    std::deque<InputEvent> queue_;
};

}  // namespace platform::window
