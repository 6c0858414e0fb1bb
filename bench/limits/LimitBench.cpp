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
    if (argc > 1 && std::sscanf(argv[1], "%ux%u", &width, &height) != 2) {
        std::fprintf(stderr, "usage: limit_bench [WIDTHxHEIGHT]\n");
        return 2;
    }
    core::DisplaySettings.screenWidth = width;
    core::DisplaySettings.screenHeight = height;
    core::DisplaySettings.aspect = core::aspect16by9;
    core::computeRenderSize(core::DisplaySettings);
    gfx::GraphicsDevice graphics([](std::string* error) {
        return platform::device::makeGlAdapter(platform::device::GlSurfaceKind::Headless, error);
    });
    if (!graphics.createWindowAndDevice()) return 1;
    bench::Limits l = bench::measureLimits(*gfx::device, width, height);
    std::printf("machine limits at %ux%u, GPU ms per pass (read-back: wall ms)\n", width, height);
    std::printf(
        "flat fill %.2f  textured pass %.2f  blended pass %.2f  clear %.2f  copy %.2f  "
        "4x multisampled fill and resolve %.2f  read-back %.2f  %s particles of %u px %.2f\n",
        l.flatFill, l.texturedPass, l.blendedPass, l.clear, l.copy, l.multisampled, l.readBack, "4,000",
        l.particleSide, l.particles);
    graphics.release();
    return 0;
}
