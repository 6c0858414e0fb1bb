// Start-up of post-processing, and the two draws every frame may need besides a filter: the edge strip
// and the cleared scene.
#pragma once

#include <cstdint>

namespace post {

// The filter effects' load list: file, registry name, ..., null.
extern const char* const kFilterEffectList[];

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

// The frame's scene when no scene is selected: SceneTarget cleared to pure green with zero alpha. The
// time is not used.
void ClearSceneTarget(float time);

}  // namespace post
