// A look-ahead peak limiter: no sample leaves it above the ceiling, and gain changes stay smooth.
#pragma once

#include <vector>

namespace musicgen {

// Limits both channels with one gain; ceiling is linear (e.g. 0.89 for -1 dBFS).
void limit(std::vector<float>& left, std::vector<float>& right, double ceiling);

}  // namespace musicgen
