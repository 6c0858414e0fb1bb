// Small steps every scene shares: its render target, the camera's matrices, the screen-size projection.
#pragma once

#include <cstdint>

#include "gfx/RenderTexture.h"
#include "math/Matrix.h"
#include "resources/Mesh.h"

namespace scenes {

// Begins the target. False when the target is empty (its creation failed and was shown): the scene then
// draws nothing into it, since the device would still be drawing somewhere else. End it either way.
bool beginTarget(gfx::RenderTexture& target);

// Clears the bound target's colour, depth or stencil (as the flags say) to `color`, depth 1 and stencil 0.
void clearTarget(uint32_t flags, uint32_t color);

// The world matrix that a mesh's key tracks give at time 0; the identity when the mesh is missing.
math::Matrix meshPlacement(const char* mesh);

// world x the camera's view-projection.
math::Matrix worldViewProjection(const math::Matrix& world);
math::Matrix cameraViewProjection();

// The screen-space projection of a width x height screen, and of the chosen screen size.
math::Matrix ortho(float width, float height);
math::Matrix screenOrtho();

}  // namespace scenes
