// Deterministic noise for the painters: integer hashes, value noise and its fractal sum.
#pragma once

#include <cstdint>

namespace texgen {

// A well-mixed 32-bit hash of a value and a seed.
uint32_t hash(uint32_t value, uint32_t seed);

// The hash as a float in [0, 1).
float hashUnit(uint32_t value, uint32_t seed);

// Smooth value noise in [0, 1] on a unit lattice; with `period` > 0 it repeats every `period` cells
// along both axes, so pictures made from it tile.
float valueNoise(float x, float y, uint32_t seed, int period = 0);

// Octaves of value noise, each twice the frequency and half the weight of the last; in [0, 1].
float fractalNoise(float x, float y, int octaves, uint32_t seed, int period = 0);

}  // namespace texgen
