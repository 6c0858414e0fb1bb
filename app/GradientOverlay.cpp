// Gradient overlays: full-screen layers of the "texture" scene effect over the back buffer.
#include "app/GradientOverlay.h"

#include "app/Selection.h"
#include "gfx/DeviceGlobals.h"
#include "post/FilterGlobals.h"
#include "post/RenderStates.h"
#include "scenes/EffectDraw.h"
#include "scenes/GradientLayer.h"
#include "scenes/SceneFrame.h"

namespace app {
namespace {

using namespace platform::device;

// The blue tint over everything: the 800 x 450 projection whatever the screen, plain alpha blending.
void blueFilterLayer() {
    post::SetBlendMode(true, BlendOpAdd, BlendSrcAlpha, BlendInvSrcAlpha);
    scenes::EffectDraw("texture")
        .texture("tex0", scenes::sceneTexture("bluefilter"))
        .matrix("matWorldViewProjection", scenes::ortho(800.0f, 450.0f))
        .value("alpha", 1.0f)
        .draw(0, &post::OutputGrid);
}

}  // namespace

void GradientOverlay(int g, float strength, float flash, float fade) {
    if (g != 1 && g != 2) return;
    float inv = 1.0f - clampValue(flash, 0.0f, 1.0f);
    float clampedFade = clampValue(fade, 0.0f, 1.0f);
    gfx::device->beginScene();
    if (g == 1) {
        scenes::gradientLayer(BlendOne, BlendDestColor, "grad4", strength * inv, clampedFade);
        scenes::gradientLayer(BlendOne, BlendInvDestColor, "grad2", inv, clampedFade);
    } else {
        scenes::gradientLayer(BlendDestColor, BlendInvDestColor, "grad2", strength * inv,
                              strength * clampedFade);
    }
    blueFilterLayer();
    gfx::device->endScene();
}

}  // namespace app
