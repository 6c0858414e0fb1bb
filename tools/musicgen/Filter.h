// Filters: a state-variable filter (low, band and high outputs at once) and a one-pole smoother.
#pragma once

#include <algorithm>
#include <cmath>

#include "tools/musicgen/Oscillator.h"

namespace musicgen {

// Trapezoidal state-variable filter: stays stable while its cutoff moves every few samples.
class Svf {
  public:
    struct Out {
        double low, band, high;
    };

    // resonance 0 .. 1; 1 is close to self-oscillation.
    void set(double cutoff, double resonance) {
        cutoff = std::clamp(cutoff, 10.0, kSampleRate * 0.45);
        double g = std::tan(kPi * cutoff / kSampleRate);
        k_ = 2.0 - 1.9 * std::clamp(resonance, 0.0, 1.0);
        a1_ = 1.0 / (1.0 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }

    Out process(double v0) {
        double v3 = v0 - ic2_;
        double v1 = a1_ * ic1_ + a2_ * v3;
        double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        return {v2, v1, v0 - k_ * v1 - v2};
    }

  private:
    double k_ = 2.0, a1_ = 1.0, a2_ = 0.0, a3_ = 0.0;
    double ic1_ = 0.0, ic2_ = 0.0;
};

// One-pole low-pass; the high-pass is the input minus it.
class OnePole {
  public:
    void set(double cutoff) { a_ = 1.0 - std::exp(-2.0 * kPi * cutoff / kSampleRate); }
    double low(double x) { return z_ += a_ * (x - z_); }
    double high(double x) { return x - low(x); }

  private:
    double a_ = 1.0;
    double z_ = 0.0;
};

}  // namespace musicgen
