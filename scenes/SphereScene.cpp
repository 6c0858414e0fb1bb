// The sphere scene.
#include "scenes/SphereScene.h"

#include "math/Camera.h"
#include "math/Scalar.h"
#include "post/FilterGlobals.h"
#include "post/RenderStates.h"
#include "scenes/EffectDraw.h"
#include "scenes/MeshDraws.h"
#include "scenes/PolarCamera.h"
#include "scenes/SceneFrame.h"

namespace scenes {

using namespace platform::device;

void SphereScene(float time) {
    PolarCamera();
    // An empty target is not drawn into, but the camera moves all the same.
    const bool drawing = beginTarget(post::SceneTarget);
    if (drawing) {
        clearTarget(ClearTarget | ClearZBuffer, 0);
        post::SetBlendMode(true, BlendOpAdd, BlendSrcAlpha, BlendInvSrcAlpha);
        post::SetCullAndDepth(CullNone, false);

        // Upside down (y scaled by -20) and lifted 1200 units: a dome over the scene.
        math::Matrix dome;
        math::composeTransform(dome, 0.0f, 1200.0f, 0.0f, 0, 0, 0, 20.0f, -20.0f, 20.0f);
        EffectDraw("sky")
            .value("alpha", 1.0f)
            .matrix("matWorldViewProjection", worldViewProjection(dome))
            .texture("tex0", sceneTexture("lightmap"))
            .draw(0, sceneMesh("sky"));
    }
    math::camera.set(math::sin(time) * 80.0f, 0.0f, math::cos(time) * 80.0f, 0, 0, 0, 1.0471976f);
    math::camera.up = {0.0f, -1.0f, 0.0f};
    if (drawing) {
        post::SetBlendMode(true, BlendOpAdd, BlendDestColor, BlendOne);
        post::SetCullAndDepth(CullCcw, true);

        // The normals turn at other rates than the sphere: pitch 0.1 against 1.1, roll 0.5 against 1.5.
        const float green[4] = {0.0f, 1.0f, 0.0f, 0.0f};
        math::Matrix world, rotation;
        math::composeTransformUniform(world, 0, 0, 0, 0.2f * time, 1.1f * time, 1.5f * time, 1.0f);
        math::rotationYawPitchRoll(rotation, 0.2f * time, 0.1f * time, 0.5f * time);
        drawDiffuse(sceneMesh("fucksphere"), green, world, rotation, false);
    }
    post::SceneTarget.end();
}

}  // namespace scenes
