// The asset manifest: the scene grids and particles, then the three load lists of resources/AssetLists.
#include "scenes/AssetManifest.h"

#include "post/FilterGlobals.h"
#include "resources/AssetLists.h"
#include "resources/EffectManager.h"
#include "resources/MeshProxy.h"
#include "resources/TextureStack.h"
#include "scenes/PointSprites.h"

namespace scenes {

void LoadAssets() {
    // The last two numbers of each grid are minus half of the two before them: -400 and -225 for
    // 800 and 450.
    post::GenerateGrid(post::WaveGrid, 80, 60, 800.0f, 450.0f, -400.0f, -225.0f);
    post::GenerateGrid(post::BumpGrid, 50, 50, 50.0f, 50.0f, -25.0f, -25.0f);
    post::GenerateGrid(post::BackdropGrid, 2, 2, 800.0f, 450.0f, -400.0f, -225.0f);
    SceneParticles.init(4000);
    resources::meshProxy.loadList(resources::kMeshList);
    resources::textureStack.loadList(resources::kTextureList);
    resources::SceneEffects.loadList(resources::kEffectList);
}

void ReleaseAssets() {
    // Each registry's release gives its objects back and empties it, so the registries'
    // destructors at program exit find nothing left to release.
    resources::SceneEffects.release();
    resources::meshProxy.release();
    resources::textureStack.release();
    SceneParticles.release();
}

}  // namespace scenes
