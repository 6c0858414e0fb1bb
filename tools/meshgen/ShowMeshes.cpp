// The seven meshes: sizes chosen for the scales and cameras they are drawn with.
#include "tools/meshgen/ShowMeshes.h"

#include <cmath>
#include <filesystem>
#include <functional>

#include "tools/meshgen/BoxBuilder.h"
#include "tools/meshgen/Icosphere.h"
#include "tools/meshgen/SkyDish.h"

namespace meshgen {
namespace {

using math::Quaternion;
using math::Vector3;

resources::MeshData built(const std::function<void(MeshBuilder&)>& build) {
    MeshBuilder builder;
    build(builder);
    return builder.toMeshData();
}

resources::MeshData box(const BoxShape& shape) {
    return built([&](MeshBuilder& b) { buildBox(b, shape); });
}

Quaternion axisAngle(const Vector3& axis, float angle) {
    const Vector3 a = math::normalize(axis) * std::sin(angle / 2.0f);
    return {a.x, a.y, a.z, std::cos(angle / 2.0f)};
}

// Two seconds of keys that place the tumbling boxes: at time 0 a small offset, a gentle tilt and unit
// scale, then a slow drift and turn (only the first key is used by the show today).
void addPlacementKeys(resources::MeshData* mesh) {
    const int keys = 20;
    const float twoPi = 6.28318530718f;
    for (int k = 0; k < keys; ++k) {
        const float phase = twoPi * k / keys;
        mesh->positionKeys.keys.push_back({0.12f * std::cos(phase), -0.08f, 0.12f * std::sin(phase)});
        mesh->rotationKeys.keys.push_back(axisAngle({1.0f, 2.0f, 0.5f}, 0.35f + 0.05f * k));
        mesh->scaleKeys.keys.push_back({1.0f, 1.0f, 1.0f});
    }
}

}  // namespace

std::vector<GeneratedMesh> showMeshes() {
    // The sky: radius 60 and 160 degrees open, so that flipped, scaled by 20 and lifted by 1200 it is a
    // dome of radius 1200 round the origin reaching from the zenith to 70 degrees below the horizon.
    resources::MeshData sky = built([](MeshBuilder& b) {
        buildSkyDish(b, {60.0f, 160.0f * 3.14159265f / 180.0f, 48, 96});
    });
    // The googly sphere is drawn six times larger and wobbled vertex by vertex, so it is smooth;
    // the other is seen at its own size and keeps its facets.
    resources::MeshData googly = built([](MeshBuilder& b) {
        buildIcosphere(b, {15.0f, 4, SphereShading::Smooth});
    });
    resources::MeshData faceted = built([](MeshBuilder& b) {
        buildIcosphere(b, {23.0f, 1, SphereShading::Faceted});
    });
    // Boxes of about unit size, drawn at 10 and 40 times; no corner is further than 1.3 from the origin,
    // so that at 40 times they tumble clear of a camera 80 away. base3 (a low slab) and base4 (a tower)
    // overlap partly: the tower stands through the slab's right end, so each carves a notch into the
    // other. The tower, also the terrain scene's tumbling box, sits near the middle so that it tumbles
    // round itself. base2's keys place the tumbling boxes.
    resources::MeshData base2 = box({{0, 0, 0}, {0.75f, 0.75f, 0.75f}});
    addPlacementKeys(&base2);
    std::vector<GeneratedMesh> meshes;
    meshes.push_back({"meshes/firstscene.SCENEPlane01.mesh", std::move(sky)});
    meshes.push_back({"meshes/dissphere.SCENEGeoSphere01.mesh", std::move(googly)});
    meshes.push_back({"meshes/fucksphere.SCENEGeoSphere01.mesh", std::move(faceted)});
    meshes.push_back({"meshes/base1.SCENEBox01.mesh", box({{0, 0, 0}, {0.75f, 0.75f, 0.75f}})});
    meshes.push_back({"meshes/base2.SCENEBox01.mesh", std::move(base2)});
    meshes.push_back({"meshes/base3.SCENEBox01.mesh", box({{-0.4f, -0.05f, 0.0f}, {0.7f, 0.38f, 0.55f}})});
    meshes.push_back({"meshes/base4.SCENEBox01.mesh", box({{0.15f, 0.05f, 0.08f}, {0.4f, 0.75f, 0.4f}})});
    return meshes;
}

bool writeShowMeshes(const std::string& brumvaleFolder, std::string* error) {
    namespace fs = std::filesystem;
    for (const GeneratedMesh& mesh : showMeshes()) {
        const fs::path path = fs::path(brumvaleFolder) / mesh.file;
        const fs::path part = path.string() + ".part";
        std::error_code failure;
        fs::create_directories(path.parent_path(), failure);
        bool written = resources::writeMeshFile(mesh.data, part.string());
        if (written) fs::rename(part, path, failure);
        if (!written || failure) {
            if (error) *error = "cannot write " + path.string();
            fs::remove(part, failure);
            return false;
        }
    }
    return true;
}

}  // namespace meshgen
