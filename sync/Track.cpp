// Key storage and evaluation of a track.
#include "sync/Track.h"

#include <cmath>
#include <iterator>

namespace show::sync {
namespace {

// floor(time) as a signed 32-bit integer, then taken as an unsigned row. Negative times therefore
// land above every key. Times outside the signed range (and NaN) take 0x80000000, which is what the
// processor's conversion yields, instead of leaving the conversion undefined.
uint32_t rowOf(float time) {
    float whole = std::floor(time);
    if (!(whole >= -2147483648.0f && whole < 2147483648.0f)) return 0x80000000u;
    return static_cast<uint32_t>(static_cast<int32_t>(whole));
}

// The shape of a segment at t in [0, 1), computed in double and rounded to float.
float shape(int32_t interpolation, float t) {
    switch (interpolation) {
        case Linear:
            return t;
        case Cosine:
            return static_cast<float>((1.0 - std::cos(static_cast<double>(t) * 3.141592653589793)) * 0.5);
        case Quadratic:
            return static_cast<float>(static_cast<double>(t) * static_cast<double>(t));
        default:
            return 0.0f;
    }
}

}  // namespace

void Track::setKey(uint32_t row, const TrackKey& key) {
    keys_[row] = key;
}

float Track::getValue(float time) const {
    if (keys_.empty()) return 0.0f;

    auto next = keys_.upper_bound(rowOf(time));
    if (next == keys_.begin()) return next->second.value;  // before the first key: no ramp from zero
    auto previous = std::prev(next);
    if (next == keys_.end()) return previous->second.value;

    // Step, and any kind it does not know, holds the earlier value with no arithmetic at all.
    const TrackKey& a = previous->second;
    if (a.interpolation != Linear && a.interpolation != Cosine && a.interpolation != Quadratic)
        return a.value;

    uint32_t span = next->first - previous->first;
    float t = static_cast<float>((static_cast<double>(time) - static_cast<double>(previous->first)) /
                                 static_cast<double>(span));
    float f = shape(a.interpolation, t);
    float difference = next->second.value - a.value;
    return static_cast<float>(static_cast<double>(a.value) +
                              static_cast<double>(difference) * static_cast<double>(f));
}

}  // namespace show::sync
