// Canvas quantisation.
#include "tools/texgen/Canvas.h"

#include <cmath>

#include "tools/texgen/Noise.h"

namespace texgen {

Canvas::Canvas(int width, int height, Color fill)
    : width_(width), height_(height), pixels_(size_t(width) * height, fill) {}

std::vector<uint8_t> Canvas::toRgba8(bool dither) const {
    std::vector<uint8_t> out(pixels_.size() * 4);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const Color& c = at(x, y);
            const float channels[4] = {c.r, c.g, c.b, c.a};
            for (int k = 0; k < 4; ++k) {
                // Triangular noise of one step either side, in the colour only: alpha stays exact, so
                // an opaque picture stays opaque.
                float noise = 0.0f;
                if (dither && k < 3) {
                    uint32_t seed = uint32_t(y * width_ + x) * 4u + uint32_t(k);
                    noise = hashUnit(seed, 17u) + hashUnit(seed, 91u) - 1.0f;
                }
                float value = std::round(std::clamp(channels[k], 0.0f, 1.0f) * 255.0f + noise);
                out[(size_t(y) * width_ + x) * 4 + k] = uint8_t(std::clamp(value, 0.0f, 255.0f));
            }
        }
    }
    return out;
}

}  // namespace texgen
