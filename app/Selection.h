// How track values become choices: scene, filter and overlay numbers, and clamped strengths.
#pragma once

namespace app {

// The integer part of a selector track's value, truncated toward zero. A value that no integer
// holds (NaN, or beyond the int range) selects 0, the default of every selector, instead of
// the undefined conversion it would otherwise be.
int selectorValue(float value);

// hi when hi < v, otherwise v when lo <= v, otherwise lo (so NaN gives lo).
float clampValue(float value, float lo, float hi);

}  // namespace app
