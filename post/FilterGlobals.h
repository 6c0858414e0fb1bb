// The screen grids, render textures and spare texture of post-processing, shared by scenes, filters and
// overlays.
#pragma once

#include "gfx/RenderTexture.h"
#include "post/ScreenGrid.h"

namespace post {

// Every object here lives for the whole run: made empty before main, filled once at start-up (by
// InitFilters, the last three grids by the asset manifest), released by ReleaseFilters or at exit.

extern ScreenGrid OutputGrid;        // the letterboxed band on the back buffer, render size, one unit left
extern ScreenGrid TargetGrid;        // fills any render target under the screen-size projection
extern ScreenGrid EdgeStrip;         // two units high along the lower edge of the band
extern ScreenGrid SpareOverlayGrid;  // 800 x 450; made, never drawn
extern ScreenGrid WaveGrid;          // 80 x 60 vertices over 800 x 450, deformed by a scene
extern ScreenGrid BumpGrid;          // 50 x 50 vertices over 50 x 50
extern ScreenGrid BackdropGrid;      // 800 x 450, the scenes' full-screen layers

extern gfx::RenderTexture SceneTarget;       // every scene draws here; the source of every filter
extern gfx::RenderTexture FullTarget;        // full size: filters 5 and 6, and a scene's picture
extern gfx::RenderTexture HalfTargetA;       // half size: first blur stage
extern gfx::RenderTexture HalfTargetB;       // half size: second blur stage
extern gfx::RenderTexture QuarterTarget;     // quarter size blur stage
extern gfx::RenderTexture SpareHalfTarget1;  // the four spares are made and released, never drawn into
extern gfx::RenderTexture SpareHalfTarget2;
extern gfx::RenderTexture SpareHalfTarget3;
extern gfx::RenderTexture SpareHalfTarget4;

extern gfx::DTexture SpareTexture;  // 1280 x 720; made, never read

}  // namespace post
