// GenerateGrid on the recording device: vertices, indices and sizes, the device calls, and grids whose
// buffers failed, which keep their CPU copies but are never drawn.
#include "post/ScreenGrid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/post/PostFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using namespace platform::device;

// Each test starts from an empty call log and a count of the device objects already alive, so
// later checks see only what GenerateGrid itself created, replaced or released.
class ScreenGridTest : public posttest::PostFixture {
  protected:
    void SetUp() override {
        PostFixture::SetUp();
        // The base fixture's set-up may already have logged calls; clearing here lets the expected
        // entry lists begin with GenerateGrid's first device call.
        log().clear();
        baseline = device()->liveObjects();
    }

    uint32_t baseline = 0;
    post::ScreenGrid grid;
};

struct Corner {
    float x, y, u, v;
};

// Flattens the working vertices to position x, y and texture u, v, so the matchers ignore z and
// the normal.
std::vector<Corner> corners(const post::ScreenGrid& grid) {
    std::vector<Corner> out;
    for (const post::GridVertex& v : grid.workingVertices)
        out.push_back({v.position.x, v.position.y, v.texCoord.x, v.texCoord.y});
    return out;
}

// Exact float equality is intended: the expected corners are exactly representable sums of the
// sizes and origins used.
MATCHER_P4(IsCorner, x, y, u, v, "") {
    return arg.x == x && arg.y == y && arg.u == u && arg.v == v;
}

TEST_F(ScreenGridTest, TwoByTwoGridIsTheRectangleWithTwoTriangles) {
    // Two columns and two rows give only the four corners: x runs from -50 to -50 + 200 = 150, y
    // from -20 to -20 + 100 = 80, and u, v from 0 to 1.
    post::GenerateGrid(grid, 2, 2, 200.0f, 100.0f, -50.0f, -20.0f);
    EXPECT_THAT(corners(grid),
                ElementsAre(IsCorner(-50.0f, -20.0f, 0.0f, 0.0f), IsCorner(150.0f, -20.0f, 1.0f, 0.0f),
                            IsCorner(-50.0f, 80.0f, 0.0f, 1.0f), IsCorner(150.0f, 80.0f, 1.0f, 1.0f)));
    for (const post::GridVertex& v : grid.baseVertices) {
        EXPECT_EQ(v.position.z, 1.0f);
        EXPECT_EQ(v.normal.x, 0.0f);
        EXPECT_EQ(v.normal.y, 0.0f);
        EXPECT_EQ(v.normal.z, 1.0f);
    }
    // One quad as two triangles, 0-1-2 and 3-2-1, which share the diagonal from vertex 1 to vertex
    // 2.
    EXPECT_THAT(grid.indices, ElementsAre(0, 1, 2, 3, 2, 1));
    EXPECT_EQ(grid.vertexCount, 4u);
    // 32 bytes per vertex: position (3 floats at offset 0), normal (3 floats at 12) and texture
    // coordinate (2 floats at 24), matching the declaration's offsets; 4 vertices make the
    // 128-byte vertex buffer and 6 16-bit indices the 12-byte index buffer.
    EXPECT_EQ(grid.stride, 32u);
    EXPECT_EQ(grid.triangleCount, 2u);
    EXPECT_TRUE(grid.drawable());

    // Buffers as the engine asks for them, filled with the CPU copies; then the grid's declaration.
    EXPECT_THAT(
        log().entries(),
        ElementsAre("createVertexBuffer 128 520 274 0 -> vertexBuffer1", "lock vertexBuffer1 0 0 0",
                    "unlock vertexBuffer1", "createIndexBuffer 12 8 101 1 -> indexBuffer1",
                    "lock indexBuffer1 0 0 0", "unlock indexBuffer1",
                    "createVertexDeclaration {0 0 2 0 0 0} {0 12 2 0 3 0} {0 24 1 0 5 0} -> declaration1"));
    // The recorded buffer contents must be byte-for-byte the base vertices and the index list,
    // which shows the lock-and-unlock pair copied the CPU data.
    const std::vector<uint8_t>& vertexBytes = RecordingDevice::bufferBytes(grid.vertexBuffer);
    ASSERT_EQ(vertexBytes.size(), 128u);
    EXPECT_EQ(std::memcmp(vertexBytes.data(), grid.baseVertices.data(), 128), 0);
    const std::vector<uint8_t>& indexBytes = RecordingDevice::bufferBytes(grid.indexBuffer);
    ASSERT_EQ(indexBytes.size(), 12u);
    EXPECT_EQ(std::memcmp(indexBytes.data(), grid.indices.data(), 12), 0);
}

TEST_F(ScreenGridTest, ZeroOriginCentresTheGrid) {
    // Both signed zeros must centre the grid: for an 800 x 450 grid, the origin becomes (-400,
    // -225).
    for (float zero : {0.0f, -0.0f}) {
        post::GenerateGrid(grid, 2, 2, 800.0f, 450.0f, zero, zero);
        EXPECT_THAT(corners(grid).front(), IsCorner(-400.0f, -225.0f, 0.0f, 0.0f));
        EXPECT_THAT(corners(grid).back(), IsCorner(400.0f, 225.0f, 1.0f, 1.0f));
    }
}

