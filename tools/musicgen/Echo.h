// A tempo-synced ping-pong echo whose repeats grow darker and thinner.
#pragma once

#include <vector>

#include "tools/musicgen/Filter.h"

namespace musicgen {

class Echo {
  public:
    Echo(double seconds, double feedback);
    // Reads the send in place and replaces it by the wet signal.
    void process(float* left, float* right, int frames);

  private:
    std::vector<float> left_, right_;
    size_t at_ = 0;
    float feedback_;
    OnePole darkLeft_, darkRight_, thinLeft_, thinRight_;
};

}  // namespace musicgen
