// The noise terrain: the cosine interpolation, the height field against a second computation, its
// scrolling with time, and the rebuilt normals, on the 50 x 50 grid the scenes bend.
#include "scenes/Terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "math/Procedural.h"
#include "math/Scalar.h"
#include "post/ScreenGrid.h"
#include "tests/math/FloatBits.h"
#include "tests/resources/ResourceFixture.h"
#include "tests/scenes/NoiseReference.h"

namespace scenetest {
namespace {

TEST(CosineInterpolate, RunsFromAToBAlongHalfACosine) {
    struct Case {
        float a, b, x;
    };
    const Case cases[] = {{2, 6, 0}, {2, 6, 1}, {2, 6, 0.5f}, {-1, 1, 0.25f}, {0.5f, -3, 0.8f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.x);
        EXPECT_NEAR(scenes::cosineInterpolate(c.a, c.b, c.x), cosineBlend(c.a, c.b, c.x), 1e-6);
    }
    EXPECT_EQ(scenes::cosineInterpolate(2, 6, 0), 2.0f);
    EXPECT_NEAR(scenes::cosineInterpolate(2, 6, 0.5f), 4.0, 1e-6);
    EXPECT_NEAR(scenes::cosineInterpolate(2, 6, 1), 6.0, 1e-6);
}

// The height of row r, column c worked out sample by sample in single precision, as the field is
// defined: the field must give these bits exactly, however it shares work between samples.
float plainTerrainHeight(float offset, int r, int c) {
    const float s = 0.04f;
    const float xs = static_cast<float>(c) * s;
    const float ys = (static_cast<float>(r) + offset) * s;
    const int32_t x0 = static_cast<int32_t>(xs), x1 = static_cast<int32_t>(xs + 1.0f);
    const int32_t y0 = static_cast<int32_t>(ys), y1 = static_cast<int32_t>(ys + 1.0f);
    auto h = [](int32_t x, int32_t y) {
        return math::integerNoise(
            static_cast<int32_t>(10334u * (static_cast<uint32_t>(x) + 50u * static_cast<uint32_t>(y))));
    };
    auto blend = [](float a, float b, float x) {
        const float f = (1.0f - math::cos(x * 3.1415927f)) * 0.5f;
        return a * (1.0f - f) + b * f;
    };
    const float fx = xs - math::floor(xs), fy = ys - math::floor(ys);
    return blend(blend(h(x0, y0), h(x1, y0), fx), blend(h(x0, y1), h(x1, y1), fx), fy);
}

// Every sample, bit for bit, for row offsets on and between the lattice lines (every 25 rows); and a few
// samples against the noise worked out in double precision.
TEST(TerrainHeights, MatchesTheLatticeNoiseWorkedOutAgain) {
    for (float offset : {0.0f, 20.0f, 40.0f, 7.5f, 123.25f, 6000.7f}) {
        SCOPED_TRACE(offset);
        scenes::TerrainHeights(offset);
        for (int r = 0; r < 50; ++r)
            for (int c = 0; c < 50; ++c)
                ASSERT_EQ(bitsOf(scenes::TerrainHeightField[r * 50 + c]),
                          bitsOf(plainTerrainHeight(offset, r, c)))
                    << r << " " << c;
        for (const auto& [r, c] : {std::pair{0, 0}, std::pair{25, 25}, std::pair{31, 18}, std::pair{49, 49}})
            EXPECT_NEAR(scenes::TerrainHeightField[r * 50 + c], terrainHeight(offset, r, c), 2e-6)
                << r << " " << c;
    }
    scenes::TerrainHeights(0);
    EXPECT_EQ(scenes::TerrainHeightField[0], static_cast<float>(hashNoise(0)));
}

// The 50 x 50 grid of the scenes, on a recording device.
class UpdateTerrainTest : public ResourceFixture {
  protected:
    UpdateTerrainTest() { post::GenerateGrid(grid, 50, 50, 50.0f, 50.0f, -25.0f, -25.0f); }

    std::vector<float> heights(float time, float amplitude) {
        scenes::UpdateTerrain(grid, time, amplitude, 0);
        std::vector<float> z;
        for (const resources::MeshVertex& v : grid.workingVertices) z.push_back(v.position.z);
        return z;
    }