TEST_F(ScreenGridTest, SizesFollowColumnsAndRows) {
    struct Case {
        uint32_t columns, rows, vertices, indices;
    };
    for (Case c :
         {Case{2, 2, 4, 6}, Case{80, 60, 4800, 27966}, Case{50, 50, 2500, 14406}, Case{3, 2, 6, 12}}) {
        post::GenerateGrid(grid, c.columns, c.rows, 800.0f, 450.0f, -400.0f, -225.0f);
        EXPECT_EQ(grid.vertexCount, c.vertices);
        EXPECT_EQ(grid.workingVertices.size(), c.vertices);
        EXPECT_EQ(grid.indices.size(), c.indices);
        EXPECT_EQ(grid.triangleCount, c.indices / 3);
        // ASSERT stops at the first index outside the vertex list, instead of reporting thousands
        // of them.
        for (uint16_t index : grid.indices) ASSERT_LT(index, c.vertices);
        // Vertex (row i, column j) at i x columns + j; the last row and column reach the far edges.
        const post::GridVertex& last = grid.baseVertices.back();
        EXPECT_FLOAT_EQ(last.position.x, 400.0f);
        EXPECT_FLOAT_EQ(last.position.y, 225.0f);
        EXPECT_FLOAT_EQ(last.texCoord.x, 1.0f);
        EXPECT_FLOAT_EQ(last.texCoord.y, 1.0f);
        const post::GridVertex& secondRow = grid.baseVertices[c.columns];
        EXPECT_FLOAT_EQ(secondRow.position.x, -400.0f);
        // Rows are spaced height / (rows - 1) apart: with 60 rows, the second row starts at -225 +
        // 450 / 59.
        EXPECT_FLOAT_EQ(secondRow.position.y, -225.0f + 450.0f / float(c.rows - 1));
    }
    // Generating again replaced the old buffers instead of leaking them.
    EXPECT_EQ(device()->liveObjects(), baseline + 3);
}

// Each failed device call shows its notice; the grid then holds no device objects and is never drawn,
// while its CPU copies stay complete for code that deforms it.
TEST_F(ScreenGridTest, FailedBuffersLeaveAnUndrawableGrid) {
    struct Case {
        const char* call;
        const char* text;
    };
    // Each case makes one of the three device calls fail, checked against a fresh notice list, on
    // the same grid object.
    for (Case c :
         {Case{"createVertexBuffer", "CreateVertexBuffer"}, Case{"createIndexBuffer", "CreateIndexBuffer"},
          Case{"createVertexDeclaration", "CreateVertexDeclaration"}}) {
        SCOPED_TRACE(c.call);
        notices.notices.clear();
        log().failCall(c.call);
        post::GenerateGrid(grid, 80, 60, 800.0f, 450.0f, -400.0f, -225.0f);
        ASSERT_EQ(notices.notices.size(), 1u);
        EXPECT_EQ(notices.notices[0].caption, "GenerateGrid");
        EXPECT_THAT(notices.notices[0].text, ::testing::HasSubstr(c.text));
        EXPECT_FALSE(grid.drawable());
        EXPECT_EQ(grid.vertexBuffer, nullptr);
        EXPECT_EQ(grid.indexBuffer, nullptr);
        EXPECT_EQ(grid.declaration, nullptr);
        // The count returns to the baseline even when a later call fails, so buffers created
        // before the failure were released too.
        EXPECT_EQ(device()->liveObjects(), baseline);
        EXPECT_EQ(grid.workingVertices.size(), 4800u);
        EXPECT_EQ(grid.baseVertices.size(), 4800u);

        log().clear();
        // Neither drawing call reaches the device, so the log stays empty.
        grid.draw();
        grid.updateAndDraw();
        EXPECT_THAT(log().entries(), ElementsAreArray(std::vector<std::string>{}));
    }
}

TEST_F(ScreenGridTest, GridsThatIndicesCannotAddressAreRefused) {
    struct Case {
        uint32_t columns, rows;
    };
    // One column or zero rows leave no cell; 257 x 256 = 65792 vertices is more than 16-bit
    // indices reach; 70000 x 70000 is larger than 32 bits can hold.
    for (Case c : {Case{1, 2}, Case{2, 0}, Case{257, 256}, Case{70000, 70000}}) {
        notices.notices.clear();
        post::GenerateGrid(grid, c.columns, c.rows, 10.0f, 10.0f, 0.0f, 0.0f);
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_THAT(shown()[0], ::testing::StartsWith("GenerateGrid|"));
        EXPECT_FALSE(grid.drawable());
        // Unlike a failed buffer, a refused size keeps no CPU vertices.
        EXPECT_TRUE(grid.workingVertices.empty());
    }
    // Refusals happen before any device call.
    EXPECT_THAT(log().entries(), ElementsAreArray(std::vector<std::string>{}));
    notices.notices.clear();
    // 256 x 256 = 65536 vertices is the largest accepted grid, and its last index is 65535, the
    // top of the 16-bit range.
    post::GenerateGrid(grid, 256, 256, 10.0f, 10.0f, 0.0f, 0.0f);
    EXPECT_THAT(shown(), ElementsAreArray(std::vector<std::string>{}));
    EXPECT_TRUE(grid.drawable());
    EXPECT_EQ(*std::max_element(grid.indices.begin(), grid.indices.end()), 65535);
}

}  // namespace
