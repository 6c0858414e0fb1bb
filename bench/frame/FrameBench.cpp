// Frame-time harness on the headless OpenGL back end: the frame's post-processing per filter value, with
// and without reading the picture back (as capture does), then each scene with the plain filter, with the
// show's data and the heap allocations each frame makes. Prints milliseconds per frame.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/common/CountingAllocator.h"
#include "core/DisplaySettings.h"
#include "gfx/DeviceGlobals.h"
#include "gfx/GraphicsDevice.h"
#include "math/Camera.h"
#include "platform/device/gl/GlAdapter.h"
#include "post/FilterPasses.h"
#include "post/FilterSetup.h"
#include "scenes/AssetManifest.h"
#include "scenes/GooglyScene.h"
#include "scenes/ParticleScene.h"
#include "scenes/PointSprites.h"
#include "scenes/SphereScene.h"
#include "scenes/TerrainScene.h"
#include "scenes/WaveScene.h"

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds per frame over `frames` frames of one filter value; the GPU is drained at the end by a
// read-back, so queued work is counted.
double timeFrames(int filter, int frames, bool readBack) {
    platform::device::Pixels pixels;
    auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        post::ClearSceneTarget(0.0f);
        post::RunFilter(filter, 1.0f, 0.5f);
        gfx::device->present();
        if (readBack) gfx::device->readPixels(nullptr, &pixels);
    }
    if (!readBack) gfx::device->readPixels(nullptr, &pixels);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
}

// One frame of a scene at a time in seconds, with the camera tracks' values of a typical shot (the polar
// camera: radius 150, height 30, angle 0.5 rad, looking at the origin).
void drawScene(int part, float time) {
    math::camera.set(150.0f, 30.0f, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f);
    switch (part) {
        case 1:
            scenes::WaveScene(time, 0.0f, 10.0f, 10.0f, 1, 1.0f, 0.4f, 0.01f, 50.0f, 110.0f, true);
            break;
        case 2:
            scenes::TerrainScene(time, 12.0f);
            break;
        case 3:
            scenes::ParticleScene(time, 0.0f, 0.5f, 0.0f);
            break;
        case 4:
            scenes::GooglyScene(time);
            break;
        case 5:
            scenes::SphereScene(time);
            break;
    }
    post::RunFilter(0, 1.0f, 0.5f);
    gfx::device->present();
}

struct SceneTiming {
    double milliseconds;
    double allocationsPerFrame;
};

SceneTiming timeScene(int part, int frames) {
    platform::device::Pixels pixels;
    long before = bench::heapAllocations();
    auto start = Clock::now();
    for (int i = 0; i < frames; ++i) drawScene(part, 10.0f + i / 60.0f);
    long allocated = bench::heapAllocations() - before;
    gfx::device->readPixels(nullptr, &pixels);
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
    return {ms, double(allocated) / frames};
}

}  // namespace

int main(int argc, char** argv) {
    unsigned width = 1280, height = 720;
    int frames = 60;
    if (argc > 1 && std::sscanf(argv[1], "%ux%u", &width, &height) != 2) {
        std::fprintf(stderr, "usage: frame_bench [WIDTHxHEIGHT] [FRAMES]\n");
        return 2;
    }
    if (argc > 2) frames = std::max(1, std::atoi(argv[2]));
    if (chdir(SHOW_DATA_DIR) != 0) {
        std::fprintf(stderr, "frame_bench: no data folder at %s\n", SHOW_DATA_DIR);
        return 1;
    }

    core::DisplaySettings.screenWidth = width;
    core::DisplaySettings.screenHeight = height;
    core::DisplaySettings.refreshRate = 60;
    core::DisplaySettings.aspect = core::aspect16by9;
    computeRenderSize(core::DisplaySettings);

    gfx::GraphicsDevice graphics([](std::string* error) {
        return platform::device::makeGlAdapter(platform::device::GlSurfaceKind::Headless, error);
    });
    if (!graphics.createWindowAndDevice()) return 1;
    post::InitFilters();

    std::printf("frame time at %ux%u, %d frames each (headless, llvmpipe or the local GL driver)\n", width,
                height, frames);
    std::printf("filter  ms/frame  frames/s  ms/frame with read-back  frames/s\n");
    for (int filter = 0; filter <= 6; ++filter) {
        timeFrames(filter, 3, false);  // warm up: programs and targets touched once
        double plain = timeFrames(filter, frames, false);
        double captured = timeFrames(filter, frames, true);
        std::printf("%6d  %8.2f  %8.1f  %23.2f  %8.1f\n", filter, plain, 1000.0 / plain, captured,
                    1000.0 / captured);
    }

    scenes::LoadAssets();
    std::printf("\nscene (filter 0)  ms/frame  frames/s  heap allocations/frame\n");
    for (int part = 1; part <= 5; ++part) {
        timeScene(part, 3);
        SceneTiming t = timeScene(part, frames);
        std::printf("%16d  %8.2f  %8.1f  %22.1f\n", part, t.milliseconds, 1000.0 / t.milliseconds,
                    t.allocationsPerFrame);
    }
    scenes::SceneParticles.release();
    post::ReleaseFilters();
    graphics.release();
    return 0;
}
