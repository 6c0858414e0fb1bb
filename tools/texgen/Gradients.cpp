// The gradient painters. Each is dithered when written; the noise here only keeps them from looking flat.
#include "tools/texgen/Gradients.h"

#include <cmath>

#include "tools/texgen/Noise.h"
#include "tools/texgen/Palette.h"
#include "tools/texgen/Ramp.h"

namespace texgen {

using namespace palette;

Canvas paintHeatGradient() {
    // Along u, from night at the left to gold at the right.
    const Ramp heat{{0.0f, kNight}, {0.22f, kViolet}, {0.5f, kMagenta}, {0.75f, kOrange}, {1.0f, kGold}};
    Canvas canvas(512, 512);
    canvas.forEach([&](float u, float v, Color& pixel) {
        // 1 on the middle row, falling to 0.65 on the top and bottom rows.
        const float edge = 1.0f - 0.35f * std::pow(std::fabs(v - 0.5f) * 2.0f, 2.0f);
        // The noise moves the ramp by at most 0.02 either way, so the bands waver instead of
        // running straight.
        pixel = shade(heat.smooth(u + 0.04f * (fractalNoise(u * 3, v * 3, 3, 11) - 0.5f), 0.06f), edge);
    });
    return canvas;
}

Canvas paintCoolGradient() {
    const Ramp cool{{0.0f, kNight},        {0.3f, kViolet},    {0.52f, hex(0x23326E)}, {0.64f, kTeal},
                    {0.7f, hex(0x1E9FB8)}, {0.78f, kDeepTeal}, {0.9f, hex(0x1A0F38)},  {1.0f, kNight}};
    Canvas canvas(512, 512);
    canvas.forEach([&](float u, float v, Color& pixel) {
        // A slow swell across the width, so that the band of light is not a ruler line.
        const float swell =
            0.012f * std::sin(u * 6.2831853f) + 0.02f * (fractalNoise(u * 4, v * 2, 3, 23) - 0.5f);
        // At most 1.15 in the middle column, falling away towards the sides.
        const float glow = 1.0f + 0.15f * std::exp(-std::pow((u - 0.5f) * 2.2f, 2.0f));
        pixel = shade(cool.smooth(v + swell, 0.05f), glow);
    });
    return canvas;
}

Canvas paintWarmGradient() {
    const Ramp warm{{0.0f, kViolet},   {0.22f, hex(0x8A1A70)}, {0.34f, kMagenta},
                    {0.44f, kOrange},  {0.5f, kGold},          {0.56f, kOrange},
                    {0.66f, kMagenta}, {0.78f, hex(0x8A1A70)}, {1.0f, kViolet}};
    Canvas canvas(512, 512);
    canvas.forEach([&](float u, float v, Color& pixel) {
        // As with the cool gradient, a brightening at most 1.12 in the middle column, eased off
        // towards the sides.
        const float heat = 1.0f + 0.12f * std::exp(-std::pow((u - 0.5f) * 2.0f, 2.0f));
        pixel = shade(warm.smooth(v + 0.015f * (fractalNoise(u * 5, v * 2, 3, 37) - 0.5f), 0.04f), heat);
    });
    return canvas;
}

Canvas paintBlueFilter() {
    // The tint is 55% of the way from cyan to a deeper blue.
    const Color tint = mix(kCyan, hex(0x2050E0), 0.55f);
    Canvas canvas(256, 256);
    canvas.forEach([&](float u, float v, Color& pixel) {
        const float x = (u - 0.5f) * 2.0f, y = (v - 0.5f) * 2.0f;
        // 0 at the centre and 1 at the corners, where x² + y² reaches 2; the square makes the
        // alpha rise slowly near the middle.
        const float corner = std::min(1.0f, (x * x + y * y) / 2.0f);
        pixel = withAlpha(tint, 0.16f + 0.14f * corner * corner);
    });
    return canvas;
}

}  // namespace texgen
