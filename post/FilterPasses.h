// The seven filter passes that turn SceneTarget's picture into the final frame, and the choice among them.
#pragma once

#include "gfx/RenderTexture.h"
#include "platform/device/Resource.h"

namespace post {

using platform::device::Texture;

// With `output` true a pass ends on the back buffer and frames itself: it begins a scene, clears the
// whole back buffer to black (the letterbox bars), turns blending, culling and depth testing off, draws
// OutputGrid (the band), then the edge strip, and ends the scene. With `output` false it only draws
// TargetGrid into whatever render target its caller has bound.
//
// "offset" (one band pixel in texture space) is set only by the back-buffer variants of GaussianPass
// and NearestEdgePass; their effects keep it for later stages, which are never adapted to the smaller
// targets.

// "DefaultFilter" pass 0: the picture as it is.
void DefaultFilterPass(bool output, Texture* source);
// "Guassian" pass 0 with "radius".
void GaussianPass(float radius, bool output, Texture* source);
// "NearestEgde" pass 0 with "power".
void NearestEdgePass(float power, bool output, Texture* source);

// Two radius-2 Gaussians at half size (of SceneTarget's picture, then of the first), then "Blur" pass 0
// of `source` and that blur, drawn into `target` when one is given.
void HalfBlurFilter(float radius, bool output, Texture* source, gfx::RenderTexture* target);
// Gaussians of radius 3 at half size and 2 at quarter size, then "Blur" pass 1.
void QuarterBlurFilter(float radius, bool output, Texture* source);
// HalfBlurFilter into FullTarget, a quarter-size Gaussian of `radius` of its first stage, then "Blur"
// pass 2 of the two with `secondRadius`.
void TwoStageBlurFilter(float radius, float secondRadius, bool output, Texture* source);
// Edges of `source` into FullTarget, their quarter-size Gaussian, then "Blur" pass 2 of the two; the one
// strength drives all three.
void EdgeBlurFilter(float strength, bool output, Texture* source);

// The frame's filter: the pass that the integer value of "0_filter" picks (1 to 6; any other value the
// default pass), run onto the back buffer from SceneTarget's picture with the strengths of "0_fp" and
// "0_fp2".
void RunFilter(int filter, float strength, float secondStrength);

// Which back-buffer passes have set "offset" in their effects so far in the show.
struct OffsetsShown {
    bool gaussian = false;  // filter value 1 has been drawn
    bool edges = false;     // filter value 2 has been drawn
};

// Puts "offset" in the effects that the stages of filter value `filter` (3 to 6) draw with as the show
// has left it: one band pixel once that effect's back-buffer pass has been drawn, the effect's declared
// value before; other values leave both alone. A filter's stages then do not depend on which frames came
// before.
void RestoreStageOffsets(int filter, const OffsetsShown& shown);

}  // namespace post
