// Cost of the per-draw math: key-track sampling, the transform builders and the camera's matrices.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "math/Camera.h"
#include "math/KeyTrack.h"
#include "math/Procedural.h"

namespace {

math::VectorKeyTrack vectorTrack(std::size_t count) {
    math::VectorKeyTrack track;
    for (std::size_t i = 0; i < count; ++i) track.keys.push_back({float(i), float(i) * 0.5f, -float(i)});
    return track;
}

math::QuaternionKeyTrack quaternionTrack(std::size_t count) {
    math::QuaternionKeyTrack track;
    for (std::size_t i = 0; i < count; ++i) track.keys.push_back({0.0f, (i % 2) ? 0.6f : 0.0f, 0.0f, 0.8f});
    return track;
}

void BM_VectorKeyTrackSample(benchmark::State& state) {
    const auto track = vectorTrack(static_cast<std::size_t>(state.range(0)));
    const float end = float(state.range(0)) / 10.0f;
    float time = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(track.sample(time));
        time = time < end ? time + 0.013f : 0.0f;
    }
}
BENCHMARK(BM_VectorKeyTrackSample)->Arg(2)->Arg(1000);

void BM_QuaternionKeyTrackSample(benchmark::State& state) {
    const auto track = quaternionTrack(static_cast<std::size_t>(state.range(0)));
    const float end = float(state.range(0)) / 10.0f;
    float time = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(track.sample(time));
        time = time < end ? time + 0.013f : 0.0f;
    }
}
BENCHMARK(BM_QuaternionKeyTrackSample)->Arg(2)->Arg(1000);

void BM_SampleTransform(benchmark::State& state) {
    const auto position = vectorTrack(20), scale = vectorTrack(20);
    const auto rotation = quaternionTrack(20);
    math::Matrix out;
    for (auto _ : state) {
        math::sampleTransform(out, position, scale, rotation, 0.77f);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_SampleTransform);

void BM_ComposeTransformTimesViewProjection(benchmark::State& state) {
    math::Camera camera;
    camera.set(0, 50, -300, 0, 0, 0, 1.0f);
    float t = 0.0f;
    math::Matrix world, viewProjection;
    for (auto _ : state) {
        math::composeTransformUniform(world, 0, 0, 0, t, 2 * t, 0.5f * t, 40);
        benchmark::DoNotOptimize(world * camera.viewProjection(viewProjection));
        t += 0.001f;
    }
}
BENCHMARK(BM_ComposeTransformTimesViewProjection);

void BM_IntegerNoise(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(math::integerNoise(n++));
}
BENCHMARK(BM_IntegerNoise);

}  // namespace
