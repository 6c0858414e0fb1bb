// Start-up of post-processing, and the two draws every frame may need besides a filter: the edge strip
// and the cleared scene.
#pragma once

#include <cstdint>

#include "platform/effect/Effect.h"

namespace post {

// Run once after the device exists and before the asset manifest: makes SpareTexture, the grids
// OutputGrid, TargetGrid, EdgeStrip and SpareOverlayGrid, the render targets (SceneTarget, FullTarget,
// the four spares, HalfTargetB, HalfTargetA, QuarterTarget) and loads the five filter effects into
// FilterEffects. A failed item is reported by its own code and the rest are still made.
void InitFilters();

// Releases everything InitFilters and the asset manifest's grids made, and empties FilterEffects, so
// that InitFilters may run again (on a new device). Program exit does the same through the destructors.
void ReleaseFilters();

// Draws EdgeStrip in the "color" effect's own colour under the screen-size projection: the last draw of
// every filter that ends on the back buffer.
void EdgeStripPass();

// Whether a filter draw may go ahead: a missing effect, or one without the pass, has bound nothing to
// draw with, and the grid would come out in whatever program the device still holds. The refusal itself
// is shown by the effect registry.
bool hasPass(const platform::effect::Effect* effect, uint32_t pass);

// The frame's scene when no scene is selected: SceneTarget cleared to pure green with zero alpha. The
// time is not used.
void ClearSceneTarget(float time);

}  // namespace post
