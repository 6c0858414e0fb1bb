// The scenes' draw pattern over the scene effect registry.
#include "scenes/EffectDraw.h"

#include "resources/EffectManager.h"
#include "resources/MeshProxy.h"
#include "resources/TextureStack.h"

namespace scenes {

// A failed lookup shows the notice and returns null. Passing that null to texture() then marks the
// draw missing.
platform::device::Texture* sceneTexture(const char* name) {
    return resources::textureStack.find(name);
}

resources::Mesh* sceneMesh(const char* name) {
    return resources::meshProxy.find(name);
}

// effect_ holds whatever current() gives after select. It may be null, which is why every setter
// checks it.
EffectDraw::EffectDraw(const char* effect) {
    resources::SceneEffects.select(effect);
    effect_ = resources::SceneEffects.current();
}

EffectDraw& EffectDraw::matrix(const char* name, const math::Matrix& value) {
    if (effect_) effect_->setMatrix(name, value.data());
    return *this;
}

// missing_ is set before the effect check, so a null texture blocks the draw even when there is no
// effect.
EffectDraw& EffectDraw::texture(const char* name, platform::device::Texture* value) {
    if (!value) missing_ = true;
    if (effect_) effect_->setTexture(name, value);
    return *this;
}

EffectDraw& EffectDraw::value(const char* name, float value) {
    if (effect_) effect_->setFloat(name, value);
    return *this;
}

// Sends the three floats that start at x as one array of count 3.
EffectDraw& EffectDraw::vector(const char* name, const math::Vector3& value) {
    return floats(name, &value.x, 3);
}

EffectDraw& EffectDraw::floats(const char* name, const float* values, uint32_t count) {
    if (effect_) effect_->setFloatArray(name, values, count);
    return *this;
}

// A null mesh sets missing_, so drawWith returns before the lambda, which would otherwise
// dereference it.
void EffectDraw::draw(uint32_t pass, resources::Mesh* mesh, bool upload) {
    if (!mesh) missing_ = true;
    drawWith(pass, [mesh, upload] { upload ? mesh->updateAndDraw() : mesh->draw(); });
}

// Passes go through the registry rather than effect_. drawWith calls endPass even when this
// returns false.
bool EffectDraw::beginPass(uint32_t pass) {
    return resources::SceneEffects.beginPass(pass);
}

void EffectDraw::endPass() {
    resources::SceneEffects.endPass();
}

}  // namespace scenes
