// Small stand-ins for the show's scene data: box meshes, one-colour textures and stub effects, written
// into a data folder of the test's own under the paths the asset manifest loads.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "math/Vector.h"
#include "platform/image/Image.h"
#include "resources/AssetLists.h"
#include "resources/MeshFile.h"
#include "scenes/AssetManifest.h"

namespace scenetest {

// A box between two corners: four vertices per face with the face's normal, texture (0, 0) at the top
// left as seen from outside, and two triangles per face wound clockwise as seen from outside, the way
// the show's meshes wind their front faces.
inline resources::MeshData box(const math::Vector3& lo, const math::Vector3& hi) {
    struct Face {
        math::Vector3 normal, up;  // outward, and the face's "up" as seen from outside
    };
    const Face faces[] = {{{0, 0, -1}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 1, 0}},
                          {{1, 0, 0}, {0, 1, 0}},  {{0, 1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, -1}}};
    const math::Vector3 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    auto scaled = [&](const math::Vector3& v) {
        return math::Vector3(v.x * half.x, v.y * half.y, v.z * half.z);
    };

    resources::MeshData mesh;
    mesh.stride = 32;
    mesh.formatMask = 0x0007;
    std::vector<float> floats;
    for (const Face& f : faces) {
        // Seen from outside, looking along -normal, "right" is normal x up in left-handed coordinates.
        const math::Vector3 right = math::cross(f.normal, f.up);
        const math::Vector3 middle = centre + scaled(f.normal);
        const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};  // TL, TR, BR, BL
        const uint16_t first = static_cast<uint16_t>(mesh.vertexCount);
        for (const auto& c : corners) {
            const math::Vector3 p = middle + scaled(right * c[0]) + scaled(f.up * c[1]);
            const float vertex[8] = {
                p.x, p.y, p.z, f.normal.x, f.normal.y, f.normal.z, (c[0] + 1) / 2, (1 - c[1]) / 2};
            floats.insert(floats.end(), vertex, vertex + 8);
            ++mesh.vertexCount;
        }
        for (int i : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(static_cast<uint16_t>(first + i));
    }
    mesh.vertices.resize(floats.size() * sizeof(float));
    std::memcpy(mesh.vertices.data(), floats.data(), mesh.vertices.size());
    return mesh;
}

// The placement "base2" carries in its key track: a move by (5, 6, 7), no turn, unit scale.
const math::Vector3 kBase2Move{5, 6, 7};

// The parameters each scene effect's callers set on it, and its pass count: a stub declares exactly
// these, so a value set on the wrong effect shows up as "not declared" in a trace.
struct EffectStub {
    const char* name;
    const char* parameters;
    int passes;
};
const EffectStub kEffectStubs[] = {
    {"partikkel",
     "texture tex0; float4x4 matViewProjection; float4x4 matView; float FogEnd; float alpha; float const_rot;"
     " float3 CameraPosition; float3 Light1; float3 Light2; float3 Light3; float3 Light4; float3 Light5;"
     " float3 Light6;",
     1},
    {"texture", "texture tex0; float4x4 matWorldViewProjection; float inv; float fade; float alpha;", 7},
    {"sky", "texture tex0; float4x4 matWorldViewProjection; float alpha;", 1},
    {"bumpgrid",
     "texture tex0; float4x4 matWorldViewProjection; float4x4 matWorld; float3 CameraPosition; float alpha;",
     1},
    {"colordiffuse",
     "float4x4 matWorldViewProjection; float4x4 matWorld; float4x4 matRotation; float4 color;"
     " float3 LightPosition;",
     1},
    {"crack", "float alpha;", 1},
    {"brannik", "texture tex0; float4x4 matWorldViewProjection; float3 LightPosition; float fade;", 2},
};

// An effect file with the given declarations and `passes` passes that all draw in white.
inline std::string stubEffect(const std::string& parameters, int passes) {
    std::string text = parameters + "\nvertex { void vs() { gl_Position = inPosition; } }\n" +
                       "fragment { void ps() { outColor = vec4(1.0); } }\ntechnique Stub {\n";
    for (int p = 0; p < passes; ++p)
        text += "    pass " + std::to_string(p) + " { vertex = vs; fragment = ps; }\n";
    return text + "}\n";
}

// Works in `folder` for the lifetime of the object, then goes back.
struct ScopedWorkingFolder {
    explicit ScopedWorkingFolder(const std::string& folder) {
        char buffer[4096];
        if (getcwd(buffer, sizeof buffer)) saved = buffer;
        EXPECT_EQ(chdir(folder.c_str()), 0);
    }
    ~ScopedWorkingFolder() {
        if (!saved.empty() && chdir(saved.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << saved;
    }
    std::string saved;
};

// A fresh folder with the filter effects of the show's data folder; each writer adds one of the
// manifest's lists. Removed afterwards.
class SceneDataFolder {
  public:
    SceneDataFolder() {
        std::random_device random;
        root_ = std::filesystem::temp_directory_path() /
                ("show_scenes_" + std::to_string(getpid()) + "_" + std::to_string(random()));
        std::filesystem::create_directories(root_);
        std::filesystem::create_directory_symlink(std::filesystem::path(SHOW_DATA_DIR) / "DefaultFilters",
                                                  root_ / "DefaultFilters");
    }
    ~SceneDataFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    SceneDataFolder(const SceneDataFolder&) = delete;
    SceneDataFolder& operator=(const SceneDataFolder&) = delete;

    // Every mesh a 10-unit cube around the origin; "base2" also carries its placement.
    void writeMeshes() {
        for (const char* const* entry = resources::kMeshList; entry[0]; entry += 2) {
            resources::MeshData mesh = box({-5, -5, -5}, {5, 5, 5});
            if (std::strcmp(entry[1], "base2") == 0) {
                mesh.positionKeys.keys.push_back(kBase2Move);
                mesh.rotationKeys.keys.push_back({0, 0, 0, 1});
                mesh.scaleKeys.keys.push_back({1, 1, 1});
            }
            ASSERT_TRUE(resources::writeMeshFile(mesh, file(entry[0])));
        }
    }

    // Every texture 2 x 2 pixels of one grey.
    void writeTextures() {
        const uint8_t pixels[2 * 2 * 4] = {128, 128, 128, 255, 128, 128, 128, 255,
                                           128, 128, 128, 255, 128, 128, 128, 255};
        for (const char* const* entry = resources::kTextureList; entry[0]; entry += 2)
            ASSERT_EQ(platform::image::writePng(file(entry[0]).c_str(), 2, 2, pixels), 0);
    }

    void writeEffects() {
        for (const char* const* entry = resources::kEffectList; entry[0]; entry += 2) {
            const EffectStub* stub = nullptr;
            for (const EffectStub& s : kEffectStubs)
                if (std::strcmp(s.name, entry[1]) == 0) stub = &s;
            ASSERT_NE(stub, nullptr) << entry[1];
            std::ofstream(file(entry[0])) << stubEffect(stub->parameters, stub->passes);
        }
    }

    std::string path() const { return root_.string(); }

  private:
    // The full path of a data file, its folder made.
    std::string file(const std::string& relative) const {
        std::filesystem::create_directories((root_ / relative).parent_path());
        return (root_ / relative).string();
    }

    std::filesystem::path root_;
};

}  // namespace scenetest
