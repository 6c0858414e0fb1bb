// Prints the machine's limits (bench/limits/Limits.h) at a size: the floor every scene and filter is
// measured against.
#include <cstdio>
#include <string>

#include "bench/limits/Limits.h"
#include "core/DisplaySettings.h"
#include "gfx/DeviceGlobals.h"
#include "gfx/GraphicsDevice.h"
#include "platform/device/gl/GlAdapter.h"

int main(int argc, char** argv) {
    unsigned width = 1280, height = 720;
    // The size argument must parse as two numbers joined by "x", such as "1920x1080"; other text
    // prints the usage and exits with 2, and with no argument 1280x720 is kept.
    if (argc > 1 && std::sscanf(argv[1], "%ux%u", &width, &height) != 2) {
        std::fprintf(stderr, "usage: limit_bench [WIDTHxHEIGHT]\n");
        return 2;
    }
    core::DisplaySettings.screenWidth = width;
    core::DisplaySettings.screenHeight = height;
    core::DisplaySettings.aspect = core::aspect16by9;
    // Runs only after the screen size and aspect are set, so the render size is worked out from
    // them.
    core::computeRenderSize(core::DisplaySettings);
    gfx::GraphicsDevice graphics([](std::string* error) {
        return platform::device::makeGlAdapter(platform::device::GlSurfaceKind::Headless, error);
    });
    if (!graphics.createWindowAndDevice()) return 1;
    // Every pass is timed over its repeats, and each figure is the median.
    bench::Limits l = bench::measureLimits(*gfx::device, width, height);
    std::printf("machine limits at %ux%u, ms per pass: GPU (the read-back: wall) and CPU of all threads\n",
                width, height);
    for (int i = 0; i < bench::kLimitRowCount; ++i) {
        const bench::LimitRow& row = bench::kLimitRows[i];
        // One member pointer reads the same field from both the GPU set and the CPU set, so each
        // table row prints two columns.
        std::printf("  %-52s %7.2f %7.2f\n", row.name, l.gpu.*row.field, l.work.*row.field);
    }
    std::printf("  (particles: quads of %u pixels)\n", l.particleSide);
    graphics.release();
    return 0;
}
