// A full-screen gradient layer: pass 6 of the "texture" effect over the band, under the screen-size
// projection. The particle and googly scenes draw them into their target, the overlays onto the screen.
#pragma once

#include <cstdint>

namespace scenes {

// Blends with `src` and `dest`, turns culling and depth testing off, then draws the texture registered
// as `texture` with its "inv" and "fade"; a missing texture or effect draws nothing.
void gradientLayer(uint32_t src, uint32_t dest, const char* texture, float inv, float fade);

}  // namespace scenes