    post::ScreenGrid grid;
};

// z = (height + 1) x amplitude; the field moves 40 rows a second, and the same time gives the same field.
TEST_F(UpdateTerrainTest, HeightsScrollFortyRowsASecond) {
    const std::vector<float> start = heights(0, 2);
    const std::vector<float> later = heights(1, 2);
    ASSERT_EQ(start.size(), 2500u);
    for (int r = 0; r < 50; ++r) {
        for (int c = 0; c < 50; ++c) {
            SCOPED_TRACE(testing::Message() << r << " " << c);
            ASSERT_NEAR(start[r * 50 + c], (terrainHeight(0, r, c) + 1) * 2, 1e-5);
            ASSERT_NEAR(later[r * 50 + c], (terrainHeight(40, r, c) + 1) * 2, 1e-5);
            if (r < 10) {
                ASSERT_EQ(later[r * 50 + c], start[(r + 40) * 50 + c]);
            }
        }
    }
    EXPECT_EQ(heights(1, 2), later);
}

// Amplitude 0 flattens the grid to z = 0; the rebuilt normals then all point to -z, against the +z that
// the grid was made with. x, y and the texture coordinates stay.
TEST_F(UpdateTerrainTest, FlatTerrainHasEveryNormalAlongMinusZ) {
    const std::vector<resources::MeshVertex> made = grid.workingVertices;
    heights(0.7f, 0);
    for (size_t i = 0; i < made.size(); ++i) {
        const resources::MeshVertex& v = grid.workingVertices[i];
        ASSERT_EQ(v.position, math::Vector3(made[i].position.x, made[i].position.y, 0)) << i;
        ASSERT_EQ(v.normal, math::Vector3(0, 0, -1)) << i;
        ASSERT_EQ(v.texCoord.x, made[i].texCoord.x) << i;
        ASSERT_EQ(v.texCoord.y, made[i].texCoord.y) << i;
    }
}

// A grid of more vertices than the field has heights: the first 2,500 take them, the rest keep the z they
// were made with (the field is never read past its end); every normal is rebuilt.
TEST_F(UpdateTerrainTest, OnlyTheFirstTwoThousandFiveHundredVerticesTakeHeights) {
    post::GenerateGrid(grid, 50, 60, 50.0f, 60.0f, -25.0f, -30.0f);
    const std::vector<float> z = heights(0.5f, 2);
    ASSERT_EQ(z.size(), 3000u);
    for (size_t i = 0; i < z.size(); ++i) {
        if (i < 2500)
            ASSERT_EQ(z[i], (scenes::TerrainHeightField[i] + 1.0f) * 2.0f) << i;
        else
            ASSERT_EQ(z[i], 1.0f) << i;
    }
    EXPECT_EQ(grid.workingVertices[2999].normal, math::Vector3(0, 0, -1));
}

// Each face adds (p2 - p0) x (p1 - p0), unnormalised, to its three vertices: vertex 0 is shared by a large
// and a small face and leans towards the large one. A face with an index past the five vertices, in any
// of its three places, is skipped whole: the sixth vertex after them in memory is neither read nor
// written.
TEST(RecomputeNormals, SumsTheFacesOfEachVertexWeightedByArea) {
    resources::MeshVertex vertices[6] = {};
    const math::Vector3 positions[5] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 1}, {-1, 0, 0}, {0, 0, 1}};
    for (int i = 0; i < 5; ++i) vertices[i] = {positions[i], {9, 9, 9}, {0.5f, 0.5f}};
    const resources::MeshVertex beyond = {{0, 0, 7}, {9, 9, 9}, {0.5f, 0.5f}};
    vertices[5] = beyond;
    const uint16_t indices[15] = {0, 1, 2, 0, 3, 4, 5, 0, 1, 1, 5, 0, 0, 1, 5};
    scenes::RecomputeNormals(vertices, indices, 5, 15);
    EXPECT_EQ(vertices[5].position, beyond.position);
    EXPECT_EQ(vertices[5].normal, beyond.normal);

    struct D3 {
        double x, y, z;
    };
    auto face = [&](int i0, int i1, int i2) {
        const math::Vector3 a = positions[i2] - positions[i0], b = positions[i1] - positions[i0];
        return D3{double(a.y) * b.z - double(a.z) * b.y, double(a.z) * b.x - double(a.x) * b.z,
                  double(a.x) * b.y - double(a.y) * b.x};
    };
    auto expectUnit = [](const math::Vector3& n, D3 d) {
        const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        EXPECT_NEAR(n.x, d.x / length, 1e-6);
        EXPECT_NEAR(n.y, d.y / length, 1e-6);
        EXPECT_NEAR(n.z, d.z / length, 1e-6);
    };
    const D3 large = face(0, 1, 2), small = face(0, 3, 4);
    expectUnit(vertices[0].normal, {large.x + small.x, large.y + small.y, large.z + small.z});
    expectUnit(vertices[1].normal, large);
    expectUnit(vertices[2].normal, large);
    expectUnit(vertices[3].normal, small);
    expectUnit(vertices[4].normal, small);
    for (const resources::MeshVertex& v : vertices) EXPECT_EQ(v.texCoord.x, 0.5f);
}

}  // namespace
}  // namespace scenetest
