// Cost of one Track::getValue on tracks of 10, 1,000 and 100,000 keys, at sequential and random rows.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "sync/Track.h"

namespace {

using namespace show;

// Keys every 4 rows, cycling through the four kinds, so every shape is evaluated.
sync::Track trackOf(int keys) {
    sync::Track track;
    for (int i = 0; i < keys; ++i)
        track.setKey(static_cast<uint32_t>(i) * 4, {static_cast<float>(i % 7), static_cast<int32_t>(i % 4)});
    return track;
}

// Times from a frame loop: 12.75 rows per second at 60 frames per second, wrapping at the end.
void sequentialRows(benchmark::State& state) {
    sync::Track track = trackOf(static_cast<int>(state.range(0)));
    const float end = static_cast<float>(state.range(0) * 4);
    float time = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(track.getValue(time));
        time += 12.75f / 60.0f;
        if (time >= end) time = 0.0f;
    }
    state.SetItemsProcessed(state.iterations());
}

// Times spread over the whole track, so each search starts cold.
void randomRows(benchmark::State& state) {
    sync::Track track = trackOf(static_cast<int>(state.range(0)));
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(0.0f, static_cast<float>(state.range(0) * 4));
    std::vector<float> times(4096);
    for (float& time : times) time = spread(random);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(track.getValue(times[next]));
        next = (next + 1) & (times.size() - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(sequentialRows)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(randomRows)->Arg(10)->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
