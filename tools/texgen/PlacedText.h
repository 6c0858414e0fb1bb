// A distance field of type placed on a canvas: where its ink lands and how large it is drawn.
#pragma once

#include <algorithm>

#include "tools/texgen/Font.h"

namespace texgen {

struct PlacedText {
    const DistanceField* field = nullptr;
    float centreX = 0, centreY = 0;  // canvas pixel on which the middle of the ink box lands
    float scaleX = 1, scaleY = 1;    // canvas pixels per field pixel; unequal for stretched pictures

    // Signed distance to the type in canvas pixels (negative inside), at a canvas position.
    float distance(float x, float y) const {
        const float fx = (field->inkLeft + field->inkRight) * 0.5f + (x - centreX) / scaleX;
        const float fy = (field->inkTop + field->inkBottom) * 0.5f + (y - centreY) / scaleY;
        return field->sample(fx, fy) * std::min(scaleX, scaleY);
    }
    // The ink box's size on the canvas.
    float inkWidth() const { return (field->inkRight - field->inkLeft) * scaleX; }
    float inkHeight() const { return (field->inkBottom - field->inkTop) * scaleY; }
};

}  // namespace texgen
