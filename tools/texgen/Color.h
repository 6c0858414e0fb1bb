// Colours as four floats from 0 to 1, and the mixing the painters use.
#pragma once

#include <algorithm>
#include <cstdint>

namespace texgen {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};

// An opaque colour written as 0xRRGGBB.
constexpr Color hex(uint32_t rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1.0f};
}

inline Color mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Every channel, alpha included, times s.
inline Color scaled(const Color& c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}

// Brighter or darker by a factor, alpha unchanged.
inline Color shade(const Color& c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a};
}

inline Color withAlpha(Color c, float a) {
    c.a = a;
    return c;
}

// Paints `top` over `under` where `coverage` (0 to 1) says how much of the pixel it covers; a translucent
// `top` tints the colour and adds to the alpha, so paint over an opaque picture leaves it opaque.
inline Color over(const Color& under, const Color& top, float coverage) {
    const float t = std::clamp(coverage * top.a, 0.0f, 1.0f);
    Color out = mix(under, top, t);
    out.a = under.a + (1.0f - under.a) * t;
    return out;
}

}  // namespace texgen
