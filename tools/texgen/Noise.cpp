// The noise functions.
#include "tools/texgen/Noise.h"

#include <cmath>

namespace texgen {

// Multiplies and xor-shifts that spread every input bit across the result; the arithmetic wraps
// modulo 2^32.
uint32_t hash(uint32_t value, uint32_t seed) {
    uint32_t h = value * 0x9E3779B1u + seed * 0x85EBCA77u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float hashUnit(uint32_t value, uint32_t seed) {
    // The top 24 bits times 2^-24, which a float holds exactly, so the result never reaches 1.
    return (hash(value, seed) >> 8) * (1.0f / 16777216.0f);
}

namespace {

float lattice(int x, int y, uint32_t seed, int period) {
    if (period > 0) {
        // The double modulo also wraps negative cells: with a period of 24, cell -1 becomes 23.
        x = ((x % period) + period) % period;
        y = ((y % period) + period) % period;
    }
    // Both coordinates are folded into one value for the hash.
    return hashUnit(uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u, seed);
}

// Smoothstep, so the noise eases into each lattice value without a crease.
float smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

float valueNoise(float x, float y, uint32_t seed, int period) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    const float tx = smooth(x - fx), ty = smooth(y - fy);
    const float top = lattice(ix, iy, seed, period) +
                      (lattice(ix + 1, iy, seed, period) - lattice(ix, iy, seed, period)) * tx;
    const float bottom = lattice(ix, iy + 1, seed, period) +
                         (lattice(ix + 1, iy + 1, seed, period) - lattice(ix, iy + 1, seed, period)) * tx;
    return top + (bottom - top) * ty;
}

float fractalNoise(float x, float y, int octaves, uint32_t seed, int period) {
    float sum = 0.0f, weight = 0.5f, total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        // Each octave gets its own seed, 101 apart, so the octaves do not line up.
        sum += valueNoise(x, y, seed + uint32_t(i) * 101u, period) * weight;
        total += weight;
        x *= 2.0f;
        y *= 2.0f;
        // The period doubles along with the coordinates, so every octave still repeats over the
        // same span and the sum tiles.
        if (period > 0) period *= 2;
        weight *= 0.5f;
    }
    // Dividing by the sum of the weights (0.5 + 0.25 + … for the octaves used) keeps the result in
    // [0, 1].
    return sum / total;
}

}  // namespace texgen
