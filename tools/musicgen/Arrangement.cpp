// Lays patterns out across their sections and evaluates the ramps.
#include "tools/musicgen/Arrangement.h"

#include <algorithm>

namespace musicgen {

std::vector<Event> arrange(const Score& score) {
    std::vector<Event> events;
    uint32_t seed = 1;
    for (size_t si = 0; si < score.sections.size(); ++si) {
        const Section& section = score.sections[si];
        const int sectionBar = score.firstBarOf(int(si));
        for (const Play& play : section.plays) {
            const Pattern& pattern = score.patterns[play.pattern];
            // A note is cut at the end of the play's last bar, so no note sounds past its play.
            const int endStep = (sectionBar + play.lastBar + 1) * kStepsPerBar;
            for (int bar = play.firstBar; bar <= play.lastBar; ++bar) {
                // A two-bar pattern played over bars 3 to 6 gives pattern bars 0, 1, 0, 1.
                const int patternBar = (bar - play.firstBar) % pattern.bars;
                for (const Note& n : pattern.notes) {
                    if (n.step / kStepsPerBar != patternBar) continue;
                    int step = (sectionBar + bar) * kStepsPerBar + n.step % kStepsPerBar;
                    int end = std::min(step + n.length, endStep);
                    Event e;
                    e.frame = score.frameAtBeat(double(step) / kStepsPerBeat);
                    e.instrument = n.instrument;
                    e.note.pitch = n.pitch;
                    e.note.velocity = n.velocity;
                    e.note.gate = score.frameAtBeat(double(end) / kStepsPerBeat) - e.frame;
                    // A running count times a fixed odd constant gives each note its own seed, the
                    // same on every run.
                    e.note.seed = seed++ * 2654435761u;
                    events.push_back(e);
                }
            }
        }
    }
    // A stable sort keeps score order among notes on the same frame.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return events;
}

int sectionAt(const Score& score, long long frame) {
    int bar = 0;
    for (size_t i = 0; i < score.sections.size(); ++i) {
        bar += score.sections[i].bars;
        // With sections of 4 and 8 bars, any frame before bar 4's frame belongs to section 0.
        if (frame < score.frameAtBeat(double(bar) * kBeatsPerBar)) return int(i);
    }
    return int(score.sections.size()) - 1;
}

Settings settingsAt(const Score& score, int instrument, long long frame) {
    Settings s = score.instruments[instrument].settings;
    const int si = sectionAt(score, frame);
    const Section& section = score.sections[si];
    const double beats = double(frame) * score.tempo / 60.0 / kSampleRate;
    const double bar = beats / kBeatsPerBar - score.firstBarOf(si);
    for (const Ramp& r : section.ramps) {
        if (r.instrument != instrument || bar < r.firstBar) continue;
        // t runs from 0 to 1 across the ramp's bars, last bar included: for bars 2 to 5, bar 4
        // gives 2 / 4 = 0.5. After the ramp it holds at 1.
        double t = std::min(1.0, (bar - r.firstBar) / double(r.lastBar + 1 - r.firstBar));
        s.*r.field = r.from + (r.to - r.from) * t;
    }
    return s;
}

}  // namespace musicgen
