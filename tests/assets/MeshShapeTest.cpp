// The generated meshes as the scenes need them: their counts and sizes, triangles that face the way their
// normals point (outwards on the closed meshes, inwards on the sky), and boxes that overlap for the carve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "resources/Mesh.h"
#include "resources/MeshFile.h"

namespace {

using math::Vector3;
using resources::MeshVertex;

enum class Facing { Outwards, Inwards };

struct MeshCase {
    const char* file;  // under the data folder's brumvale/meshes
    uint32_t vertices, triangles, keys;
    Facing facing;
    Vector3 centre;  // of the sphere the mesh lies on, or of nothing (boxes): normals are checked
    float radius;    // against it; 0 for boxes, whose normals are checked against their middle
};

const MeshCase kMeshes[] = {
    {"firstscene.SCENEPlane01.mesh", 4657, 9120, 0, Facing::Inwards, {0, 60, 0}, 60},
    {"dissphere.SCENEGeoSphere01.mesh", 2619, 5120, 0, Facing::Outwards, {0, 0, 0}, 15},
    {"fucksphere.SCENEGeoSphere01.mesh", 240, 80, 0, Facing::Outwards, {0, 0, 0}, 23},
    {"base1.SCENEBox01.mesh", 24, 12, 0, Facing::Outwards, {}, 0},
    {"base2.SCENEBox01.mesh", 24, 12, 20, Facing::Outwards, {}, 0},
    {"base3.SCENEBox01.mesh", 24, 12, 0, Facing::Outwards, {}, 0},
    {"base4.SCENEBox01.mesh", 24, 12, 0, Facing::Outwards, {}, 0},
};

struct Loaded {
    resources::MeshData data;
    std::vector<MeshVertex> vertices;
};

Loaded load(const std::string& file) {
    Loaded out;
    std::vector<uint8_t> bytes;
    std::string problem;
    const std::string path = std::string(SHOW_DATA_DIR) + "/brumvale/meshes/" + file;
    EXPECT_TRUE(resources::readFileBytes(path, &bytes)) << path;
    EXPECT_TRUE(resources::readMeshData(bytes.data(), bytes.size(), &out.data, &problem)) << problem;
    if (out.data.stride == sizeof(MeshVertex)) {
        out.vertices.resize(out.data.vertexCount);
        std::memcpy(out.vertices.data(), out.data.vertices.data(), out.data.vertices.size());
    }
    return out;
}

Vector3 middleOf(const std::vector<MeshVertex>& vertices) {
    Vector3 sum;
    for (const MeshVertex& v : vertices) sum += v.position;
    return sum * (1.0f / float(vertices.size()));
}

class MeshShapeTest : public testing::TestWithParam<MeshCase> {};

TEST_P(MeshShapeTest, HasItsCountsAndLayout) {
    const MeshCase& c = GetParam();
    const Loaded mesh = load(c.file);
    EXPECT_EQ(mesh.data.stride, 32u);
    EXPECT_EQ(mesh.data.formatMask, 0x0007);
    EXPECT_EQ(mesh.data.vertexCount, c.vertices);
    EXPECT_EQ(mesh.data.triangleCount(), c.triangles);
    EXPECT_EQ(mesh.data.positionKeys.count(), c.keys);
    EXPECT_EQ(mesh.data.rotationKeys.count(), c.keys);
    EXPECT_EQ(mesh.data.scaleKeys.count(), c.keys);
    uint16_t highest = 0;
    for (uint16_t i : mesh.data.indices) highest = std::max(highest, i);
    EXPECT_LT(highest, mesh.data.vertexCount);
}

TEST_P(MeshShapeTest, TrianglesFaceTheWayTheirNormalsPoint) {
    const MeshCase& c = GetParam();
    const Loaded mesh = load(c.file);
    ASSERT_FALSE(mesh.vertices.empty());
    const Vector3 middle = c.radius > 0 ? c.centre : middleOf(mesh.vertices);
    const float side = c.facing == Facing::Outwards ? 1.0f : -1.0f;
    int wrongWinding = 0, wrongNormal = 0, offSphere = 0;
    for (const MeshVertex& v : mesh.vertices) {
        EXPECT_NEAR(math::length(v.normal), 1.0f, 1e-4f);
        if (side * math::dot(v.normal, v.position - middle) <= 0) ++wrongNormal;
        if (c.radius > 0 && std::fabs(math::length(v.position - c.centre) - c.radius) > c.radius * 1e-4f)
            ++offSphere;
        EXPECT_GE(v.texCoord.y, 0.0f);
        EXPECT_LE(v.texCoord.y, 1.0f);
    }
    // Front faces are clockwise on screen through the left-handed camera: (p1 - p0) x (p2 - p0) then
    // points out of the front, which must be the side the normals point to.
    const std::vector<uint16_t>& index = mesh.data.indices;
    for (size_t t = 0; t + 2 < index.size(); t += 3) {
        const MeshVertex &a = mesh.vertices[index[t]], &b = mesh.vertices[index[t + 1]],
                         &d = mesh.vertices[index[t + 2]];
        const Vector3 front = math::cross(b.position - a.position, d.position - a.position);
        for (const MeshVertex* v : {&a, &b, &d})
            if (math::dot(front, v->normal) <= 0) ++wrongWinding;
    }
    EXPECT_EQ(wrongWinding, 0);
    EXPECT_EQ(wrongNormal, 0);
    EXPECT_EQ(offSphere, 0);
}

INSTANTIATE_TEST_SUITE_P(Meshes, MeshShapeTest, testing::ValuesIn(kMeshes),
                         [](const testing::TestParamInfo<MeshCase>& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

struct Bounds {
    Vector3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
};

Bounds boundsOf(const std::vector<MeshVertex>& vertices) {
    Bounds b;
    for (const MeshVertex& v : vertices) {
        b.low = {std::min(b.low.x, v.position.x), std::min(b.low.y, v.position.y),
                 std::min(b.low.z, v.position.z)};
        b.high = {std::max(b.high.x, v.position.x), std::max(b.high.y, v.position.y),
                  std::max(b.high.z, v.position.z)};
    }
    return b;
}

// Drawn 40 times larger with a camera 80 away, a box must stay clear of the camera however it turns.
TEST(BoxSizeTest, BoxesAreAboutUnitSizeAndTumbleClearOfTheCamera) {
    for (const char* file : {"base1.SCENEBox01.mesh", "base2.SCENEBox01.mesh", "base3.SCENEBox01.mesh",
                             "base4.SCENEBox01.mesh"}) {
        SCOPED_TRACE(file);
        const Loaded box = load(file);
        const Bounds b = boundsOf(box.vertices);
        for (float size : {b.high.x - b.low.x, b.high.y - b.low.y, b.high.z - b.low.z}) {
            EXPECT_GT(size, 0.6f);
            EXPECT_LT(size, 2.0f);
        }
        float reach = 0;
        for (const MeshVertex& v : box.vertices) reach = std::max(reach, math::length(v.position));
        EXPECT_LT(reach, 1.35f);
    }
}

// The carve paints where one box lies inside the other: they must overlap, and neither may swallow the
// other, or one of them would vanish.
TEST(BoxSizeTest, TheCarvedBoxesOverlapPartly) {
    const Bounds a = boundsOf(load("base3.SCENEBox01.mesh").vertices);
    const Bounds b = boundsOf(load("base4.SCENEBox01.mesh").vertices);
    auto overlap = [](float lowA, float highA, float lowB, float highB) {
        return lowA < highB && lowB < highA;
    };
    EXPECT_TRUE(overlap(a.low.x, a.high.x, b.low.x, b.high.x) &&
                overlap(a.low.y, a.high.y, b.low.y, b.high.y) &&
                overlap(a.low.z, a.high.z, b.low.z, b.high.z));
    auto contains = [](const Bounds& outer, const Bounds& inner) {
        return outer.low.x <= inner.low.x && outer.low.y <= inner.low.y && outer.low.z <= inner.low.z &&
               inner.high.x <= outer.high.x && inner.high.y <= outer.high.y && inner.high.z <= outer.high.z;
    };
    EXPECT_FALSE(contains(a, b));
    EXPECT_FALSE(contains(b, a));
}

}  // namespace
