// The terrain scene.
#include "scenes/TerrainScene.h"

#include "core/DisplaySettings.h"
#include "math/Camera.h"
#include "math/Scalar.h"
#include "post/FilterGlobals.h"
#include "post/RenderStates.h"
#include "scenes/EffectDraw.h"
#include "scenes/MeshDraws.h"
#include "scenes/SceneFrame.h"
#include "scenes/Terrain.h"
#include "scenes/WaveScene.h"

namespace scenes {

using namespace platform::device;

namespace {

constexpr float kPi = 3.1415927f;
constexpr uint32_t kSkyBlue = 0x0008BCF7;

}  // namespace

void TerrainScene(float time, float amplitude) {
    // With show false, WaveScene only redraws the carved boxes into FullTarget under PolarCamera
    // and returns; it must run first because the terrain samples that texture below.
    WaveScene(time, 1.0f, 10.0f, 10.0f, 1, 1.0f, 0.4f, 0.01f, 110.0f, 110.0f, false);

    // This overrides the camera WaveScene set. sin(kPi) is nearly 0 and cos(kPi) is -1, so the eye
    // sits about 80 units along -z, looking at the origin.
    math::camera.set(math::sin(kPi) * 80.0f, 0.0f, math::cos(kPi) * 80.0f, 0.0f, 0.0f, 0.0f, 1.0471976f);
    math::camera.up = {0.0f, -1.0f, 0.0f};

    // When the target is empty, the box, band and terrain are all skipped, including the terrain
    // height update.
    if (beginTarget(post::SceneTarget)) {
        clearTarget(ClearTarget | ClearZBuffer, kSkyBlue);
        post::SetBlendMode(false, BlendOpAdd, BlendSrcAlpha, BlendInvSrcAlpha);
        post::SetCullAndDepth(CullNone, false);

        // The placement comes from "base2", the geometry from "base4".
        math::Matrix spin;
        math::composeTransformUniform(spin, 0, 0, 0, time * 0.6f, time * 1.2f, time * 0.9f, 40.0f);
        DrawMeshTextured(sceneMesh("base4"), sceneTexture("base4"), meshPlacement("base2") * spin, 3.0f);

        // 1400 units high whatever the screen: a band across the middle.
        post::SetBlendMode(true, BlendOpAdd, BlendSrcAlpha, BlendInvDestColor);
        post::SetCullAndDepth(CullNone, false);
        EffectDraw("texture")
            .matrix("matWorldViewProjection",
                    ortho(static_cast<float>(core::DisplaySettings.screenWidth), 1400.0f))
            .texture("tex0", sceneTexture("grad4"))
            .value("inv", 0.0f)
            .value("fade", 0.5f)
            .draw(6, &post::OutputGrid);

        post::SetBlendMode(true, BlendOpAdd, BlendInvSrcColor, BlendOne);
        post::SetCullAndDepth(CullNone, false);
        EffectDraw terrain("bumpgrid");
        // FullTarget.texture was refreshed by the WaveScene call at the top of this frame.
        terrain.vector("CameraPosition", math::camera.eye).texture("tex0", post::FullTarget.texture);
        math::Matrix world;
        math::composeTransformUniform(world, 0, 0, 0, 0, 0, 0, 3.0f);
        // A rowOffset of 0 scrolls the heights by time x 40 rows: at time 2.5 the field starts 100
        // rows in.
        UpdateTerrain(post::BumpGrid, time, amplitude, 0);
        terrain.matrix("matWorldViewProjection", worldViewProjection(world))
            .matrix("matWorld", world)
            .value("alpha", 1.0f)
            .draw(0, &post::BumpGrid, true);
    }
    // end runs even when beginTarget returned false, as beginTarget requires.
    post::SceneTarget.end();
}

}  // namespace scenes
