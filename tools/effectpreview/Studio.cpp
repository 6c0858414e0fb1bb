// Loading the preview's resources and the drawing steps the scenes share.
#include "tools/effectpreview/Studio.h"

#include <algorithm>
#include <cmath>

#include "tools/effectpreview/StandInTextures.h"

namespace effectpreview {

using namespace platform::device;
using platform::effect::Effect;

namespace {

// The scene effects by registry name, with their files in the data folder.
const char* const kEffects[][2] = {
    {"partikkel", "brumvale/shaders/particle.fx"},
    {"texture", "DefaultShaders/texture.fx"},
    {"sky", "brumvale/shaders/sky.fx"},
    {"bumpgrid", "brumvale/shaders/bumpgrid.fx"},
    {"colordiffuse", "brumvale/shaders/colordiffuse.fx"},
    {"crack", "brumvale/shaders/exprimental.fx"},
    {"brannik", "brumvale/shaders/killer.fx"},
};

// Every name listed here gets an entry in `textures` and `texturesFromFiles` during load.
const char* const kPictures[] = {"font",  "grad2", "grad4", "bluefilter", "lightmap",
                                 "base3", "base4", "logo",  "pellin",     "undress"};

// Uses row vectors, p' = p * m, with m.m[3] as the translation; normals go through the upper 3 x 3
// only and are not renormalised afterwards.
void transform(MeshData& mesh, const math::Matrix& m) {
    for (Vertex& v : mesh.vertices) {
        float p[3] = {v.x, v.y, v.z}, n[3] = {v.nx, v.ny, v.nz};
        float* out[3] = {&v.x, &v.y, &v.z};
        float* outN[3] = {&v.nx, &v.ny, &v.nz};
        for (int c = 0; c < 3; ++c) {
            *out[c] = p[0] * m.m[0][c] + p[1] * m.m[1][c] + p[2] * m.m[2][c] + m.m[3][c];
            *outN[c] = n[0] * m.m[0][c] + n[1] * m.m[1][c] + n[2] * m.m[2][c];
        }
    }
}

}  // namespace

// Load runs in order: effects, then pictures, then meshes and targets, and it stops at the first
// failure. An effect failure passes on the compiler's own message.
bool Studio::load(const std::string& dataFolder, std::string* error) {
    for (const auto& e : kEffects) {
        std::string path = dataFolder + "/" + e[1];
        std::string errors;
        // put() fills the map slot under the registry name, so effect("name") finds the compiled
        // effect later.
        if (failed(platform::effect::createEffectFromFile(gpu.device(), path.c_str(), effects[e[0]].put(),
                                                          &errors))) {
            *error = errors;
            return false;
        }
    }
    for (const char* name : kPictures) {
        bool fromFile = false;
        textures[name] = gpu.texture(pictureNamed(dataFolder, name, &fromFile));
        texturesFromFiles[name] = fromFile;
        if (!textures[name]) {
            *error = std::string("the device refused the picture ") + name;
            return false;
        }
    }

    // Box A stays at the origin; box B is the same box moved by composeTransformUniform.
    MeshData a = makeBox(4.0f), b = makeBox(4.0f);
    math::Matrix turn;
    transform(b, math::composeTransformUniform(turn, 2.5f, 2.0f, -2.0f, 0.7f, 0.5f, 0.2f, 0.9f));
    // The tumbling boxes: the box placed off the origin, so that the tumble swings it around the view.
    MeshData big = makeBox(4.0f);
    transform(big, math::composeTransform(turn, 0.0f, 0.0f, 3.0f, 0.0f, 0.0f, 0.0f, 0.35f, 0.35f, 0.35f));
    // The wave and bump grids keep their CPU copies so rippleGrid and bendTerrain can reshape them
    // between frames; the bump grid's 50 x 50 matches bendTerrain's layout.
    waveGridData = makeGrid(80, 60, 800.0f, 450.0f, -400.0f, -225.0f);
    bumpGridData = makeGrid(50, 50, 50.0f, 50.0f, -25.0f, -25.0f);
    const float w = float(gpu.width()), h = float(gpu.height());
    // A two-by-two quad the size of the device, centred on the origin and offset one unit in x,
    // which gradientLayer and present draw across the whole screen.
    MeshData output = makeGrid(2, 2, w, h, -w / 2 - 1, -h / 2);
    googlyData = makeSphere(15.0f, 3, false);
    MeshData faceted = makeSphere(22.0f, 1, true);
    MeshData sky = makeDish(150.0f, 0.00267f);
    const MeshData backdrop = makeGrid(2, 2, 800.0f, 450.0f, -400.0f, -225.0f);
    if (!gpu.upload(boxA, a.vertices, a.indices) || !gpu.upload(boxB, b.vertices, b.indices) ||
        !gpu.upload(bigBox, big.vertices, big.indices) ||
        !gpu.upload(waveGrid, waveGridData.vertices, waveGridData.indices) ||
        !gpu.upload(backdropGrid, backdrop.vertices, backdrop.indices) ||
        !gpu.upload(outputGrid, output.vertices, output.indices) ||
        !gpu.upload(bumpGrid, bumpGridData.vertices, bumpGridData.indices) ||
        !gpu.upload(googly, googlyData.vertices, googlyData.indices) ||
        !gpu.upload(facetedSphere, faceted.vertices, faceted.indices) ||
        !gpu.upload(dish, sky.vertices, sky.indices) || !gpu.makeTarget(sceneTarget) ||
        !gpu.makeTarget(fullTarget)) {
        *error = "the device refused a mesh or a render target";
        return false;
    }
    return true;
}

void Studio::setMatrix(const char* effect, const char* name, const math::Matrix& m) {
    effects[effect]->setMatrix(name, m.data());
}

void Studio::setVector(const char* effect, const char* name, const math::Vector3& v) {
    effects[effect]->setFloatArray(name, &v.x, 3);
}

// With row vectors the scale applies first and the camera's view-projection after it; pass 0 draws
// untextured.
void Studio::drawMeshPlain(const GpuMesh& mesh, float scale) {
    math::Matrix s, vp;
    math::scaling(s, scale, scale, scale);
    setMatrix("brannik", "matWorldViewProjection", s * camera.viewProjection(vp));
    gpu.draw(effect("brannik"), 0, mesh);
}

void Studio::drawMeshTextured(const GpuMesh& mesh, const char* picture, float scale, float fade) {
    math::Matrix s, vp;
    math::scaling(s, scale, scale, scale);
    setMatrix("brannik", "matWorldViewProjection", s * camera.viewProjection(vp));
    effect("brannik").setTexture("tex0", texture(picture));
    setVector("brannik", "LightPosition", camera.eye);
    effect("brannik").setFloat("fade", fade);
    gpu.draw(effect("brannik"), 1, mesh);
}

void Studio::stencilCarve(float scaleA, float scaleB, float fade) {
    // The first step writes only box A's depth (colour writes off), so later steps can compare
    // against A's surface.
    gpu.setBlendMode(false, 1, 5, 6);
    gpu.setCullAndDepth(3, true);
    gpu.setState(RenderStateZEnable, 1);
    gpu.setState(RenderStateZWriteEnable, 1);
    gpu.setState(RenderStateZFunc, CompareLess);
    gpu.setState(RenderStateColorWriteEnable, 0);
    drawMeshPlain(boxA, scaleA);

    // With front faces wound clockwise, the first round draws box B's front faces and increments
    // the stencil where they lie in front of A's depth. The second draws B's back faces and
    // decrements, saturating at zero. Pixels where A's surface lies inside B keep a nonzero count.
    for (auto [pass, cull] :
         {std::pair<StencilOp, CullMode>{StencilOpIncr, CullCcw}, {StencilOpDecrSat, CullCw}}) {
        gpu.setState(RenderStateStencilEnable, 1);
        gpu.setState(RenderStateStencilFail, StencilOpKeep);
        gpu.setState(RenderStateStencilPass, pass);
        gpu.setState(RenderStateStencilFunc, CompareAlways);
        gpu.setState(RenderStateStencilZFail, StencilOpKeep);
        gpu.setState(RenderStateStencilRef, 0);
        gpu.setState(RenderStateCullMode, cull);
        gpu.setState(RenderStateZWriteEnable, 0);
        drawMeshPlain(boxB, scaleB);
    }

    // Box A is drawn textured only where its stored depth matches and the stencil is nonzero, and
    // each drawn pixel increments the stencil again.
    gpu.setState(RenderStateColorWriteEnable, 15);
    gpu.setState(RenderStateZFunc, CompareEqual);
    gpu.setState(RenderStateStencilPass, StencilOpIncr);
    gpu.setState(RenderStateStencilFunc, CompareNotEqual);
    gpu.setState(RenderStateStencilRef, 0);
    gpu.setState(RenderStateCullMode, CullCcw);
    drawMeshTextured(boxA, "base3", scaleA, fade);

    // B's faces behind the depth written so far stamp the stencil with 3, with no colour written.
    gpu.setState(RenderStateColorWriteEnable, 0);
    gpu.setState(RenderStateStencilPass, StencilOpReplace);
    gpu.setState(RenderStateStencilFunc, CompareAlways);
    gpu.setState(RenderStateZFunc, CompareGreater);
    gpu.setState(RenderStateZWriteEnable, 0);
    gpu.setState(RenderStateStencilRef, 3);
    drawMeshTextured(boxB, "base4", scaleB, fade);

    // Clearing depth to 1 lets the final draws depth-test against each other from scratch.
    gpu.device().clear(ClearZBuffer, 0, 1.0f, 0);
    gpu.device().clear(ClearZBuffer, 0, 1.0f, 0);

    // Both boxes are then drawn normally, but only where the stencil holds 3.
    gpu.setState(RenderStateZEnable, 1);
    gpu.setState(RenderStateZWriteEnable, 1);
    gpu.setState(RenderStateZFunc, CompareLess);
    gpu.setState(RenderStateColorWriteEnable, 15);
    gpu.setState(RenderStateStencilPass, StencilOpKeep);
    gpu.setState(RenderStateStencilFunc, CompareEqual);
    gpu.setState(RenderStateStencilRef, 3);
    gpu.setState(RenderStateCullMode, CullCcw);
    drawMeshTextured(boxB, "base4", scaleB, fade);
    drawMeshTextured(boxA, "base3", scaleA, fade);
    gpu.setState(RenderStateStencilEnable, 0);
}

// Draws one full-screen layer with pass 6, blending with the given source and destination factors;
// `inv` and `fade` go to the effect as they are.
void Studio::gradientLayer(uint32_t src, uint32_t dest, const char* picture, float inv, float fade) {
    gpu.setBlendMode(true, 1, src, dest);
    gpu.setCullAndDepth(1, false);
    math::Matrix projection;
    setMatrix("texture", "matWorldViewProjection",
              math::orthoProjection(projection, float(gpu.width()), float(gpu.height())));
    effect("texture").setTexture("tex0", texture(picture));
    effect("texture").setFloat("inv", inv);
    effect("texture").setFloat("fade", fade);
    gpu.draw(effect("texture"), 6, outputGrid);
}

void Studio::present(const Moment& moment) {
    // Binding nullptr targets the back buffer; sceneTarget is copied with pass 1 and no blending.
    gpu.bind(nullptr);
    gpu.setBlendMode(false, 1, 5, 6);
    gpu.setCullAndDepth(1, false);
    math::Matrix projection;
    math::orthoProjection(projection, float(gpu.width()), float(gpu.height()));
    setMatrix("texture", "matWorldViewProjection", projection);
    effect("texture").setTexture("tex0", sceneTarget.texture.get());
    gpu.draw(effect("texture"), 1, outputGrid);
    if (moment.gradient != 1 && moment.gradient != 2) return;

    // A flash of 1 gives inv = 0, and values outside 0..1 are clamped first.
    const float inv = 1.0f - std::clamp(moment.flash, 0.0f, 1.0f);
    const float fade = std::clamp(moment.fade, 0.0f, 1.0f);
    const float s = moment.strength;
    if (moment.gradient == 1) {
        // Gradient 1 adds "grad4" scaled by strength, then "grad2" at full inv; gradient 2 uses
        // "grad2" alone, with the fade scaled by strength as well.
        gradientLayer(BlendOne, BlendDestColor, "grad4", s * inv, fade);
        gradientLayer(BlendOne, BlendInvDestColor, "grad2", inv, fade);
    } else {
        gradientLayer(BlendDestColor, BlendInvDestColor, "grad2", s * inv, s * fade);
    }
    // The tint is alpha-blended over everything with pass 0, projected onto an 800 x 450 space
    // over the same output quad.
    gpu.setBlendMode(true, 1, BlendSrcAlpha, BlendInvSrcAlpha);
    effect("texture").setTexture("tex0", texture("bluefilter"));
    setMatrix("texture", "matWorldViewProjection", math::orthoProjection(projection, 800.0f, 450.0f));
    effect("texture").setFloat("alpha", 1.0f);
    gpu.draw(effect("texture"), 0, outputGrid);
}

}  // namespace effectpreview
