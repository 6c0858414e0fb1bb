// The scenes' draws, step by step as the show makes them, with stand-in cameras for the tracks.
#include "tools/effectpreview/Scenes.h"

#include <cmath>

#include "math/Procedural.h"

namespace effectpreview {

using namespace platform::device;

namespace {

// These are six light positions, passed to the partikkel effect as Light1 to Light6.
const float kLights[6][3] = {{-150, 5, 10}, {-50, 40, 0}, {50, 8, 30},
                             {100, 15, 15}, {150, 6, 3},  {0, 19, 8}};

// The track-driven camera read as polar coordinates: radius, height and angle of the eye and target.
void polarCamera(math::Camera& camera, float radius, float height, float angle, float targetHeight,
                 float fov) {
    // The eye circles the y axis at the given radius and height, and the target sits on that axis.
    // With angle 0, radius 180 and height 40, the eye is at (0, 40, 180).
    camera.set(std::sin(angle) * radius, height, std::cos(angle) * radius, 0.0f, targetHeight, 0.0f, fov);
}

// The width is always the device width. A positive height replaces the device height, as
// terrainScene does with 1400.
math::Matrix screenProjection(Studio& studio, float height = 0.0f) {
    math::Matrix m;
    return math::orthoProjection(m, float(studio.gpu.width()),
                                 height > 0 ? height : float(studio.gpu.height()));
}

// This projection is fixed at 800x450 whatever the device size is.
math::Matrix ortho800() {
    math::Matrix m;
    return math::orthoProjection(m, 800.0f, 450.0f);
}

// It binds the scene target and clears colour, depth and stencil. Every scene starts here, except
// that waveScene first draws into fullTarget.
void beginScene(Studio& studio, uint32_t colour) {
    studio.gpu.bind(&studio.sceneTarget);
    studio.gpu.device().clear(ClearTarget | ClearZBuffer | ClearStencil, colour, 1.0f, 0);
}

void gradientLayer(Studio& studio, uint32_t src, uint32_t dest, const math::Matrix& projection,
                   const char* picture, float inv, float fade) {
    // The blend operation is 1 and the factors come from the caller. Culling and depth are set the
    // same way each time before pass 6 of "texture" draws over outputGrid.
    studio.gpu.setBlendMode(true, 1, src, dest);
    studio.gpu.setCullAndDepth(1, false);
    studio.setMatrix("texture", "matWorldViewProjection", projection);
    studio.effect("texture").setTexture("tex0", studio.texture(picture));
    studio.effect("texture").setFloat("inv", inv);
    studio.effect("texture").setFloat("fade", fade);
    studio.gpu.draw(studio.effect("texture"), 6, studio.outputGrid);
}

// A big box tumbling through the view: brannik pass 1 at fade 3.
void tumblingBox(Studio& studio, const GpuMesh& mesh, const char* picture, float yaw, float pitch,
                 float roll) {
    math::Matrix world, vp;
    // The box sits at the origin, scaled 40 times. Its light is placed at the camera's eye, so the
    // lit side always faces the viewer.
    math::composeTransformUniform(world, 0, 0, 0, yaw, pitch, roll, 40.0f);
    studio.setMatrix("brannik", "matWorldViewProjection", world * studio.camera.viewProjection(vp));
    studio.effect("brannik").setTexture("tex0", studio.texture(picture));
    studio.setVector("brannik", "LightPosition", studio.camera.eye);
    studio.effect("brannik").setFloat("fade", 3.0f);
    studio.gpu.draw(studio.effect("brannik"), 1, mesh);
}

void bumpTerrain(Studio& studio, platform::device::Texture* picture, float scale, float time,
                 float amplitude) {
    math::Matrix world, vp;
    math::composeTransformUniform(world, 0, 0, 0, 0, 0, 0, scale);
    studio.setVector("bumpgrid", "CameraPosition", studio.camera.eye);
    studio.effect("bumpgrid").setTexture("tex0", picture);
    // The grid's data is re-bent and re-uploaded before every draw. Blend state is left exactly as
    // the caller set it.
    bendTerrain(studio.bumpGridData, time, amplitude);
    studio.gpu.upload(studio.bumpGrid, studio.bumpGridData.vertices, studio.bumpGridData.indices);
    studio.setMatrix("bumpgrid", "matWorldViewProjection", world * studio.camera.viewProjection(vp));
    studio.setMatrix("bumpgrid", "matWorld", world);
    studio.effect("bumpgrid").setFloat("alpha", 1.0f);
    studio.gpu.draw(studio.effect("bumpgrid"), 0, studio.bumpGrid);
}

void diffuseMesh(Studio& studio, const GpuMesh& mesh, const float colour[4], const math::Matrix& world,
                 const math::Matrix& rotation) {
    math::Matrix vp;
    // Blend, cull and depth come from the caller. `rotation` goes in separately from `world` under
    // the name matRotation.
    studio.effect("colordiffuse").setFloatArray("color", colour, 4);
    studio.setMatrix("colordiffuse", "matWorldViewProjection", world * studio.camera.viewProjection(vp));
    studio.setMatrix("colordiffuse", "matWorld", world);
    studio.setMatrix("colordiffuse", "matRotation", rotation);
    studio.setVector("colordiffuse", "LightPosition", studio.camera.eye);
    studio.gpu.draw(studio.effect("colordiffuse"), 0, mesh);
}

}  // namespace

void waveScene(Studio& studio, const Moment& m, bool show) {
    float a = m.time * 0.6f;
    // The camera orbits at radius 200 and height 50, turning 0.6 radians per unit of m.time.
    studio.camera.set(std::sin(a) * 200.0f, 50.0f, std::cos(a) * 200.0f, 0.0f, 50.0f, 0.0f, 1.2566371f);
    // fullTarget is cleared and carved whether or not `show` is set. terrainScene relies on this,
    // calling with show false only to fill fullTarget.
    studio.gpu.bind(&studio.fullTarget);
    studio.gpu.device().clear(ClearTarget | ClearZBuffer | ClearStencil, 0, 1.0f, 0);
    studio.stencilCarve(10.0f, 9.0f, m.fade);
    // When `show` is false, nothing is drawn into the scene target.
    if (!show) return;

    beginScene(studio, 0);
    // The ripple grid is rebuilt for the current time and re-uploaded on every call.
    rippleGrid(studio.waveGridData, 80, 60, 0.4f, 0.012f, m.time);
    studio.gpu.upload(studio.waveGrid, studio.waveGridData.vertices, studio.waveGridData.indices);
    studio.gpu.setBlendMode(false, 1, 5, 6);
    studio.gpu.setCullAndDepth(1, false);
    auto& texture = studio.effect("texture");
    // The carved fullTarget picture is drawn onto the scene target through pass 5, with m.flash as
    // "inv".
    texture.setTexture("tex0", studio.fullTarget.texture.get());
    texture.setFloat("inv", m.flash);
    studio.setMatrix("texture", "matWorldViewProjection", ortho800());
    studio.gpu.draw(texture, 5, studio.waveGrid);
    const std::pair<const char*, float> layers[] = {{"logo", m.logo}, {"undress", m.portrait}};
    for (const auto& [picture, value] : layers) {
        // Written this way, the test skips a layer whose value is 100 or more and also a NaN
        // value. The logo layer is drawn before the portrait.
        if (!(value < 100.0f)) continue;
        studio.gpu.setBlendMode(true, 1, BlendInvSrcColor, BlendSrcColor);
        studio.gpu.setCullAndDepth(1, false);
        texture.setTexture("tex0", studio.texture(picture));
        studio.setMatrix("texture", "matWorldViewProjection", ortho800());
        texture.setFloat("alpha", value);
        studio.gpu.draw(texture, 3, studio.backdropGrid);
    }
}

void terrainScene(Studio& studio, const Moment& m) {
    studio.camera.up = {0.0f, -1.0f, 0.0f};
    polarCamera(studio.camera, 180.0f, 40.0f, 0.5f + m.time * 0.3f, 0.0f, 1.0f);
    // This copy of the moment has fade forced to 1 and is passed with show false. The carved
    // fullTarget it leaves behind becomes the terrain's texture below.
    Moment boxes = m;
    boxes.fade = 1.0f;
    waveScene(studio, boxes, false);

    // sin(pi) * 80 is about 0 and cos(pi) * 80 is -80, so the eye sits near (0, 0, -80) looking at
    // the origin.
    studio.camera.set(std::sin(3.1415927f) * 80.0f, 0.0f, std::cos(3.1415927f) * 80.0f, 0, 0, 0, 1.0471976f);
    beginScene(studio, 0x0008BCF7);
    studio.gpu.setBlendMode(false, 1, 5, 6);
    studio.gpu.setCullAndDepth(1, false);
    tumblingBox(studio, studio.bigBox, "base4", m.time * 0.6f, m.time * 1.2f, m.time * 0.9f);
    // The gradient's projection is 1400 high instead of the device height, keeping the device
    // width.
    gradientLayer(studio, BlendSrcAlpha, BlendInvDestColor, screenProjection(studio, 1400.0f), "grad4", 0.0f,
                  0.5f);
    studio.gpu.setBlendMode(true, 1, BlendInvSrcColor, BlendOne);
    studio.gpu.setCullAndDepth(1, false);
    // The terrain is textured with fullTarget, scaled 3 times, and bent with amplitude m.hills.
    bumpTerrain(studio, studio.fullTarget.texture.get(), 3.0f, m.time, m.hills);
}

void particleScene(Studio& studio, const Moment& m) {
    // k is m.spin * 2.5 and shifts both boxes' angles, so spin turns them in addition to the
    // time-driven rotation.
    const float t = m.time, k = m.spin * 2.5f;
    polarCamera(studio.camera, 170.0f, 30.0f, 0.4f + t * 0.2f, 0.0f, 1.0f);
    beginScene(studio, 0);
    studio.gpu.setBlendMode(false, 1, 5, 6);
    studio.gpu.setCullAndDepth(1, false);
    studio.effect("sky").setFloat("alpha", 1.0f);
    studio.setMatrix("sky", "matWorldViewProjection", ortho800());
    studio.effect("sky").setTexture("tex0", studio.texture("grad2"));
    // The sky pass draws "grad2" over the backdrop grid, with blending off, before any box.
    studio.gpu.draw(studio.effect("sky"), 0, studio.backdropGrid);

    // Both boxes share one mesh and the same first angle. They differ in picture and in the other
    // two angles.
    tumblingBox(studio, studio.bigBox, "base4", k - 0.6f * t, 0.2f * t, 1.2f * t + k);
    tumblingBox(studio, studio.bigBox, "base3", k - 0.6f * t, -0.2f * t - k, 0.7f * t);
    // Here inv is sin(t) * 0.5 - 0.5, so it swings between -1 and 0.
    gradientLayer(studio, BlendOne, BlendInvDestColor, screenProjection(studio), "grad2",
                  std::sin(t) * 0.5f + 0.5f - 1.0f, -1.0f);

    studio.gpu.setBlendMode(true, 1, BlendSrcAlpha, BlendInvSrcAlpha);
    studio.gpu.setCullAndDepth(1, false);
    std::vector<ParticleVertex> vertices;
    std::vector<uint16_t> indices;
    // The particle quads are rebuilt from time and spin on every frame before upload.
    particleQuads(vertices, indices, t, m.spin);
    studio.gpu.upload(studio.particles, vertices, indices);
    auto& effect = studio.effect("partikkel");
    math::Matrix vp, view;
    effect.setTexture("tex0", studio.texture("font"));
    studio.setMatrix("partikkel", "matViewProjection", studio.camera.viewProjection(vp));
    studio.setMatrix("partikkel", "matView", studio.camera.viewMatrix(view));
    effect.setFloat("FogEnd", 35.0f);
    effect.setFloat("alpha", m.flash);
    effect.setFloat("const_rot", 1.0f);
    studio.setVector("partikkel", "CameraPosition", studio.camera.eye);
    for (int i = 0; i < 6; ++i) {
        // The names run from Light1 to Light6, matching kLights' six rows in order.
        std::string name = "Light" + std::to_string(i + 1);
        effect.setFloatArray(name.c_str(), kLights[i], 3);
    }
    studio.gpu.draw(effect, 0, studio.particles);

    // The final layer uses m.smile both as "inv" and as "fade".
    gradientLayer(studio, BlendSrcColor, BlendInvDestColor, screenProjection(studio), "grad2", m.smile,
                  m.smile);
}

void googlyScene(Studio& studio, const Moment& m) {
    const float t = m.time;
    const char* portrait = "pellin";
    beginScene(studio, 0);
    studio.camera.set(std::sin(t) * 120.0f, 0.0f, std::cos(t) * 120.0f, 0, 0, 0, 1.2566371f);
    studio.camera.up = {0.0f, 1.0f, 0.0f};
    studio.gpu.setBlendMode(true, 1, BlendInvSrcColor, BlendOne);
    studio.gpu.setCullAndDepth(1, false);
    // The amplitude comes from integerNoise of the whole part of t, so it changes only each time t
    // crosses a whole number.
    bumpTerrain(studio, studio.texture(portrait), 5.0f, t, math::integerNoise(int(t)) * 20.0f);
    gradientLayer(studio, BlendOne, BlendDestColor, screenProjection(studio), "grad4", 0.0f, -1.0f);

    studio.camera.set(std::sin(t) * 200.0f, 0.0f, std::cos(t) * 200.0f, 0, 0, 0, 1.3659099f);
    // The wobble starts from a fresh copy of the base data each frame, so it never builds up
    // across frames.
    MeshData wobbled = studio.googlyData;
    for (size_t i = 0; i < wobbled.vertices.size(); ++i) {
        const Vertex& b = studio.googlyData.vertices[i];
        // The three sine terms each lie within ±0.1, so each vertex is scaled by a factor between
        // 0.7 and 1.3.
        float factor = 1.0f - std::sin(0.2f * b.x + t) * 0.1f - std::sin(0.3f * b.y + t) * 0.1f -
                       std::sin(0.2f * b.z + t) * 0.1f;
        wobbled.vertices[i].x = b.x * factor;
        wobbled.vertices[i].y = b.y * factor;
        wobbled.vertices[i].z = b.z * factor;
    }
    studio.gpu.upload(studio.googly, wobbled.vertices, wobbled.indices);
    studio.gpu.setBlendMode(true, 1, BlendSrcColor, BlendOne);
    const float white[4] = {1, 1, 1, 0};
    math::Matrix world, rotation;
    math::composeTransformUniform(world, 0, 0, 0, -0.15f * t, 0.2f * t, -0.35f * t, 6.3f);
    // The rotation uses the same three angles as `world` but without the 6.3 scale. It is passed
    // as matRotation.
    math::rotationYawPitchRoll(rotation, -0.15f * t, 0.2f * t, -0.35f * t);
    diffuseMesh(studio, studio.googly, white, world, rotation);

    studio.gpu.setBlendMode(true, 1, BlendSrcColor, BlendInvDestColor);
    studio.gpu.setCullAndDepth(1, false);
    studio.setVector("bumpgrid", "CameraPosition", studio.camera.eye);
    studio.effect("bumpgrid").setTexture("tex0", studio.texture(portrait));
    // bumpgrid is drawn flat over the backdrop grid with the 800x450 projection and a world scaled
    // by 2. CameraPosition is the eye of the second camera.
    studio.setMatrix("bumpgrid", "matWorldViewProjection", ortho800());
    math::Matrix scale;
    studio.setMatrix("bumpgrid", "matWorld", math::composeTransformUniform(scale, 0, 0, 0, 0, 0, 0, 2.0f));
    studio.effect("bumpgrid").setFloat("alpha", 1.0f);
    studio.gpu.draw(studio.effect("bumpgrid"), 0, studio.backdropGrid);
}

void sphereScene(Studio& studio, const Moment& m) {
    const float t = m.time;
    studio.camera.up = {0.0f, -1.0f, 0.0f};
    // The eye orbits at height 0 with radius 150 and looks up at a target 700 high.
    polarCamera(studio.camera, 150.0f, 0.0f, 0.3f * t, 700.0f, 1.1f);
    beginScene(studio, 0);
    studio.gpu.setBlendMode(true, 1, BlendSrcAlpha, BlendInvSrcAlpha);
    studio.gpu.setCullAndDepth(1, false);
    math::Matrix world, vp, rotation;
    // The dish sits 1200 up and is scaled by 20, with its y scale negated.
    math::composeTransform(world, 0, 1200, 0, 0, 0, 0, 20, -20, 20);
    studio.effect("sky").setFloat("alpha", 1.0f);
    studio.setMatrix("sky", "matWorldViewProjection", world * studio.camera.viewProjection(vp));
    studio.effect("sky").setTexture("tex0", studio.texture("lightmap"));
    studio.gpu.draw(studio.effect("sky"), 0, studio.dish);

    studio.camera.set(std::sin(t) * 80.0f, 0, std::cos(t) * 80.0f, 0, 0, 0, 1.0471976f);
    studio.camera.up = {0.0f, -1.0f, 0.0f};
    studio.gpu.setBlendMode(true, 1, BlendDestColor, BlendOne);
    // Cull mode 3 and depth testing are used only for the sphere. They are put back to cull 1 with
    // depth off right after it is drawn.
    studio.gpu.setCullAndDepth(3, true);
    const float green[4] = {0, 1, 0, 0};
    math::composeTransformUniform(world, 0, 0, 0, 0.2f * t, 1.1f * t, 1.5f * t, 1.0f);
    math::rotationYawPitchRoll(rotation, 0.2f * t, 0.1f * t, 0.5f * t);
    diffuseMesh(studio, studio.facetedSphere, green, world, rotation);
    studio.gpu.setCullAndDepth(1, false);
}

}  // namespace effectpreview
