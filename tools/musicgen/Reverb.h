// A stereo room: parallel damped comb filters into series all-passes, slightly different per side.
#pragma once

#include <vector>

#include "tools/musicgen/Filter.h"

namespace musicgen {

class Reverb {
  public:
    // room: feedback of the combs (longer tail towards 1); damp: how fast the highs die.
    Reverb(double room, double damp);
    // Reads the send in place and replaces it by the wet signal.
    void process(float* left, float* right, int frames);

  private:
    struct Comb {
        std::vector<float> buffer;
        size_t at = 0;
        float store = 0.0f;
    };
    struct AllPass {
        std::vector<float> buffer;
        size_t at = 0;
    };
    struct Side {
        std::vector<Comb> combs;
        std::vector<AllPass> allPasses;
    };

    float run(Side& side, float in);

    Side left_, right_;
    OnePole lowCutLeft_, lowCutRight_;
    float feedback_, damp_;
};

}  // namespace musicgen
