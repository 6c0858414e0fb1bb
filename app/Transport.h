// The author's keys in the live mode: pause and resume, seek by bar and by section, back to the start.
#pragma once

#include <vector>

#include "app/Sections.h"
#include "platform/window/Events.h"
#include "sync/BassTimer.h"

namespace app {

constexpr int rowsPerBeat = 5;
constexpr float rowsPerBar = 4.0f * rowsPerBeat;  // 4 beats to the bar

class Transport {
  public:
    // `sections` may be empty: the section keys then do nothing.
    Transport(show::sync::BassTimer& timer, std::vector<Section> sections);

    // Acts on a key-down: Space pauses or resumes the music (and so the show's clock), Left and Right
    // move one bar, Page Up and Page Down to the previous and next section, Home to the start. True when
    // the key was one of these. Seeks keep the pause; one that would reach the music's end does nothing,
    // so that a key never ends the show.
    bool onKey(const platform::window::InputEvent& event);

    bool paused() const { return paused_; }
    const std::vector<Section>& sections() const { return sections_; }

  private:
    void seek(float row);

    show::sync::BassTimer& timer_;
    std::vector<Section> sections_;
    bool paused_ = false;
};

// Hands every event on to the loop after the transport has seen it.
class TransportEvents : public platform::window::EventSource {
  public:
    TransportEvents(platform::window::EventSource& inner, Transport& transport)
        : inner_(inner), transport_(transport) {}
    bool poll(platform::window::InputEvent* event) override {
        if (!inner_.poll(event)) return false;
        transport_.onKey(*event);
        return true;
    }

  private:
    platform::window::EventSource& inner_;
    Transport& transport_;
};

}  // namespace app
