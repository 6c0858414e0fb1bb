// Note onsets of chosen instruments as rows.
#include "tools/musicgen/OnsetTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/text/CNumbers.h"
#include "tools/musicgen/Arrangement.h"
#include "tools/musicgen/SectionTable.h"

namespace musicgen {

// Names are resolved to indices before `out` is cleared, so an unknown name fails with `out`
// untouched; a name listed twice only repeats an index and adds no extra lines.
bool onsetTable(const Score& score, const std::vector<std::string>& instruments, std::string* out,
                std::string* error) {
    std::vector<int> chosen;
    for (const std::string& name : instruments) {
        auto it = std::find_if(score.instruments.begin(), score.instruments.end(),
                               [&](const Instrument& i) { return i.name == name; });
        if (it == score.instruments.end()) {
            *error = "the score has no instrument '" + name + "'";
            return false;
        }
        chosen.push_back(int(it - score.instruments.begin()));
    }
    out->clear();
    for (const Event& e : arrange(score)) {
        if (std::find(chosen.begin(), chosen.end(), e.instrument) == chosen.end()) continue;
        // Frames sit on the absolute step grid, so the beat comes back exact to well below a row.
        const double beat = double(e.frame) * score.tempo / 60.0 / kSampleRate;
        // Rounding to hundredths of a row hides the tiny error left by rounding the frame.
        const double row = std::round(beat * kRowsPerBeat * 100.0) / 100.0;
        // Bars count from 0, and the epsilon keeps a beat that comes out just under a bar line,
        // such as 7.9999999999 for 8, in bar 2. A beat of 5.5 gives bar 1 and beat 2.50.
        const int bar = int(std::floor(beat / kBeatsPerBar + 1e-9));
        char line[160];
        // %g prints whole rows without a fraction, so row 15 reads "15".
        platform::text::snprintfC(line, sizeof line, "%g %s %.2f  # %s, bar %d beat %.2f\n", row,
                                  score.instruments[e.instrument].name.c_str(), e.note.velocity,
                                  score.sections[sectionAt(score, e.frame)].name.c_str(), bar,
                                  beat - bar * kBeatsPerBar + 1.0);
        *out += line;
    }
    return true;
}

}  // namespace musicgen
