// The scenes' noise, worked out a second way for the tests' expected values: the hash in 64-bit
// arithmetic masked to 32 bits, the interpolations in double precision.
#pragma once

#include <cmath>
#include <cstdint>

namespace scenetest {

// The integer hash noise: 1 - m / 2^30 for the 31-bit hash m of n.
inline double hashNoise(int64_t n) {
    const uint64_t mask = 0xffffffffu;
    uint64_t u = static_cast<uint64_t>(n) & mask;
    u = ((u << 13) & mask) ^ u;
    const uint64_t inner = (u * u % 4294967296u * 15731u + 789221u) & mask;
    const uint64_t m = (u * inner + 1376312589u) & 0x7fffffffu;
    return 1.0 - static_cast<double>(m) / 1073741824.0;
}

// The cubic through four samples that runs from y1 (t = 0) to y2 (t = 1).
inline double cubic(double y0, double y1, double y2, double y3, double t) {
    const double a0 = (y3 - y2) - (y0 - y1), a1 = (y0 - y1) - a0, a2 = y2 - y0;
    return a0 * t * t * t + a1 * t * t + a2 * t + y1;
}

inline double cosineBlend(double a, double b, double x) {
    const double f = (1.0 - std::cos(x * 3.14159265358979)) * 0.5;
    return a * (1.0 - f) + b * f;
}

// The terrain height of row r, column c for a row offset: the lattice cell is found with the single
// precision products the terrain uses (they decide on which side of a cell border a sample falls), the
// rest in double.
inline double terrainHeight(float offset, int r, int c) {
    const float s = 0.04f;
    const float xs = static_cast<float>(c) * s;
    const float ys = (static_cast<float>(r) + offset) * s;
    const int64_t x0 = static_cast<int64_t>(xs), y0 = static_cast<int64_t>(ys);
    auto h = [](int64_t x, int64_t y) { return hashNoise(10334 * (x + 50 * y)); };
    const double fx = xs - std::floor(xs), fy = ys - std::floor(ys);
    return cosineBlend(cosineBlend(h(x0, y0), h(x0 + 1, y0), fx),
                       cosineBlend(h(x0, y0 + 1), h(x0 + 1, y0 + 1), fx), fy);
}

}  // namespace scenetest
