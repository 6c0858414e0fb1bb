// The box texture painters.
#include "tools/texgen/BoxTextures.h"

#include <cmath>

#include "tools/texgen/Palette.h"
#include "tools/texgen/PlacedText.h"
#include "tools/texgen/Ramp.h"
#include "tools/texgen/Sdf.h"

namespace texgen {

using namespace palette;
using sdf::coverage;
using sdf::Vec2;

namespace {

// Faces are 256 pixels square. kPixel is one pixel in 0..1 units, used as the antialiasing width
// for coverage.
constexpr int kSize = 256;
constexpr float kPixel = 1.0f / kSize;

// Distance inside the face's frame: negative within `inset` of the border.
float frame(Vec2 p, float inset) {
    // A square box of half-size 0.5 - inset, centred on the face. Negating it makes every point
    // outside that inner square, the band along the edge, negative.
    return -sdf::roundedBox(p, {0.5f, 0.5f}, {0.5f - inset, 0.5f - inset}, 0.0f);
}

}  // namespace

Canvas paintPanelBox() {
    Canvas canvas(kSize, kSize);
    canvas.forEach([&](float u, float v, Color& pixel) {
        const Vec2 p{u, v};
        // A vertical gradient from 35% violet at the top to 65% at the bottom.
        Color c = mix(kNight, kViolet, 0.35f + 0.3f * v);
        // Rivets in a 4 x 4 grid, lit from the top-left.
        const float gx = std::round(u * 4.0f - 0.5f) + 0.5f, gy = std::round(v * 4.0f - 0.5f) + 0.5f;
        const float rivet = sdf::circle(p, {gx / 4.0f, gy / 4.0f}, 0.03f);
        c = over(c, kPlum, coverage(rivet, kPixel));
        // A smaller circle offset up and left of the rivet's centre gives it its highlight.
        c = over(c, mix(kPlum, kGold, 0.5f),
                 coverage(sdf::circle(p, {gx / 4.0f - 0.008f, gy / 4.0f - 0.008f}, 0.01f), kPixel));
        // A wide magenta border, then a thinner night band drawn over its outer edge.
        c = over(c, kMagenta, coverage(frame(p, 0.07f), kPixel));
        c = over(c, kNight, coverage(frame(p, 0.015f), kPixel));
        pixel = c;
    });
    return canvas;
}

Canvas paintGridBox() {
    Canvas canvas(kSize, kSize);
    canvas.forEach([&](float u, float v, Color& pixel) {
        const Vec2 p{u, v};
        const float cells = 8.0f;
        // Distance to the nearest grid line in 0..1 units. u = 0.3: 2.4 rounds to 2, and 0.4 / 8 =
        // 0.05.
        const float gx = std::fabs(u * cells - std::round(u * cells)) / cells;
        const float gy = std::fabs(v * cells - std::round(v * cells)) / cells;
        const float line = std::min(gx, gy) - 0.004f;
        Color c = kDeepTeal;
        // A soft glow round each line, then the line itself.
        c = mix(c, kTeal, 0.6f * std::exp(-std::max(0.0f, line) * 90.0f));
        c = over(c, kCyan, coverage(line, kPixel));
        c = over(c, kCyan, coverage(frame(p, 0.03f), kPixel));
        pixel = c;
    });
    return canvas;
}

Canvas paintStripeBox() {
    Canvas canvas(kSize, kSize);
    canvas.forEach([&](float u, float v, Color& pixel) {
        const Vec2 p{u, v};
        const float band = (u + v) * 5.0f;
        // The stripes run along u + v. Dividing by 5 turns band units into u + v units, and 0.7071
        // (1/√2) turns that into distance across the diagonal. Half of each period is orange.
        const float stripe = (std::fabs(band - std::floor(band) - 0.5f) - 0.25f) / 5.0f * 0.7071f;
        Color c = over(kMagenta, kOrange, coverage(stripe, kPixel));
        c = over(c, kGold, coverage(std::fabs(frame(p, 0.1f)) - 0.006f, kPixel));
        c = over(c, kNight, coverage(frame(p, 0.06f), kPixel));
        pixel = c;
    });
    return canvas;
}

Canvas paintLetterBox(const Font& font) {
    const Ramp face{{0.0f, kGold}, {0.6f, hex(0xFFB040)}, {1.0f, kOrange}};
    const DistanceField letter = font.text(U"b", 230.0f, 0.0f, 8.0f);
    const PlacedText b{&letter, 128.0f, 128.0f, 1.0f, 1.0f};
    Canvas canvas(kSize, kSize);
    canvas.forEach([&](float u, float v, Color& pixel) {
        const Vec2 p{u, v};
        // The distance is in pixels, so the coverage width of 1.0 below is one pixel.
        const float d = b.distance(u * kSize, v * kSize);
        Color c = face.smooth(v, 0.1f);
        // A hard drop shadow in magenta, then the letter in night ink.
        c = over(c, kMagenta, coverage(b.distance(u * kSize - 7.0f, v * kSize - 7.0f), 1.0f));
        c = over(c, kNight, coverage(d, 1.0f));
        c = over(c, kNight, coverage(frame(p, 0.05f), kPixel));
        pixel = c;
    });
    return canvas;
}

}  // namespace texgen
