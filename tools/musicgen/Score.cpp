// Positions in the score: bars, beats and the frames they fall on.
#include "tools/musicgen/Score.h"

#include <cmath>

namespace musicgen {

int Score::totalBars() const {
    int bars = 0;
    for (const Section& s : sections) bars += s.bars;
    return bars;
}

int Score::firstBarOf(int section) const {
    int bar = 0;
    for (int i = 0; i < section; ++i) bar += sections[i].bars;
    return bar;
}

long long Score::frameAtBeat(double beat) const {
    return std::llround(beat * 60.0 / tempo * kSampleRate);
}

}  // namespace musicgen
