// The noise terrain: the cosine interpolation, the height field against a second computation, its
// scrolling with time, and the rebuilt normals, on the 50 x 50 grid the scenes bend.
#include "scenes/Terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "post/ScreenGrid.h"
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

// Rows and columns on and between the lattice lines (every 25), with and without a row offset.
TEST(TerrainHeights, MatchesTheLatticeNoiseWorkedOutAgain) {
    struct Case {
        float offset;
        int row, column;
    };
    const Case cases[] = {{0, 0, 0},  {0, 12, 30}, {0, 25, 25},    {0, 49, 49},
                          {20, 0, 0}, {40, 3, 7},  {7.5f, 31, 18}, {123.25f, 44, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " " << c.row << " " << c.column);
        scenes::TerrainHeights(c.offset);
        EXPECT_NEAR(scenes::TerrainHeightField[c.row * 50 + c.column],
                    terrainHeight(c.offset, c.row, c.column), 2e-6);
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

// Each face adds (p2 - p0) x (p1 - p0), unnormalised, to its three vertices: vertex 0 is shared by a large
// and a small face and leans towards the large one.
TEST(RecomputeNormals, SumsTheFacesOfEachVertexWeightedByArea) {
    resources::MeshVertex vertices[5] = {};
    const math::Vector3 positions[5] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 1}, {-1, 0, 0}, {0, 0, 1}};
    for (int i = 0; i < 5; ++i) vertices[i] = {positions[i], {9, 9, 9}, {0.5f, 0.5f}};
    const uint16_t indices[6] = {0, 1, 2, 0, 3, 4};
    scenes::RecomputeNormals(vertices, indices, 5, 6);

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
