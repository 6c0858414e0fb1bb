// The synthesised drum kit: kick, snare, clap and metallic hats, each a small pool of one-shot voices.
#pragma once

#include <array>
#include <vector>

#include "tools/musicgen/Filter.h"
#include "tools/musicgen/Oscillator.h"
#include "tools/musicgen/Sound.h"

namespace musicgen {

class Drum : public Sound {
  public:
    explicit Drum(InstrumentKind kind);
    void noteOn(const NoteOn& note, const Settings& settings) override;
    void render(float* left, float* right, int frames, const Settings& settings) override;

  private:
    struct Voice {
        bool active = false;
        long long time = 0;
        double velocity = 1.0;
        double phase = 0.0;
        double amp = 1.0, sweep = 1.0, snap = 1.0;  // envelope levels: body, pitch sweep, transient
        double drive = 1.0, driveNorm = 1.0;        // kick saturation, fixed per hit
        std::array<double, 6> metal{};              // hat oscillator phases
        Svf filter, filter2;
        OnePole top;  // takes the fizz off noise above the range a drum needs
        Random noise;
    };

    double kick(Voice& v, const Settings& s, double t);
    double snare(Voice& v, const Settings& s, double t);
    double clap(Voice& v, const Settings& s, double t);
    double hat(Voice& v, const Settings& s, double t);

    InstrumentKind kind_;
    std::vector<Voice> voices_;
    size_t next_ = 0;
};

}  // namespace musicgen
