// Scene 1: two stencil-carved boxes seen through a rippling grid, with the logo and a portrait over them.
#pragma once

#include "resources/Mesh.h"

namespace scenes {

// Draws the carved boxes "base3" and "base4" into FullTarget; when `show`, puts that picture into
// SceneTarget through WaveGrid, whose v coordinates ripple with time, and fades the "logo" and "undress"
// pictures over it while their alpha is below 100. Camera mode 1 follows PolarCamera; any other orbits
// the point (0, 50, 0).
void WaveScene(float time, float flash, float scaleA, float scaleB, int cameraMode, float fade,
               float waveFrequency, float waveAmplitude, float logoAlpha, float undressAlpha, bool show);

// Moves the texture coordinates of a columns x rows grid's working vertices, row after row:
// u += sin(frequencyU u + phase) amplitudeU, then v += cos(frequencyV v + phase) amplitudeV.
void WaveTexCoords(resources::Mesh& grid, int columns, int rows, float amplitudeU, float amplitudeV,
                   float frequencyU, float frequencyV, float phase);

}  // namespace scenes
