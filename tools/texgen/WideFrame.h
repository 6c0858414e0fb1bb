// Coordinates for pictures the show stretches over the whole 16:9 screen (the logo, the portraits).
#pragma once

#include "tools/texgen/Sdf.h"

namespace texgen {

// The picture is stored 1024 x 512 but seen at 16:9, so it is drawn in screen units: y from -1 at the
// bottom to 1 at the top, x from -16/9 to 16/9. Shapes drawn in these units look right on screen.
struct WideFrame {
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 512;
    static constexpr float kHalfWidth = 16.0f / 9.0f;

    // The screen point of a picture position (u, v in 0..1, v down).
    static sdf::Vec2 point(float u, float v) { return {(u * 2.0f - 1.0f) * kHalfWidth, 1.0f - v * 2.0f}; }
    // A picture pixel's size in screen units (the larger of its width and height), for soft edges.
    static constexpr float kPixel =
        2.0f * kHalfWidth / kWidth > 2.0f / kHeight ? 2.0f * kHalfWidth / kWidth : 2.0f / kHeight;
    // Picture pixels per screen unit, across and down.
    static constexpr float kPixelsPerUnitX = kWidth / (2.0f * kHalfWidth);
    static constexpr float kPixelsPerUnitY = kHeight / 2.0f;
};

}  // namespace texgen
