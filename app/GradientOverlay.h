// The gradient overlays that "0_gradient" blends over the filtered picture on the back buffer.
#pragma once

namespace app {

// Overlay `g` (1 or 2; anything else draws nothing) with the strength of "2_st7" and the raw values of
// "0_flash" and "0_fade" at the current row. Leaves blending on with source alpha and its inverse.
void GradientOverlay(int g, float strength, float flash, float fade);

}  // namespace app
