// Integrated loudness of a stereo signal (K-weighted, gated, in LUFS) and its sample peak.
#pragma once

#include <cstddef>

namespace musicgen {

// Returns -200 for silence or signals shorter than one 400 ms block.
double integratedLoudness(const float* left, const float* right, size_t frames);

// The largest absolute sample of either channel.
double samplePeak(const float* left, const float* right, size_t frames);

}  // namespace musicgen
