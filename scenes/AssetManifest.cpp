// The asset manifest. Paths are relative to the data folder.
#include "scenes/AssetManifest.h"

#include "post/FilterGlobals.h"
#include "resources/EffectManager.h"
#include "resources/MeshProxy.h"
#include "resources/TextureStack.h"
#include "scenes/PointSprites.h"

namespace scenes {

// One file and its name per line.
// clang-format off
const char* const kMeshList[] = {
    "brumvale/meshes/firstscene.SCENEPlane01.mesh", "sky",
    "brumvale/meshes/dissphere.SCENEGeoSphere01.mesh", "googly",
    "brumvale/meshes/fucksphere.SCENEGeoSphere01.mesh", "fucksphere",
    "brumvale/meshes/base1.SCENEBox01.mesh", "base1",
    "brumvale/meshes/base2.SCENEBox01.mesh", "base2",
    "brumvale/meshes/base3.SCENEBox01.mesh", "base3",
    "brumvale/meshes/base4.SCENEBox01.mesh", "base4",
    nullptr};

// Some names differ from their files ("p1" is patt1.png, "logo" logoen.png, "undress" undress2.png); the
// four box textures lie beside their meshes.
const char* const kTextureList[] = {
    "brumvale/textures/font.png", "font",
    "brumvale/textures/test.png", "test",
    "brumvale/textures/linjer.png", "linjer",
    "brumvale/textures/lightmap.png", "lightmap",
    "brumvale/textures/patt1.png", "p1",
    "brumvale/textures/gradient.png", "gradient",
    "brumvale/textures/patt2.png", "p2",
    "brumvale/textures/patt3.png", "p3",
    "brumvale/textures/grad2.png", "grad2",
    "brumvale/textures/grad4.png", "grad4",
    "brumvale/meshes/base1.png", "base1",
    "brumvale/meshes/base2.png", "base2",
    "brumvale/meshes/base3.png", "base3",
    "brumvale/meshes/base4.png", "base4",
    "brumvale/textures/logoen.png", "logo",
    "brumvale/textures/undress2.png", "undress",
    "brumvale/textures/bluefilter.png", "bluefilter",
    "brumvale/textures/pellin.png", "pellin",
    "brumvale/textures/orvel.png", "orvel",
    "brumvale/textures/tessary.png", "tessary",
    "brumvale/textures/of.png", "of",
    "brumvale/textures/smile.png", "smile",
    nullptr};

// "crack" is loaded and never drawn with.
const char* const kSceneEffectList[] = {
    "brumvale/shaders/particle.fx", "partikkel",
    "DefaultShaders/texture.fx", "texture",
    "brumvale/shaders/sky.fx", "sky",
    "brumvale/shaders/bumpgrid.fx", "bumpgrid",
    "brumvale/shaders/colordiffuse.fx", "colordiffuse",
    "brumvale/shaders/exprimental.fx", "crack",
    "brumvale/shaders/killer.fx", "brannik",
    nullptr};

// clang-format on

void LoadAssets() {
    post::GenerateGrid(post::WaveGrid, 80, 60, 800.0f, 450.0f, -400.0f, -225.0f);
    post::GenerateGrid(post::BumpGrid, 50, 50, 50.0f, 50.0f, -25.0f, -25.0f);
    post::GenerateGrid(post::BackdropGrid, 2, 2, 800.0f, 450.0f, -400.0f, -225.0f);
    SceneParticles.init(4000);
    resources::meshProxy.loadList(kMeshList);
    resources::textureStack.loadList(kTextureList);
    resources::SceneEffects.loadList(kSceneEffectList);
}

}  // namespace scenes
