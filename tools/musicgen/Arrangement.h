// The score laid out in time: every note as an event on its frame, and each setting's value at any frame.
#pragma once

#include <vector>

#include "tools/musicgen/Score.h"
#include "tools/musicgen/Sound.h"

namespace musicgen {

struct Event {
    long long frame = 0;
    int instrument = 0;
    NoteOn note;
};

// All notes of the score in time order; notes on the same frame keep the score's order.
std::vector<Event> arrange(const Score& score);

// The settings of an instrument at a frame: its own, changed by the ramps of the section playing then.
Settings settingsAt(const Score& score, int instrument, long long frame);

// The section playing at a frame (the last one past the end).
int sectionAt(const Score& score, long long frame);

}  // namespace musicgen
