// The attack-decay-sustain-release envelope of a synth voice.
#pragma once

#include <algorithm>
#include <cmath>

#include "tools/musicgen/Score.h"

namespace musicgen {

// An envelope with a linear attack, an exponential decay towards sustain and an exponential
// release. Call start, then next once per frame, and release at note off. done becomes true once
// the release falls below 1e-4.
class Envelope {
  public:
    enum class Stage { Attack, Decay, Release, Off };

    // Times in seconds; decay and release are time constants of exponential curves.
    void start(double attack, double decay, double sustain, double release) {
        // The floor of one frame means a zero attack reaches full level on the first frame.
        attackStep_ = 1.0 / std::max(1.0, attack * kSampleRate);
        decayCoef_ = coefficient(decay);
        releaseCoef_ = coefficient(release);
        sustain_ = sustain;
        stage_ = Stage::Attack;
    }

    void release() {
        // Release can start from any stage, even mid-attack, and falls from the current level.
        if (stage_ != Stage::Off) stage_ = Stage::Release;
    }

    double next() {
        switch (stage_) {
            case Stage::Attack:
                level_ += attackStep_;
                if (level_ >= 1.0) {
                    level_ = 1.0;
                    stage_ = Stage::Decay;
                }
                break;
            case Stage::Decay:
                // The decay approaches sustain without ever reaching it and never changes stage,
                // so the level holds there until release.
                level_ = sustain_ + (level_ - sustain_) * decayCoef_;
                break;
            case Stage::Release:
                level_ *= releaseCoef_;
                if (level_ < 1e-4) {
                    level_ = 0.0;
                    stage_ = Stage::Off;
                }
                break;
            case Stage::Off:
                break;
        }
        return level_;
    }

    bool done() const { return stage_ == Stage::Off; }

  private:
    static double coefficient(double seconds) {
        // After one time constant's worth of frames, about 37% of the distance is left.
        return std::exp(-1.0 / std::max(1.0, seconds * kSampleRate));
    }

    // The envelope starts Off, so next returns 0 until start is called.
    Stage stage_ = Stage::Off;
    double level_ = 0.0;
    double attackStep_ = 1.0, decayCoef_ = 0.0, releaseCoef_ = 0.0, sustain_ = 0.0;
};

}  // namespace musicgen
