// The picture the filter shots are made from: a checkerboard with lines, a gradient and a shaded ball.
#pragma once

#include <cstdint>

#include "platform/image/Image.h"

namespace filtershots {

// RGBA, top row first. Thin lines show how far a blur spreads, the gradient and the ball how smooth
// tones come through, the small bright dots where a glow starts.
platform::image::Image makeTestPicture(uint32_t width, uint32_t height);

}  // namespace filtershots
