// A polyphonic subtractive synthesiser: unison oscillators and a sub, a resonant filter with its envelope.
#pragma once

#include <array>
#include <vector>

#include "tools/musicgen/Envelope.h"
#include "tools/musicgen/Filter.h"
#include "tools/musicgen/Oscillator.h"
#include "tools/musicgen/Sound.h"

namespace musicgen {

class Synth : public Sound {
  public:
    Synth();
    void noteOn(const NoteOn& note, const Settings& settings) override;
    void render(float* left, float* right, int frames, const Settings& settings) override;

  private:
    static constexpr int kMaxVoices = 24;
    static constexpr int kMaxUnison = 16;
    static constexpr int kControlFrames = 16;  // pitch and cutoff are updated at this interval

    struct Voice {
        bool active = false;
        long long age = 0;                                 // order of starting, for stealing the oldest
        double pitch = 0.0, target = 0.0, velocity = 1.0;  // pitch glides towards target
        long long gate = 0, time = 0;
        int unison = 1;
        std::array<double, kMaxUnison> phase{}, step{}, ratio{}, gainLeft{}, gainRight{};
        double subPhase = 0.0, subStep = 0.0;
        double filterEnv = 1.0;
        Envelope amp;
        Svf filterLeft, filterRight;
        Random noise;
    };

    void control(Voice& v, const Settings& s);

    std::vector<Voice> voices_;
    long long started_ = 0;
    double lastPitch_ = 0.0;  // of the latest note, where the next one glides from
};

}  // namespace musicgen
