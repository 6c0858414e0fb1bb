// The gradient layer.
#include "scenes/GradientLayer.h"

#include "post/FilterGlobals.h"
#include "post/RenderStates.h"
#include "scenes/EffectDraw.h"
#include "scenes/SceneFrame.h"

namespace scenes {

// The setters run in the order written before pass 6 begins. For example, ParticleScene passes
// sin(time) * 0.5 - 0.5 as inv, which ranges from -1 to 0.
void gradientLayer(uint32_t src, uint32_t dest, const char* texture, float inv, float fade) {
    post::SetBlendMode(true, platform::device::BlendOpAdd, src, dest);
    post::SetCullAndDepth(platform::device::CullNone, false);
    EffectDraw("texture")
        .matrix("matWorldViewProjection", screenOrtho())
        .texture("tex0", sceneTexture(texture))
        .value("inv", inv)
        .value("fade", fade)
        .draw(6, &post::OutputGrid);
}

}  // namespace scenes
