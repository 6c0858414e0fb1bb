// Shared scene steps.
#include "scenes/SceneFrame.h"

#include "core/DisplaySettings.h"
#include "gfx/DeviceGlobals.h"
#include "math/Camera.h"
#include "scenes/EffectDraw.h"

namespace scenes {

bool beginTarget(gfx::RenderTexture& target) {
    target.begin();
    // begin runs even when this returns false, so the caller's end stays paired with it.
    return gfx::device && target.texture;
}

void clearTarget(uint32_t flags, uint32_t color) {
    if (gfx::device) gfx::device->clear(flags, color, 1.0f, 0);
}

math::Matrix meshPlacement(const char* mesh) {
    if (resources::Mesh* found = sceneMesh(mesh)) return found->transformAt(0.0f);
    math::Matrix identity;
    return math::identity(identity);
}

math::Matrix cameraViewProjection() {
    math::Matrix out;
    // The matrix is built in the local out and returned by value.
    return math::camera.viewProjection(out);
}

math::Matrix worldViewProjection(const math::Matrix& world) {
    // The view-projection is read from the camera at each call, so it must come after the scene
    // has set the camera.
    return world * cameraViewProjection();
}

math::Matrix ortho(float width, float height) {
    math::Matrix out;
    return math::orthoProjection(out, width, height);
}

math::Matrix screenOrtho() {
    // The display settings are read at each call, so a changed screen size takes effect on the
    // next call.
    return ortho(static_cast<float>(core::DisplaySettings.screenWidth),
                 static_cast<float>(core::DisplaySettings.screenHeight));
}

}  // namespace scenes
