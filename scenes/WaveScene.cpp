// The wave scene.
#include "scenes/WaveScene.h"

#include <algorithm>

#include "math/Camera.h"
#include "math/FloatCache.h"
#include "math/Procedural.h"
#include "math/Scalar.h"
#include "post/FilterGlobals.h"
#include "post/RenderStates.h"
#include "scenes/EffectDraw.h"
#include "scenes/PolarCamera.h"
#include "scenes/SceneFrame.h"
#include "scenes/StencilCarve.h"

namespace scenes {

using namespace platform::device;

namespace {

// A full-screen picture whose white leaves the scene as it is. The first layer also turns culling and
// depth testing off; the second finds them off.
void pictureLayer(const char* texture, float alpha, bool setCullAndDepth) {
    post::SetBlendMode(true, BlendOpAdd, BlendInvSrcColor, BlendSrcColor);
    if (setCullAndDepth) post::SetCullAndDepth(CullNone, false);
    EffectDraw("texture")
        .texture("tex0", sceneTexture(texture))
        .matrix("matWorldViewProjection", ortho(800.0f, 450.0f))
        .value("alpha", alpha)
        .draw(3, &post::BackdropGrid);
}

}  // namespace

void WaveTexCoords(resources::Mesh& grid, int columns, int rows, float amplitudeU, float amplitudeV,
                   float frequencyU, float frequencyV, float phase) {
    const size_t count =
        std::min(grid.workingVertices.size(), size_t(std::max(columns, 0)) * size_t(std::max(rows, 0)));
    // Along a row of the grid v repeats, and with no u frequency so does the sine's argument: a few
    // hundred calls a frame instead of ten thousand.
    static math::FloatCache sine(math::sin), cosine(math::cos);
    for (size_t i = 0; i < count; ++i) {
        math::Vector2& uv = grid.workingVertices[i].texCoord;
        uv.x = uv.x + sine(frequencyU * uv.x + phase) * amplitudeU;
        uv.y = uv.y + cosine(frequencyV * uv.y + phase) * amplitudeV;
    }
}

void WaveScene(float time, float flash, float scaleA, float scaleB, int cameraMode, float fade,
               float waveFrequency, float waveAmplitude, float logoAlpha, float undressAlpha, bool show) {
    if (cameraMode == 1) {
        PolarCamera();
    } else {
        const float a = time * 0.6f;
        math::camera.set(math::sin(a) * 200.0f, 50.0f, math::cos(a) * 200.0f, 0.0f, 50.0f, 0.0f, 1.2566371f);
    }

    if (beginTarget(post::FullTarget)) {
        clearTarget(ClearTarget | ClearZBuffer | ClearStencil, 0);
        StencilCarve(sceneMesh("base3"), sceneTexture("base3"), scaleA, sceneMesh("base4"),
                     sceneTexture("base4"), scaleB, fade);
    }
    post::FullTarget.end();
    if (!show) return;

    const bool drawing = beginTarget(post::SceneTarget);
    math::setGridTexCoords(post::WaveGrid.workingVertices.data(), post::WaveGrid.workingVertices.size(), 80,
                           60);
    WaveTexCoords(post::WaveGrid, 80, 60, 0.0f, waveAmplitude, 0.0f, waveFrequency, time);
    if (drawing) {
        clearTarget(ClearTarget | ClearZBuffer, 0);
        post::SetBlendMode(false, BlendOpAdd, BlendSrcAlpha, BlendInvSrcAlpha);
        post::SetCullAndDepth(CullNone, false);
        EffectDraw("texture")
            .texture("tex0", post::FullTarget.texture)
            .value("inv", flash)
            .matrix("matWorldViewProjection", ortho(800.0f, 450.0f))
            .draw(5, &post::WaveGrid, true);
        // 100 or more is the layers' "off" value.
        if (logoAlpha < 100.0f) pictureLayer("logo", logoAlpha, true);
        if (undressAlpha < 100.0f) pictureLayer("undress", undressAlpha, false);
    }
    post::SceneTarget.end();
}

}  // namespace scenes
