// Scene 3: a drifting cloud of glyphs, lit by six lights, past two tumbling boxes.
#pragma once

#include <cstdint>

#include "scenes/PointSprites.h"

namespace scenes {

// Under PolarCamera: a gradient backdrop, two boxes, a pulsing gradient layer, the 4,000 particles of
// SceneParticles (their opacity is `particleAlpha`, `spin` turns the boxes and moves the cloud) and a last
// gradient layer of strength `smile`.
void ParticleScene(float time, float particleAlpha, float spin, float smile);

// Writes every particle from q = time x 3 + spin x 2.5 alone: x drifts towards -x by 21 units a second and
// wraps within -200..200, y and z follow two noise curves, the attribute is (4, 1, a fixed glyph value).
void PlaceParticles(PointSprites& sprites, float q);

// Smooth 1D noise with one lattice step per period: the cubic through the hashes around x / period; the
// seed picks an independent curve.
float smoothNoise1D(float x, float period, int32_t seed);

}  // namespace scenes
