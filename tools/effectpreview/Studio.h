// Everything a preview draws with: the seven scene effects read from the data folder, the pictures,
// the stand-in meshes and grids, two render targets standing in for the scene and full-size targets,
// and a camera; plus the shared drawing steps of the scenes (the carved boxes, the copy to the screen
// and the gradient overlays).
#pragma once

#include <map>
#include <string>

#include "math/Camera.h"
#include "tools/effectpreview/PreviewGpu.h"
#include "tools/effectpreview/StandInMeshes.h"

namespace effectpreview {

// Track values a preview is drawn with.
struct Moment {
    float time = 2.0f;
    float flash = 0.0f;       // "0_flash"
    float fade = 1.0f;        // "0_fade"
    float strength = 0.8f;    // "2_st7"
    float smile = 0.0f;       // "3_smile"
    float spin = 0.0f;        // "2_st1" in the particle scene
    float hills = 12.0f;      // "2_st1" in the terrain scene
    float logo = 100.0f;      // "2_st5"
    float portrait = 100.0f;  // "2_st6"
    int gradient = 0;         // "0_gradient"
};

class Studio {
  public:
    explicit Studio(Gpu& gpu) : gpu(gpu) {}

    // Loads the effects and pictures and builds the meshes; false (with `error`) when an effect does
    // not compile or the device refuses something.
    bool load(const std::string& dataFolder, std::string* error);

    platform::effect::Effect& effect(const char* name) { return *effects[name]; }
    platform::device::Texture* texture(const char* name) { return textures[name].get(); }

    // The scene's draws use these like the engine's globals.
    void setMatrix(const char* effect, const char* name, const math::Matrix& m);
    void setVector(const char* effect, const char* name, const math::Vector3& v);

    // The two stencil-carved boxes into whatever target is bound, with the camera as it stands.
    void stencilCarve(float scaleA, float scaleB, float fade);
    // The scene target onto the back buffer, unchanged, then the overlay the moment selects.
    void present(const Moment& moment);

    Gpu& gpu;
    math::Camera camera;
    std::map<std::string, Ref<platform::effect::Effect>> effects;
    std::map<std::string, Ref<platform::device::Texture>> textures;
    std::map<std::string, bool> texturesFromFiles;

    GpuMesh boxA, boxB, bigBox;  // "base3", "base4" and the tumbling boxes' mesh
    GpuMesh waveGrid, backdropGrid, outputGrid, bumpGrid;
    MeshData waveGridData, bumpGridData;
    GpuMesh googly, facetedSphere, dish;
    MeshData googlyData;
    GpuMesh particles;
    RenderTarget sceneTarget, fullTarget;

  private:
    void drawMeshPlain(const GpuMesh& mesh, float scale);
    void drawMeshTextured(const GpuMesh& mesh, const char* texture, float scale, float fade);
    void gradientLayer(uint32_t src, uint32_t dest, const char* texture, float inv, float fade);
};

}  // namespace effectpreview
