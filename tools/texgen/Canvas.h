// A picture being painted: floating-point RGBA pixels, top row first, turned into 8-bit pixels at the end.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/texgen/Color.h"

namespace texgen {

class Canvas {
  public:
    Canvas(int width, int height, Color fill = {0, 0, 0, 1});

    int width() const { return width_; }
    int height() const { return height_; }
    Color& at(int x, int y) { return pixels_[size_t(y) * width_ + x]; }
    const Color& at(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }

    // Calls paint(x, y, pixel) for every pixel, with (x, y) the pixel's centre in 0..1 (y down).
    template <typename Paint>
    void forEach(Paint paint) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) paint((x + 0.5f) / width_, (y + 0.5f) / height_, at(x, y));
    }

    // 8-bit RGBA, rows packed. With `dither` each colour channel gets up to about one step of noise before
    // rounding (fixed per pixel, so the output is the same every time), which breaks the bands of
    // slow gradients; pictures of flat colour go without.
    std::vector<uint8_t> toRgba8(bool dither) const;

  private:
    int width_, height_;
    std::vector<Color> pixels_;
};

}  // namespace texgen
