// The scenes' CPU work per frame, without a device: the terrain rebuild, the 4,000 particles written from
// time, their expansion into quads, and a frame's track evaluation. Also counts heap allocations per
// iteration (the "allocs/frame" counter), which must stay 0.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "bench/common/CountingAllocator.h"
#include "scenes/ParticleScene.h"
#include "scenes/PointSprites.h"
#include "scenes/Terrain.h"
#include "sync/Track.h"

namespace {

// Host memory standing in for the dynamic vertex buffer.
class MemoryVertexBuffer : public platform::device::VertexBuffer {
  public:
    explicit MemoryVertexBuffer(uint32_t length) : bytes_(length) {}
    uint32_t length() const override { return static_cast<uint32_t>(bytes_.size()); }
    platform::device::Result lock(uint32_t, uint32_t, void** data, uint32_t) override {
        *data = bytes_.data();
        return platform::device::ResultOk;
    }
    platform::device::Result unlock() override { return platform::device::ResultOk; }

  private:
    std::vector<uint8_t> bytes_;
};

// A 50 x 50 grid laid out as the terrain's: vertex (r, c) at r x 50 + c, two triangles a cell.
void makeTerrainGrid(resources::Mesh& grid) {
    for (int r = 0; r < 50; ++r)
        for (int c = 0; c < 50; ++c)
            grid.workingVertices.push_back({{float(c) - 25.0f, float(r) - 25.0f, 1.0f}, {0, 0, 1}, {0, 0}});
    for (int r = 0; r + 1 < 50; ++r)
        for (int c = 0; c + 1 < 50; ++c) {
            uint16_t b = uint16_t(r * 50 + c);
            for (uint16_t i :
                 {b, uint16_t(b + 1), uint16_t(b + 50), uint16_t(b + 51), uint16_t(b + 50), uint16_t(b + 1)})
                grid.indices.push_back(i);
        }
    grid.vertexCount = 2500;
    grid.stride = 32;
    grid.triangleCount = uint32_t(grid.indices.size() / 3);
}

void reportAllocations(benchmark::State& state, long before) {
    state.counters["allocs/frame"] =
        benchmark::Counter(double(bench::heapAllocations() - before) / double(state.iterations()));
}

void BM_TerrainRebuild(benchmark::State& state) {
    resources::Mesh grid;
    makeTerrainGrid(grid);
    float time = 0.0f;
    long before = bench::heapAllocations();
    for (auto _ : state) {
        scenes::UpdateTerrain(grid, time, 12.0f, 0);
        benchmark::DoNotOptimize(grid.workingVertices.data());
        time += 1.0f / 60.0f;
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_TerrainRebuild);

scenes::PointSprites& particlesInMemory() {
    static scenes::PointSprites sprites;
    if (!sprites.vertexBuffer) {
        sprites.particleCount = 4000;
        sprites.particles.assign(4000, scenes::Particle{});
        sprites.vertexBuffer = new MemoryVertexBuffer(4000 * 128);
    }
    return sprites;
}

void BM_ParticleUpdate(benchmark::State& state) {
    scenes::PointSprites& sprites = particlesInMemory();
    float time = 0.0f;
    long before = bench::heapAllocations();
    for (auto _ : state) {
        scenes::PlaceParticles(sprites, time * 3.0f);
        benchmark::DoNotOptimize(sprites.particles.data());
        time += 1.0f / 60.0f;
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_ParticleUpdate);

void BM_ParticleFill(benchmark::State& state) {
    scenes::PointSprites& sprites = particlesInMemory();
    scenes::PlaceParticles(sprites, 1.0f);
    long before = bench::heapAllocations();
    for (auto _ : state) sprites.fill();
    reportAllocations(state, before);
}
BENCHMARK(BM_ParticleFill);

// The particle scene's whole CPU work: update, then expansion.
void BM_ParticleUpdateAndFill(benchmark::State& state) {
    scenes::PointSprites& sprites = particlesInMemory();
    float time = 0.0f;
    long before = bench::heapAllocations();
    for (auto _ : state) {
        scenes::PlaceParticles(sprites, time * 3.0f);
        sprites.fill();
        time += 1.0f / 60.0f;
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_ParticleUpdateAndFill);

// The 23 track values a frame evaluates, on tracks of a show's length (a key every beat).
void BM_FrameTrackEvaluation(benchmark::State& state) {
    std::vector<show::sync::Track> tracks(23);
    for (auto& track : tracks)
        for (uint32_t row = 0; row < 2240; row += 5) track.setKey(row, {float(row % 7), show::sync::Cosine});
    float row = 0.0f;
    long before = bench::heapAllocations();
    for (auto _ : state) {
        float sum = 0.0f;
        for (const auto& track : tracks) sum += track.getValue(row);
        benchmark::DoNotOptimize(sum);
        row += 0.2125f;
        if (row > 2240.0f) row = 0.0f;
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_FrameTrackEvaluation);

}  // namespace

BENCHMARK_MAIN();
