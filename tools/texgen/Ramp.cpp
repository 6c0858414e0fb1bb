// Ramp sampling.
#include "tools/texgen/Ramp.h"

namespace texgen {

// Equal positions take the later colour rather than dividing by zero; with stops 0 and 0.7, t =
// 0.35 is halfway between them.
Color Ramp::at(float t) const {
    if (stops_.empty()) return {};
    if (t <= stops_.front().at) return stops_.front().color;
    for (size_t i = 1; i < stops_.size(); ++i) {
        if (t <= stops_[i].at) {
            const Stop &a = stops_[i - 1], &b = stops_[i];
            return mix(a.color, b.color, b.at > a.at ? (t - a.at) / (b.at - a.at) : 1.0f);
        }
    }
    return stops_.back().color;
}

Color Ramp::smooth(float t, float radius) const {
    const int samples = 8;
    Color sum{0, 0, 0, 0};
    for (int i = 0; i < samples; ++i) {
        // Eight evenly spaced samples: t = 0.5 with radius 0.1 samples 0.4125 to 0.5875.
        const Color c = at(t - radius + 2.0f * radius * (i + 0.5f) / samples);
        sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
    }
    return scaled(sum, 1.0f / samples);
}

}  // namespace texgen
