// Fuzz target for the music score: any text as a score; an accepted score has a length that can be
// counted in frames.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/musicgen/ScoreParser.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    musicgen::Score score;
    try {
        score = musicgen::parseScore(text, "fuzz.score");
    } catch (const musicgen::ScoreError& error) {
        check(std::string(error.what()).rfind("fuzz.score", 0) == 0);
        return 0;
    }
    check(score.totalBars() >= 0);
    check(score.totalFrames() >= 0);
    for (size_t i = 0; i < score.sections.size(); ++i) check(score.firstBarOf(static_cast<int>(i)) >= 0);
    return 0;
}
