// The ping-pong delay lines: the left echo feeds the right and back.
#include "tools/musicgen/Echo.h"

#include <algorithm>
#include <cmath>

namespace musicgen {

// A ping-pong echo built from two delay lines of equal length that share one read and write
// position, each at least one frame long. The input is mixed to mono and enters only the left
// line. Each line's output feeds the other, passing through a low-pass and then a high-pass on the
// way.
Echo::Echo(double seconds, double feedback)
    : left_(std::max<size_t>(1, size_t(std::lround(seconds * kSampleRate))), 0.0f),
      right_(left_.size(), 0.0f),
      feedback_(float(feedback)) {
    darkLeft_.set(4500.0);
    darkRight_.set(4500.0);
    thinLeft_.set(300.0);
    thinRight_.set(300.0);
}

void Echo::process(float* left, float* right, int frames) {
    for (int f = 0; f < frames; ++f) {
        float outLeft = left_[at_];
        float outRight = right_[at_];
        float in = 0.5f * (left[f] + right[f]);
        // Only the left line takes new input, so a note echoes first on the left and one delay
        // later on the right.
        left_[at_] = float(thinLeft_.high(darkLeft_.low(in + outRight * feedback_)));
        right_[at_] = float(thinRight_.high(darkRight_.low(outLeft * feedback_)));
        // Both lines advance together, so their lengths must stay equal.
        if (++at_ == left_.size()) at_ = 0;
        left[f] = outLeft;
        right[f] = outRight;
    }
}

}  // namespace musicgen
