// The filter passes: single effect draws, chains through the half- and quarter-size targets, and the
// frame around a pass that ends on the back buffer.
#include "post/FilterPasses.h"

#include "core/DisplaySettings.h"
#include "gfx/DeviceGlobals.h"
#include "math/Matrix.h"
#include "post/FilterGlobals.h"
#include "post/FilterSetup.h"
#include "post/RenderStates.h"
#include "resources/EffectManager.h"

namespace post {

using namespace platform::device;
using platform::effect::Effect;
using resources::FilterEffects;

namespace {

// Without a device, the begin and clear are skipped but the state setters still run, and they
// return early on their own.
void beginOutputFrame() {
    if (gfx::device) {
        gfx::device->beginScene();
        gfx::device->clear(ClearTarget, 0x00000000, 1.0f, 0);
    }
    // These states are set after the clear, so each back-buffer pass starts from them whatever the
    // scene left behind.
    SetBlendMode(false, 1, 5, 6);
    SetCullAndDepth(1, false);
}

void endOutputFrame() {
    // The strip is drawn last, over the band, inside the same scene as the pass.
    EdgeStripPass();
    if (gfx::device) gfx::device->endScene();
}

// Blending, culling and depth testing off, as every chained filter starts.
void plainStates() {
    SetBlendMode(false, 1, 5, 6);
    SetCullAndDepth(1, false);
}

// One effect draw: select, the screen-size projection, the pass's own parameters (`set`), then pass n
// over the band (output) or the whole bound target.
template <class SetParameters>
void filterDraw(const char* effectName, uint32_t pass, bool output, SetParameters set) {
    FilterEffects.select(effectName);
    Effect* effect = FilterEffects.current();
    // When current() gives no effect, the projection and the parameters are skipped, but beginPass
    // still runs.
    if (effect) {
        math::Matrix projection;
        // Rebuilt on every draw from DisplaySettings, so a new screen size takes effect on the
        // next pass.
        math::orthoProjection(projection, float(core::DisplaySettings.screenWidth),
                              float(core::DisplaySettings.screenHeight));
        effect->setMatrix("matProjection", projection.data());
        set(*effect);
    }
    if (FilterEffects.beginPass(pass)) (output ? OutputGrid : TargetGrid).draw();
    // endPass runs whether or not beginPass succeeded.
    FilterEffects.endPass();
}

void blurDraw(uint32_t pass, bool output, Texture* sharp, Texture* blurred, float radius) {
    filterDraw("Blur", pass, output, [&](Effect& e) {
        e.setTexture("tex0", sharp);
        e.setTexture("tex1", blurred);
        e.setFloat("radius", radius);
    });
}

// One band pixel in texture space, for the passes that end on the back buffer.
void setBandPixel(Effect& e) {
    // A 1280 x 720 render size gives offset {1/1280, 1/720}, about {0.00078, 0.00139}.
    const float offset[2] = {1.0f / float(core::DisplaySettings.renderWidth),
                             1.0f / float(core::DisplaySettings.renderHeight)};
    e.setFloatArray("offset", offset, 2);
}

// A stage of a chained filter: `pass` drawn into `target`.
template <class Pass>
void stage(gfx::RenderTexture& target, Pass pass) {
    // The pass runs between begin and end, so its draw lands in `target`, whose texture the next
    // stage reads.
    target.begin();
    pass();
    target.end();
}

// "offset" of one of the effects that chained stages draw with, as the back-buffer pass leaves it.
void restoreOffset(const char* effectName, bool bandPixel) {
    // An effect that is not loaded is skipped without a message.
    Effect* effect = FilterEffects.find(effectName);
    if (!effect) return;
    if (bandPixel) {
        setBandPixel(*effect);
    } else {
        effect->resetFloats("offset");
    }
}

}  // namespace

void DefaultFilterPass(bool output, Texture* source) {
    if (output) beginOutputFrame();
    filterDraw("DefaultFilter", 0, output, [&](Effect& e) { e.setTexture("tex0", source); });
    if (output) endOutputFrame();
}

void GaussianPass(float radius, bool output, Texture* source) {
    if (output) beginOutputFrame();
    filterDraw("Guassian", 0, output, [&](Effect& e) {
        if (output) setBandPixel(e);
        e.setFloat("radius", radius);
        e.setTexture("tex0", source);
    });
    if (output) endOutputFrame();
}

void NearestEdgePass(float power, bool output, Texture* source) {
    if (output) beginOutputFrame();
    filterDraw("NearestEgde", 0, output, [&](Effect& e) {
        if (output) setBandPixel(e);
        e.setFloat("power", power);
        e.setTexture("tex0", source);
    });
    if (output) endOutputFrame();
}

void HalfBlurFilter(float radius, bool output, Texture* source, gfx::RenderTexture* target) {
    // The staged passes run with output false and set no states themselves, so they draw with the
    // states set here.
    plainStates();
    // Both stages read from SceneTarget, not from `source`, and always use radius 2; `radius` only
    // reaches the final Blur draw.
    stage(HalfTargetA, [] { GaussianPass(2.0f, false, SceneTarget.texture); });
    stage(HalfTargetB, [] { GaussianPass(2.0f, false, HalfTargetA.texture); });
    if (output) beginOutputFrame();
    // Callers pass either output with a null target (RunFilter) or a target with output false
    // (TwoStageBlurFilter).
    if (target) target->begin();
    blurDraw(0, output, source, HalfTargetB.texture, radius);
    if (target) target->end();
    if (output) endOutputFrame();
}

void QuarterBlurFilter(float radius, bool output, Texture* source) {
    plainStates();
    stage(HalfTargetA, [] { GaussianPass(3.0f, false, SceneTarget.texture); });
    stage(QuarterTarget, [] { GaussianPass(2.0f, false, HalfTargetA.texture); });
    if (output) beginOutputFrame();
    blurDraw(1, output, source, QuarterTarget.texture, radius);
    if (output) endOutputFrame();
}

void TwoStageBlurFilter(float radius, float secondRadius, bool output, Texture* source) {
    plainStates();
    // This call leaves HalfTargetA holding the first half-size Gaussian of SceneTarget and puts
    // its Blur result in FullTarget; the next stage reuses both.
    HalfBlurFilter(radius, false, source, &FullTarget);
    // With radius 4 and secondRadius 1, the half-size stages inside HalfBlurFilter still use 2,
    // this quarter stage uses 4, and only the last Blur uses 1.
    stage(QuarterTarget, [&] { GaussianPass(radius, false, HalfTargetA.texture); });
    if (output) beginOutputFrame();
    blurDraw(2, output, FullTarget.texture, QuarterTarget.texture, secondRadius);
    if (output) endOutputFrame();
}

void EdgeBlurFilter(float strength, bool output, Texture* source) {
    plainStates();
    // FullTarget first receives the edges of `source`; the quarter stage then blurs FullTarget, so
    // the final draw mixes edges with their blur.
    stage(FullTarget, [&] { NearestEdgePass(strength, false, source); });
    stage(QuarterTarget, [&] { GaussianPass(strength, false, FullTarget.texture); });
    if (output) beginOutputFrame();
    blurDraw(2, output, FullTarget.texture, QuarterTarget.texture, strength);
    if (output) endOutputFrame();
}

void RunFilter(int filter, float strength, float secondStrength) {
    // Every filter starts from SceneTarget's picture; values 3 to 6 also overwrite the half,
    // quarter or full targets on each frame they run.
    Texture* source = SceneTarget.texture;
    // A value of 0, 7 or -1 picks the default pass; only value 5 uses secondStrength.
    switch (filter) {
        case 1:
            GaussianPass(strength, true, source);
            break;
        case 2:
            NearestEdgePass(strength, true, source);
            break;
        case 3:
            HalfBlurFilter(strength, true, source, nullptr);
            break;
        case 4:
            QuarterBlurFilter(strength, true, source);
            break;
        case 5:
            TwoStageBlurFilter(strength, secondStrength, true, source);
            break;
        case 6:
            EdgeBlurFilter(strength, true, source);
            break;
        default:
            DefaultFilterPass(true, source);
            break;
    }
}

void RestoreStageOffsets(int filter, const OffsetsShown& shown) {
    // Values 3 to 6 all draw "Guassian" stages; only 6, through EdgeBlurFilter, also draws a
    // "NearestEgde" stage.
    if (filter >= 3 && filter <= 6) restoreOffset("Guassian", shown.gaussian);
    if (filter == 6) restoreOffset("NearestEgde", shown.edges);
}

}  // namespace post
