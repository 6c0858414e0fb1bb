// Drum voices: each hit is synthesised from sines, noise and filters shaped by fast envelopes.
#include "tools/musicgen/Drums.h"

#include <algorithm>
#include <cmath>

namespace musicgen {

namespace {

// Frequency ratios of six square waves that give a hat its metallic ring.
constexpr double kMetalRatios[6] = {1.0, 1.4471, 1.617, 1.9265, 2.5028, 2.6637};

double decayAt(double t, double seconds) {
    return std::exp(-t / std::max(1e-4, seconds));
}

// The factor per frame of an exponential decay with the given time constant.
double fall(double seconds) {
    return std::exp(-1.0 / (std::max(1e-4, seconds) * kSampleRate));
}

}  // namespace

// Hats choke each other, as on a real kit; the other drums let the previous hit ring on.
Drum::Drum(InstrumentKind kind) : kind_(kind), voices_(kind == InstrumentKind::Hat ? 1 : 6) {}

void Drum::noteOn(const NoteOn& note, const Settings& s) {
    Voice& v = voices_[next_];
    next_ = (next_ + 1) % voices_.size();
    v = Voice();
    v.active = true;
    v.velocity = note.velocity;
    v.noise = Random(note.seed);
    v.drive = 1.0 + 3.0 * s.drive;
    v.driveNorm = 1.0 / std::tanh(v.drive);
    v.top.set(kind_ == InstrumentKind::Kick ? 4000.0 : kind_ == InstrumentKind::Hat ? 13000.0 : 9000.0);
    if (kind_ == InstrumentKind::Clap) v.filter.set(s.cutoff, 0.35);
    if (kind_ == InstrumentKind::Snare) v.filter.set(s.cutoff, 0.1);
    if (kind_ == InstrumentKind::Hat) {
        v.filter.set(s.cutoff, 0.2);
        v.filter2.set(std::min(s.cutoff * 1.8, 16000.0), 0.0);
        for (double& p : v.metal) p = v.noise.unit();
    }
}

double Drum::kick(Voice& v, const Settings& s, double t) {
    double freq = s.pitch + s.punch * v.sweep;
    v.phase = advance(v.phase, freq / kSampleRate);
    double body = std::sin(2.0 * kPi * v.phase) * std::min(1.0, t / 0.001) * v.amp;
    double click = s.click * 2.0 * v.top.low(v.noise.bipolar()) * v.snap;
    return std::tanh((body + click) * v.drive) * v.driveNorm;
}

double Drum::snare(Voice& v, const Settings& s, double t) {
    double freq = s.pitch * (1.0 + 0.6 * v.sweep);
    v.phase = advance(v.phase, freq / kSampleRate);
    double body = std::sin(2.0 * kPi * v.phase) * v.snap;
    double noise = v.top.low(v.filter.process(v.noise.bipolar()).high) * v.amp;
    return s.tone * body + (1.0 - s.tone) * noise;
}

// Three quick bursts then a tail: the smear of several hands.
double Drum::clap(Voice& v, const Settings& s, double t) {
    double env = 0.0;
    for (int burst = 0; burst < 3; ++burst) {
        double start = burst * 0.011;
        if (t >= start) env = std::max(env, decayAt(t - start, 0.005));
    }
    if (t >= 0.022) env = std::max(env, 0.8 * decayAt(t - 0.022, s.decay));
    return 2.0 * v.filter.process(v.noise.bipolar()).band * env;
}

double Drum::hat(Voice& v, const Settings& s, double t) {
    double metal = 0.0;
    for (int i = 0; i < 6; ++i) {
        v.metal[i] = advance(v.metal[i], s.pitch * kMetalRatios[i] / kSampleRate);
        metal += v.metal[i] < 0.5 ? 1.0 : -1.0;
    }
    double x = s.tone * metal / 6.0 + (1.0 - s.tone) * v.noise.bipolar();
    x = v.top.low(v.filter2.process(v.filter.process(x).high).low);
    return x * std::min(1.0, t / 0.0005) * v.amp;
}

// The envelopes fall by a constant factor per frame; the factors follow the settings block by block.
void Drum::render(float* left, float* right, int frames, const Settings& s) {
    const double length = 8.0 * std::max(s.decay, 0.01) + 0.05;
    const bool isKick = kind_ == InstrumentKind::Kick;
    const double amp = fall(s.decay);
    const double sweep = fall(isKick ? s.fdecay : 0.012);
    const double snap = fall(isKick ? 0.0015 : 0.07);
    for (Voice& v : voices_) {
        if (!v.active) continue;
        for (int f = 0; f < frames; ++f) {
            double t = double(v.time++) / kSampleRate;
            double x = 0.0;
            switch (kind_) {
                case InstrumentKind::Kick:
                    x = kick(v, s, t);
                    break;
                case InstrumentKind::Snare:
                    x = snare(v, s, t);
                    break;
                case InstrumentKind::Clap:
                    x = clap(v, s, t);
                    break;
                case InstrumentKind::Hat:
                    x = hat(v, s, t);
                    break;
                case InstrumentKind::Synth:
                    break;
            }
            x *= v.velocity;
            v.amp *= amp;
            v.sweep *= sweep;
            v.snap *= snap;
            left[f] += float(x);
            right[f] += float(x);
            if (t > length) {
                v.active = false;
                break;
            }
        }
    }
}

}  // namespace musicgen
