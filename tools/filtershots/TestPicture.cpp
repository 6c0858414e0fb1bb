// Drawing the test picture in resolution-independent units: 1.0 is the picture's height.
#include "tools/filtershots/TestPicture.h"

#include <algorithm>
#include <cmath>

namespace filtershots {
namespace {

struct Color {
    float r, g, b;
};

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Fully saturated hue, h in 0..1.
Color hue(float h) {
    auto channel = [h](float offset) {
        float t = std::fabs(std::fmod(h * 6.0f + offset, 6.0f) - 3.0f) - 1.0f;
        return std::clamp(t, 0.0f, 1.0f);
    };
    return {channel(0.0f), channel(4.0f), channel(2.0f)};
}

// Distance from p to the segment a-b.
float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    float dx = bx - ax, dy = by - ay;
    float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

class Painter {
  public:
    Painter(uint32_t width, uint32_t height)
        : width_(width), height_(height), pixels_(size_t(width) * height) {}

    // Paints every pixel whose centre, in units, passes `inside`; `color` may depend on the position.
    template <class Inside, class Paint>
    void fill(Inside inside, Paint paint) {
        for (uint32_t y = 0; y < height_; ++y) {
            for (uint32_t x = 0; x < width_; ++x) {
                float u = (float(x) + 0.5f) / float(height_), v = (float(y) + 0.5f) / float(height_);
                if (inside(u, v)) pixels_[size_t(y) * width_ + x] = paint(u, v);
            }
        }
    }

    // A line `pixels` wide, drawn in whole pixels so that its edges stay hard.
    void line(float ax, float ay, float bx, float by, float pixels, Color color) {
        float half = pixels * 0.5f / float(height_);
        fill([=](float u, float v) { return segmentDistance(u, v, ax, ay, bx, by) <= half; },
             [=](float, float) { return color; });
    }

    platform::image::Image image() const {
        platform::image::Image out;
        out.width = width_;
        out.height = height_;
        out.rgba.reserve(pixels_.size() * 4);
        for (const Color& c : pixels_) {
            for (float channel : {c.r, c.g, c.b})
                out.rgba.push_back(uint8_t(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)));
            out.rgba.push_back(255);
        }
        return out;
    }

    float aspect() const { return float(width_) / float(height_); }

  private:
    uint32_t width_, height_;
    std::vector<Color> pixels_;
};

}  // namespace

platform::image::Image makeTestPicture(uint32_t width, uint32_t height) {
    Painter p(width, height);
    const float right = p.aspect();
    const Color dark = {0.16f, 0.17f, 0.22f}, light = {0.62f, 0.64f, 0.70f};
    const Color white = {1.0f, 1.0f, 1.0f};

    // Checkerboard of squares a twelfth of the height.
    p.fill([](float, float) { return true; },
           [=](float u, float v) { return (int(u * 12.0f) + int(v * 12.0f)) % 2 ? light : dark; });

    // Across the top: a hue sweep over a grey ramp.
    p.fill([=](float u, float v) { return v > 0.05f && v < 0.13f && u > 0.05f && u < right - 0.05f; },
           [=](float u, float) { return hue((u - 0.05f) / (right - 0.1f)); });
    p.fill([=](float u, float v) { return v >= 0.13f && v < 0.19f && u > 0.05f && u < right - 0.05f; },
           [=](float u, float) {
               float t = (u - 0.05f) / (right - 0.1f);
               return Color{t, t, t};
           });

    // A shaded ball lit from the upper left, with a hard highlight.
    const float cx = 0.42f, cy = 0.62f, radius = 0.2f;
    p.fill([=](float u, float v) { return std::hypot(u - cx, v - cy) < radius; },
           [=](float u, float v) {
               float x = (u - cx) / radius, y = (v - cy) / radius;
               float z = std::sqrt(std::max(0.0f, 1.0f - x * x - y * y));
               float light = std::max(0.0f, -0.5f * x - 0.6f * y + 0.62f * z);
               Color base = mix(Color{0.08f, 0.05f, 0.2f}, Color{0.95f, 0.45f, 0.15f}, light);
               float highlight = std::pow(std::max(0.0f, light), 24.0f);
               return mix(base, white, highlight);
           });

    // Thin lines: a long white diagonal, a red one two pixels wide, and a comb of one-pixel yellow lines.
    p.line(0.06f, 0.26f, right - 0.06f, 0.94f, 1.0f, white);
    p.line(0.06f, 0.94f, 0.75f, 0.28f, 2.0f, Color{1.0f, 0.15f, 0.1f});
    for (int i = 0; i < 8; ++i) {
        float u = right - 0.42f + float(i) * (0.012f + 0.004f * float(i));
        p.line(u, 0.27f, u, 0.55f, 1.0f, Color{1.0f, 0.9f, 0.2f});
    }

    // Small bright dots on a dark panel.
    const float panelLeft = right - 0.45f, panelTop = 0.62f;
    p.fill([=](float u, float v) { return u > panelLeft && u < right - 0.05f && v > panelTop && v < 0.9f; },
           [](float, float) {
               return Color{0.02f, 0.02f, 0.05f};
           });
    for (int i = 0; i < 6; ++i) {
        float du = panelLeft + 0.05f + float(i) * 0.06f, dv = panelTop + 0.07f + float(i % 3) * 0.07f;
        float size = 0.004f + 0.003f * float(i);
        Color c = i % 2 ? Color{0.4f, 0.8f, 1.0f} : white;
        p.fill([=](float u, float v) { return std::hypot(u - du, v - dv) < size; },
               [=](float, float) { return c; });
    }
    return p.image();
}

}  // namespace filtershots
