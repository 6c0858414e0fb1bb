// The googly scene.
#include "scenes/GooglyScene.h"

#include "math/Camera.h"
#include "math/FloatCache.h"
#include "math/Procedural.h"
#include "math/Scalar.h"
#include "post/FilterGlobals.h"
#include "post/RenderStates.h"
#include "scenes/EffectDraw.h"
#include "scenes/GradientLayer.h"
#include "scenes/MeshDraws.h"
#include "scenes/SceneFrame.h"
#include "scenes/Terrain.h"

namespace scenes {

using namespace platform::device;

const char* portraitName(int p) {
    switch (p) {
        case 0:
            return "pellin";
        case 1:
            return "orvel";
        case 2:
            return "tessary";
        case 3:
            return "of";
        default:
            return "undress";
    }
}

void WobbleMesh(resources::Mesh& mesh, float time) {
    if (mesh.baseVertices.size() < mesh.vertexCount || mesh.workingVertices.size() < mesh.vertexCount) return;
    // A sphere's coordinates repeat (its vertices are mirror images of each other), so the sines come
    // from a cache: a quarter of the calls.
    static math::FloatCache sine(math::sin);
    for (uint32_t i = 0; i < mesh.vertexCount; ++i) {
        const math::Vector3 b = mesh.baseVertices[i].position;
        const float sx = sine(0.2f * b.x + time) * 0.1f;
        const float sy = sine(0.3f * b.y + time) * 0.1f;
        const float sz = sine(0.2f * b.z + time) * 0.1f;
        math::Vector3 w = b - b * sx;
        w = w - b * sy;
        w = w - b * sz;
        mesh.workingVertices[i].position = w;
    }
}

namespace {

// The hills carry the portrait; they jump to a new height every whole second.
void portraitHills(const char* portrait, float time) {
    post::SetBlendMode(true, BlendOpAdd, BlendInvSrcColor, BlendOne);
    post::SetCullAndDepth(CullNone, false);
    EffectDraw terrain("bumpgrid");
    terrain.vector("CameraPosition", math::camera.eye).texture("tex0", sceneTexture(portrait));
    math::Matrix world;
    math::composeTransformUniform(world, 0, 0, 0, 0, 0, 0, 5.0f);
    UpdateTerrain(post::BumpGrid, time, math::integerNoise(static_cast<int32_t>(time)) * 20.0f, 0);
    terrain.matrix("matWorldViewProjection", worldViewProjection(world))
        .matrix("matWorld", world)
        .value("alpha", 1.0f)
        .draw(0, &post::BumpGrid, true);
}

// Added light (black leaves the picture as it is), turning slowly; culling and depth stay off.
void googlySphere(resources::Mesh* googly, float time) {
    post::SetBlendMode(true, BlendOpAdd, BlendSrcColor, BlendOne);
    const float yaw = -0.15f * time, pitch = 0.2f * time, roll = -0.35f * time;
    const float white[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    math::Matrix world, rotation;
    math::composeTransformUniform(world, 0, 0, 0, yaw, pitch, roll, 6.3f);
    math::rotationYawPitchRoll(rotation, yaw, pitch, roll);
    drawDiffuse(googly, white, world, rotation, true);
}

void portraitBackdrop(const char* portrait) {
    post::SetBlendMode(true, BlendOpAdd, BlendSrcColor, BlendInvDestColor);
    post::SetCullAndDepth(CullNone, false);
    math::Matrix world;
    math::composeTransformUniform(world, 0, 0, 0, 0, 0, 0, 2.0f);
    EffectDraw("bumpgrid")
        .vector("CameraPosition", math::camera.eye)
        .texture("tex0", sceneTexture(portrait))
        .matrix("matWorldViewProjection", ortho(800.0f, 450.0f))
        .matrix("matWorld", world)
        .value("alpha", 1.0f)
        .draw(0, &post::BackdropGrid);
}

}  // namespace

void GooglyScene(float time) {
    // An empty target is not drawn into, but the camera moves all the same.
    const bool drawing = beginTarget(post::SceneTarget);
    if (drawing) clearTarget(ClearTarget | ClearZBuffer, 0);
    // Fifteen portraits a second; wrapAbove leaves exactly 4 as it is, which picks "undress".
    const char* portrait = portraitName(static_cast<int>(math::wrapAbove(time * 15.0f, 0.0f, 4.0f)));

    math::camera.set(math::sin(time) * 120.0f, 0.0f, math::cos(time) * 120.0f, 0, 0, 0, 1.2566371f);
    math::camera.up = {0.0f, 1.0f, 0.0f};
    if (drawing) {
        portraitHills(portrait, time);
        gradientLayer(BlendOne, BlendDestColor, "grad4", 0.0f, -1.0f);
    }

    math::camera.set(math::sin(time) * 200.0f, 0.0f, math::cos(time) * 200.0f, 0, 0, 0, 1.3659099f);
    resources::Mesh* googly = sceneMesh("googly");
    if (googly) WobbleMesh(*googly, time);
    if (drawing) {
        googlySphere(googly, time);
        portraitBackdrop(portrait);
    }
    post::SceneTarget.end();
}

}  // namespace scenes
