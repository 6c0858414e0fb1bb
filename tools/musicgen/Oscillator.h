// Oscillators: a seeded noise source and band-limited (PolyBLEP) saw and square waves.
#pragma once

#include <cmath>
#include <cstdint>

#include "tools/musicgen/Score.h"

namespace musicgen {

constexpr double kPi = 3.14159265358979323846;

// A xorshift generator: the same seed always gives the same sequence.
class Random {
  public:
    explicit Random(uint32_t seed = 1) : state_(seed ? seed : 0x9E3779B9u) {}
    uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Uniform in [-1, 1).
    double bipolar() { return next() * (2.0 / 4294967296.0) - 1.0; }
    // Uniform in [0, 1).
    double unit() { return next() * (1.0 / 4294967296.0); }

  private:
    uint32_t state_;
};

// The correction that removes most of the aliasing of a step at phase 0; dt is the phase increment.
inline double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

inline double midiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// One sample of a wave at `phase` in [0, 1) advancing by `dt` per sample.
inline double waveSample(Wave wave, double phase, double dt, Random& noise) {
    switch (wave) {
        case Wave::Saw:
            return 2.0 * phase - 1.0 - polyBlep(phase, dt);
        case Wave::Square: {
            double half = phase + 0.5 >= 1.0 ? phase - 0.5 : phase + 0.5;
            return (phase < 0.5 ? 1.0 : -1.0) + polyBlep(phase, dt) - polyBlep(half, dt);
        }
        case Wave::Triangle:
            return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
        case Wave::Sine:
            return std::sin(2.0 * kPi * phase);
        case Wave::Noise:
            return noise.bipolar();
    }
    return 0.0;
}

inline double advance(double phase, double dt) {
    phase += dt;
    return phase >= 1.0 ? phase - std::floor(phase) : phase;
}

}  // namespace musicgen
