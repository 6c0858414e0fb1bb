// The loudness measure: two K-weighting biquads, mean power over 400 ms blocks every 100 ms, an absolute
// gate at -70 LUFS and a relative gate 10 LU below the level of the blocks that pass it.
#include "tools/musicgen/Loudness.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/musicgen/Oscillator.h"

namespace musicgen {

namespace {

struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0.0, z2 = 0.0;
    double process(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The high shelf that models the head, then the high-pass of the weighting curve.
void kWeighting(Biquad& shelf, Biquad& highPass) {
    double k = std::tan(kPi * 1681.974450955533 / kSampleRate);
    double q = 0.7071752369554196;
    double vh = std::pow(10.0, 3.999843853973347 / 20.0);
    double vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    shelf = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
             2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    k = std::tan(kPi * 38.13547087602444 / kSampleRate);
    q = 0.5003270373238773;
    a0 = 1.0 + k / q + k * k;
    highPass = {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double toLufs(double power) {
    return -0.691 + 10.0 * std::log10(power);
}

}  // namespace

double integratedLoudness(const float* left, const float* right, size_t frames) {
    const size_t hop = kSampleRate / 10;
    std::vector<double> hopPower;  // summed weighted power of both channels per 100 ms
    Biquad shelf[2], highPass[2];
    kWeighting(shelf[0], highPass[0]);
    kWeighting(shelf[1], highPass[1]);
    double sum = 0.0;
    for (size_t f = 0; f < frames; ++f) {
        double l = highPass[0].process(shelf[0].process(left[f]));
        double r = highPass[1].process(shelf[1].process(right[f]));
        sum += l * l + r * r;
        if ((f + 1) % hop == 0) {
            hopPower.push_back(sum);
            sum = 0.0;
        }
    }
    std::vector<double> blocks;
    for (size_t i = 3; i < hopPower.size(); ++i)
        blocks.push_back((hopPower[i - 3] + hopPower[i - 2] + hopPower[i - 1] + hopPower[i]) / (4.0 * hop));

    auto gatedMean = [&](double gate) {
        double total = 0.0;
        size_t n = 0;
        for (double b : blocks)
            if (b > 0.0 && toLufs(b) > gate) {
                total += b;
                ++n;
            }
        return n ? total / n : 0.0;
    };
    double absolute = gatedMean(-70.0);
    if (absolute <= 0.0) return -200.0;
    double relative = gatedMean(toLufs(absolute) - 10.0);
    return relative > 0.0 ? toLufs(relative) : -200.0;
}

double samplePeak(const float* left, const float* right, size_t frames) {
    double peak = 0.0;
    for (size_t f = 0; f < frames; ++f)
        peak = std::max({peak, double(std::fabs(left[f])), double(std::fabs(right[f]))});
    return peak;
}

}  // namespace musicgen
