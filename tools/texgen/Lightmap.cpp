// The lightmap painter.
#include "tools/texgen/Lightmap.h"

#include <algorithm>
#include <cmath>

#include "tools/texgen/Noise.h"
#include "tools/texgen/Palette.h"
#include "tools/texgen/Ramp.h"
#include "tools/texgen/Sdf.h"

namespace texgen {

using namespace palette;

Canvas paintLightmap() {
    // Heat overhead, cyan at the horizon (0.56) and a wide band of teal below it, where the green
    // sphere is seen: its blend doubles the green beneath it, and teal has green to double.
    const Ramp dome{{0.0f, hex(0xFFF8E4)}, {0.08f, kGold},  {0.2f, kOrange},        {0.33f, kMagenta},
                    {0.45f, kPlum},        {0.52f, hex(0x3C5AB4)}, {0.57f, kCyan}, {0.66f, hex(0x11907F)},
                    {0.8f, hex(0x0A5A58)}, {0.94f, kDeepTeal},     {1.05f, hex(0x14204A)}};
    const float twoPi = 6.2831853f;
    Canvas canvas(512, 512);
    canvas.forEach([&](float u, float v, Color& pixel) {
        const float x = (u - 0.5f) * 2.0f, y = (v - 0.5f) * 2.0f;
        const float r = std::sqrt(x * x + y * y), around = std::atan2(y, x) / twoPi + 0.5f;
        // Rays: noise round the circle, repeating once round so that there is no seam.
        const float rays = fractalNoise(around * 24.0f, 0.5f, 3, 5, 24);
        const float rayWeight = std::max(0.0f, 1.0f - r / 0.55f) * (1.0f - std::exp(-r * 30.0f));
        // Streaks of cloud round the dome, thickest between the sun and the horizon.
        const float cloud = fractalNoise(around * 32.0f, r * 10.0f, 4, 9, 32);
        const float cloudWeight = std::exp(-std::pow((r - 0.4f) / 0.18f, 2.0f));
        float t = r + 0.02f * (cloud - 0.5f);
        Color c = dome.smooth(t, 0.03f);
        c = shade(c, 1.0f + 0.5f * (rays - 0.45f) * rayWeight + 0.25f * (cloud - 0.5f) * cloudWeight);
        // The dome's frame: rings of latitude and ribs from the zenith, glowing pale gold, so that
        // the sky reads as a dome and shows how it turns. A texel is 2 / 512 of the radius.
        const float texel = 2.0f / 512.0f;
        const float ring = std::fabs(std::fmod(r + 0.035f, 0.07f) - 0.035f) - 0.6f * texel;
        const float rib = std::fabs(std::fmod(around * 24.0f + 0.5f, 1.0f) - 0.5f) * twoPi / 24.0f * r -
                          0.6f * texel;
        const float frame = std::max(sdf::coverage(ring / texel, 1.5f), sdf::coverage(rib / texel, 1.5f)) *
                            std::clamp((r - 0.08f) / 0.1f, 0.0f, 1.0f);
        c = mix(c, mix(kGold, hex(0xFFF8E4), 0.5f), 0.4f * frame);
        pixel = withAlpha(c, 1.0f);
    });
    return canvas;
}

}  // namespace texgen
