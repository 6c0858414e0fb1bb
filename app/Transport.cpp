// Keys to timer moves.
#include "app/Transport.h"

#include "sync/Seek.h"

namespace app {

using namespace platform::window;

Transport::Transport(show::sync::BassTimer& timer, std::vector<Section> sections)
    : timer_(timer), sections_(std::move(sections)) {}

bool Transport::onKey(const InputEvent& event) {
    if (event.kind != InputEvent::KeyDown) return false;
    const float row = timer_.getRow();
    switch (event.key) {
        case keySpace:
            if (event.repeat) return true;  // holding Space must not flicker between the two
            paused_ ? timer_.play() : timer_.pause();
            paused_ = !paused_;
            return true;
        case keyLeft:
            seek(row - rowsPerBar);
            return true;
        case keyRight:
            seek(row + rowsPerBar);
            return true;
        case keyPageUp:
            // Within a bar of a section's start, Page Up goes on to the section before.
            seek(previousSectionRow(sections_, row, rowsPerBar));
            return true;
        case keyPageDown:
            seek(nextSectionRow(sections_, row));
            return true;
        case keyHome:
            seek(0.0f);
            return true;
        default:
            return false;
    }
}

void Transport::seek(float row) {
    // The frame loop ends the show 0.05 s before the music's end; stay clear of that.
    const float lastRow = (timer_.lengthSeconds() - 0.1f) * timer_.rowsPerSecond();
    if (row >= lastRow) return;
    show::sync::seekToRow(timer_, row);
}

}  // namespace app
