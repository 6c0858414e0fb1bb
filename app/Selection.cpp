// Selector truncation and clamping.
#include "app/Selection.h"

#include <cmath>

namespace app {

int selectorValue(float value) {
    // 2147483648.0f is the first float above INT_MAX; -2147483648.0f is INT_MIN exactly.
    if (!(value > -2147483904.0f && value < 2147483648.0f)) return 0;
    return static_cast<int>(value);
}

float clampValue(float value, float lo, float hi) {
    if (hi < value) return hi;
    if (lo <= value) return value;
    return lo;
}

}  // namespace app
