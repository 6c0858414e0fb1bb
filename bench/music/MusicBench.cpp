// How fast the show's score renders: seconds of music per second of work, per section and mastered.
#include <benchmark/benchmark.h>

#include "tools/musicgen/Master.h"
#include "tools/musicgen/Renderer.h"
#include "tools/musicgen/ScoreParser.h"

namespace musicgen {
namespace {

const Score& showScore() {
    static const Score score = loadScore(std::string(SHOW_DATA_DIR) + "/music/orvel.score");
    return score;
}

// Four bars from the start of a section; the counter gives seconds of music rendered per second.
void renderSection(benchmark::State& state) {
    const Score& score = showScore();
    Excerpt excerpt;
    excerpt.firstBar = score.firstBarOf(int(state.range(0)));
    excerpt.bars = 4;
    double seconds = 0.0;
    for (auto _ : state) {
        Audio audio = render(score, excerpt);
        seconds += double(audio.frames()) / kSampleRate;
        benchmark::DoNotOptimize(audio.left.data());
    }
    state.SetLabel(score.sections[state.range(0)].name);
    state.counters["music_seconds"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(renderSection)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

void masterFourBars(benchmark::State& state) {
    const Score& score = showScore();
    Excerpt excerpt;
    excerpt.firstBar = score.firstBarOf(5);
    excerpt.bars = 4;
    const Audio mix = render(score, excerpt);
    for (auto _ : state) {
        Audio audio = mix;
        benchmark::DoNotOptimize(master(audio, score));
    }
}
BENCHMARK(masterFourBars)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace musicgen
