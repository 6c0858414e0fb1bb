// Definitions of the post-processing globals.
#include "post/FilterGlobals.h"

namespace post {

// Each object is constructed before main in the order written here and destroyed after main
// returns in the reverse order.
ScreenGrid OutputGrid;
ScreenGrid TargetGrid;
ScreenGrid EdgeStrip;
ScreenGrid SpareOverlayGrid;
ScreenGrid WaveGrid;
ScreenGrid BumpGrid;
ScreenGrid BackdropGrid;

gfx::RenderTexture SceneTarget;
gfx::RenderTexture FullTarget;
gfx::RenderTexture HalfTargetA;
gfx::RenderTexture HalfTargetB;
gfx::RenderTexture QuarterTarget;
gfx::RenderTexture SpareHalfTarget1;
gfx::RenderTexture SpareHalfTarget2;
gfx::RenderTexture SpareHalfTarget3;
gfx::RenderTexture SpareHalfTarget4;

gfx::DTexture SpareTexture;

}  // namespace post
