// The full-screen gradients and the blue tint layer: the show's palette as pictures.
#pragma once

#include "tools/texgen/Canvas.h"

namespace texgen {

// "gradient": night into heat from left to right, darker towards top and bottom.
Canvas paintHeatGradient();

// "grad2", the cool gradient: night at top and bottom round a band of teal light below the middle;
// the particle scene's sky and the cool overlay.
Canvas paintCoolGradient();

// "grad4", the warm gradient: a horizon of gold in the middle, through orange and magenta to violet at
// top and bottom; the terrain scene's horizon band and the warm overlay.
Canvas paintWarmGradient();

// "bluefilter": a soft blue veil laid over every overlay frame with alpha blending, so its alpha stays
// low (0.16 in the middle to 0.3 in the corners) and the picture shows through.
Canvas paintBlueFilter();

}  // namespace texgen
