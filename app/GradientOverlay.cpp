// Gradient overlays: full-screen layers of the "texture" scene effect over the back buffer.
#include "app/GradientOverlay.h"

#include "app/Selection.h"
#include "core/DisplaySettings.h"
#include "gfx/DeviceGlobals.h"
#include "math/Matrix.h"
#include "post/FilterGlobals.h"
#include "post/RenderStates.h"
#include "resources/EffectManager.h"
#include "resources/TextureStack.h"

namespace app {
namespace {

enum Blend : unsigned { One = 2, SrcAlpha = 5, InvSrcAlpha = 6, DestColor = 9, InvDestColor = 10 };
constexpr unsigned blendAdd = 1;

// One gradient layer under the screen-size projection: blend, no culling or depth, then the texture,
// its "inv" and "fade", and pass 6 of the "texture" effect over the band.
void gradientLayer(unsigned src, unsigned dest, const char* texture, float inv, float fade) {
    post::SetBlendMode(true, blendAdd, src, dest);
    post::SetCullAndDepth(1, false);
    resources::SceneEffects.select("texture");
    // An effect that failed to load has been reported once by current(); its parameters are skipped,
    // and beginPass and endPass report the missing effect again.
    if (platform::effect::Effect* effect = resources::SceneEffects.current()) {
        math::Matrix projection;
        math::orthoProjection(projection, static_cast<float>(core::DisplaySettings.screenWidth),
                              static_cast<float>(core::DisplaySettings.screenHeight));
        effect->setMatrix("matWorldViewProjection", projection.data());
        effect->setTexture("tex0", resources::textureStack.find(texture));
        effect->setFloat("inv", inv);
        effect->setFloat("fade", fade);
    }
    if (resources::SceneEffects.beginPass(6)) post::OutputGrid.draw();
    resources::SceneEffects.endPass();
}

// The blue tint over everything: the 800 x 450 projection whatever the screen, plain alpha blending.
void blueFilterLayer() {
    post::SetBlendMode(true, blendAdd, SrcAlpha, InvSrcAlpha);
    resources::SceneEffects.select("texture");
    if (platform::effect::Effect* effect = resources::SceneEffects.current()) {
        effect->setTexture("tex0", resources::textureStack.find("bluefilter"));
        math::Matrix projection;
        math::orthoProjection(projection, 800.0f, 450.0f);
        effect->setMatrix("matWorldViewProjection", projection.data());
        effect->setFloat("alpha", 1.0f);
    }
    if (resources::SceneEffects.beginPass(0)) post::OutputGrid.draw();
    resources::SceneEffects.endPass();
}

}  // namespace

void GradientOverlay(int g, float strength, float flash, float fade) {
    if (g != 1 && g != 2) return;
    float inv = 1.0f - clampValue(flash, 0.0f, 1.0f);
    float clampedFade = clampValue(fade, 0.0f, 1.0f);
    gfx::device->beginScene();
    if (g == 1) {
        gradientLayer(One, DestColor, "grad4", strength * inv, clampedFade);
        gradientLayer(One, InvDestColor, "grad2", inv, clampedFade);
    } else {
        gradientLayer(DestColor, InvDestColor, "grad2", strength * inv, strength * clampedFade);
    }
    blueFilterLayer();
    gfx::device->endScene();
}

}  // namespace app
