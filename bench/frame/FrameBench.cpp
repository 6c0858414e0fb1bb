// Frame-time harness: the frame's post-processing on the headless OpenGL back end, per filter value,
// with and without reading the picture back (as capture does). Prints milliseconds per frame.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/DisplaySettings.h"
#include "gfx/DeviceGlobals.h"
#include "gfx/GraphicsDevice.h"
#include "platform/device/gl/GlAdapter.h"
#include "post/FilterPasses.h"
#include "post/FilterSetup.h"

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
    post::ReleaseFilters();
    graphics.release();
    return 0;
}
