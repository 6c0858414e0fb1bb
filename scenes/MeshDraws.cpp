// Shared mesh draws.
#include "scenes/MeshDraws.h"

#include "math/Camera.h"
#include "scenes/EffectDraw.h"
#include "scenes/SceneFrame.h"

namespace scenes {

namespace {

// The same factor on all three axes. Scale 2 doubles the mesh in every direction.
math::Matrix uniformScaling(float scale) {
    math::Matrix world;
    return math::scaling(world, scale, scale, scale);
}

}  // namespace

// Pass 0 takes only the combined matrix and no texture, so only a missing mesh or effect keeps it
// from drawing.
void DrawMeshPlain(resources::Mesh* mesh, float scale) {
    EffectDraw("brannik")
        .matrix("matWorldViewProjection", worldViewProjection(uniformScaling(scale)))
        .draw(0, mesh);
}

void DrawMeshTextured(resources::Mesh* mesh, platform::device::Texture* texture, const math::Matrix& world,
                      float fade) {
    // The light position is the camera's eye, read at each call, so the light follows the camera
    // as it moves.
    EffectDraw("brannik")
        .matrix("matWorldViewProjection", worldViewProjection(world))
        .texture("tex0", texture)
        .vector("LightPosition", math::camera.eye)
        .value("fade", fade)
        .draw(1, mesh);
}

// Builds the world matrix from the uniform scale, then draws as the placed form does.
void DrawMeshTextured(resources::Mesh* mesh, platform::device::Texture* texture, float scale, float fade) {
    DrawMeshTextured(mesh, texture, uniformScaling(scale), fade);
}

void drawDiffuse(resources::Mesh* mesh, const float colour[4], const math::Matrix& world,
                 const math::Matrix& rotation, bool upload) {
    // The world matrix goes in twice: combined with the camera as matWorldViewProjection, and
    // alone as matWorld. The four colour floats are sent as "color". With upload true, the working
    // vertices are sent before the pass, as the googly sphere needs after WobbleMesh.
    EffectDraw("colordiffuse")
        .floats("color", colour, 4)
        .matrix("matWorldViewProjection", worldViewProjection(world))
        .matrix("matWorld", world)
        .matrix("matRotation", rotation)
        .vector("LightPosition", math::camera.eye)
        .draw(0, mesh, upload);
}

}  // namespace scenes
