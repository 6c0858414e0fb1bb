// The pattern painters. Shapes are measured with distance functions and edged a pixel soft.
#include "tools/texgen/Patterns.h"

#include <cmath>

#include "tools/texgen/Palette.h"
#include "tools/texgen/PlacedText.h"
#include "tools/texgen/Ramp.h"
#include "tools/texgen/Sdf.h"

namespace texgen {

using namespace palette;
using sdf::coverage;

namespace {

constexpr int kSize = 256;
constexpr float kPixel = 1.0f / kSize;  // one pixel in picture units

float fraction(float x) {
    return x - std::floor(x);
}

}  // namespace

Canvas paintTestCard(const Font& font) {
    const Color swatches[] = {kNight, kViolet, kPlum, kMagenta, kOrange, kGold, kCyan, kTeal};
    const Ramp grey{{0.0f, hex(0x000000)}, {1.0f, hex(0xFFFFFF)}};
    const DistanceField name = font.text(U"TEST", 40.0f, 6.0f, 3.0f);
    const PlacedText label{&name, 128.0f, 208.0f, 1.0f, 1.0f};
    Canvas canvas(kSize, kSize);
    canvas.forEach([&](float u, float v, Color& pixel) {
        if (v < 0.4f) {
            pixel = swatches[std::min(7, int(u * 8))];
        } else if (v < 0.5f) {
            pixel = grey.at(std::floor(u * 16) / 15.0f);
        } else {
            pixel = kNight;
        }
        const sdf::Vec2 p{u, v};
        pixel = over(pixel, kGreen, coverage(sdf::ring(p, {0.5f, 0.5f}, 0.3f, 0.012f), kPixel));
        pixel = over(pixel, kPaper, coverage(sdf::segment(p, {0.5f, 0.12f}, {0.5f, 0.88f}, 0.003f), kPixel));
        pixel = over(pixel, kPaper, coverage(sdf::segment(p, {0.12f, 0.5f}, {0.88f, 0.5f}, 0.003f), kPixel));
        pixel = over(pixel, kGold, coverage(label.distance(u * kSize, v * kSize), 1.0f));
    });
    return canvas;
}

Canvas paintLines() {
    const Ramp heat{{0.0f, kMagenta}, {0.5f, kOrange}, {1.0f, kGold}};
    // Eight lines per tile, each thicker than the one above, tinted down the heat ramp.
    Canvas canvas(kSize, kSize);
    canvas.forEach([&](float u, float v, Color& pixel) {
        const float band = v * 8.0f, k = std::floor(band);
        const float weight = 0.06f + 0.05f * k;  // fraction of the band the line fills
        const float d = (std::fabs(fraction(band) - 0.5f) - weight * 0.5f) / 8.0f;
        pixel = over(kNight, heat.at(k / 7.0f), coverage(d, kPixel));
    });
    return canvas;
}

Canvas paintDiamonds() {
    Canvas canvas(kSize, kSize);
    canvas.forEach([&](float u, float v, Color& pixel) {
        // Four diamonds a tile: |x| + |y| distance in a cell, alternating in a checker.
        const float cx = fraction(u * 4.0f) - 0.5f, cy = fraction(v * 4.0f) - 0.5f;
        const bool odd = (int(u * 4.0f) + int(v * 4.0f)) % 2 == 1;
        const float d = (std::fabs(cx) + std::fabs(cy) - 0.42f) * 0.7071f / 4.0f;
        Color c = over(kViolet, odd ? kMagenta : kPlum, coverage(d, kPixel));
        c = over(c, kGold, coverage(std::fabs(d) - 0.004f, kPixel));
        pixel = c;
    });
    return canvas;
}

Canvas paintDots() {
    Canvas canvas(kSize, kSize);
    const float rows = 8.0f, spacing = 1.0f / rows;
    canvas.forEach([&](float u, float v, Color& pixel) {
        // Every other row shifted by half a dot: a hexagonal lattice that still tiles.
        const float row = std::floor(v * rows);
        const float shift = std::fmod(row, 2.0f) * 0.5f;
        const float cx = (fraction(u * rows + shift) - 0.5f) * spacing,
                    cy = (fraction(v * rows) - 0.5f) * spacing;
        const float radius = spacing * (0.22f + 0.12f * std::fmod(row, 4.0f) / 3.0f);
        const float d = std::sqrt(cx * cx + cy * cy) - radius;
        pixel = over(kNight, mix(kCyan, kTeal, std::fmod(row, 2.0f)), coverage(d, kPixel));
    });
    return canvas;
}

Canvas paintZigzags() {
    Canvas canvas(kSize, kSize);
    canvas.forEach([&](float u, float v, Color& pixel) {
        // A triangle wave across, repeated down: chevrons of alternating colour.
        const float wave = std::fabs(fraction(u * 4.0f) - 0.5f) * 0.5f;
        const float band = (v + wave) * 6.0f;
        const float k = std::floor(band);
        const float d = (std::fabs(fraction(band) - 0.5f) - 0.28f) / 6.0f * 0.8f;
        pixel = over(kViolet, int(k) % 2 ? kGold : kOrange, coverage(d, kPixel));
    });
    return canvas;
}

}  // namespace texgen
