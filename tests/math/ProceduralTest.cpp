// The procedural tools and scalar wrappers, to the bit where their rounding is fixed.
#include "math/Procedural.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "math/Scalar.h"
#include "tests/math/FloatBits.h"

namespace {

TEST(IntegerNoise, MatchesTheWrappingHashBitForBit) {
    const struct {
        int32_t n;
        uint32_t bits;  // the expected float, worked out with arbitrary-precision integers mod 2^32
    } cases[] = {
        {0, 0xbe9046e8},  // 1 - 1376312589 / 1073741824 = -0.281791
        {1, 0xbe67ce56},     {-1, 0x3f666ead},        {57, 0x3e513f8d},
        {12345, 0xbf64949d}, {INT32_MAX, 0x3f666ead}, {INT32_MIN, 0xbe9046e8},
    };
    for (const auto& c : cases) EXPECT_EQ(bitsOf(math::integerNoise(c.n)), c.bits) << "n = " << c.n;
}

// The range is checked over 100001 consecutive inputs: above -1, and at most 1.
TEST(IntegerNoise, StaysWithinMinusOneExclusiveToOne) {
    for (int32_t n = -50000; n <= 50000; ++n) {
        const float v = math::integerNoise(n);
        ASSERT_GT(v, -1.0f) << n;
        ASSERT_LE(v, 1.0f) << n;
    }
}

// The curve passes through y1 at t = 0 and y2 at t = 1. For samples 0, 1, 2, 3 at t = 0.25 it
// gives 2/64 - 3/16 + 1/2 + 1 = 1.34375, exact in float, so EXPECT_EQ is used.
TEST(CubicInterpolate, RunsFromTheSecondSampleToTheThird) {
    const struct {
        float y0, y1, y2, y3, t, expected;
    } cases[] = {
        {0, 1, 2, 3, 0.0f, 1.0f},      {0, 1, 2, 3, 1.0f, 2.0f},
        {0, 1, 2, 3, 0.25f, 1.34375f}, {0, 1, 2, 3, 0.5f, 1.5f},  // 2t^3 - 3t^2 + 2t + 1
        {-4, 7, 0.5f, 9, 0.0f, 7.0f},  {-4, 7, 0.5f, 9, 1.0f, 0.5f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(math::cubicInterpolate(c.y0, c.y1, c.y2, c.y3, c.t), c.expected) << "t = " << c.t;
}

// Values above the period lose whole periods and gain the offset: 9.5 - 2 * 4 = 1.5, and with
// offset 2 it becomes 3.5. At 1e10 with period 3 the quotient rounds to the float 3333333248, and
// 1e10 - 3 * 3333333248 = 256.
TEST(WrapAbove, ReducesOnlyValuesAboveThePeriod) {
    const struct {
        float value, offset, period, expected;
    } cases[] = {
        {9.5f, 0, 4, 1.5f}, {4, 0, 4, 4},                      // not above the period: unchanged, no offset
        {-3, 0, 4, -3},     {9.5f, 2, 4, 3.5f}, {5, 2, 0, 5},  // a zero period leaves the value alone
        {1e10f, 0, 3, 256},  // quotient 3333333248 (rounded to float) is past any 32-bit int
    };
    for (const auto& c : cases)
        EXPECT_EQ(math::wrapAbove(c.value, c.offset, c.period), c.expected)
            << c.value << " " << c.offset << " " << c.period;
}

struct TestVertex {
    float position[3];
    float normal[3];
    float u, v;
};
// The grid writer steps through memory by this stride, so the test vertex must have exactly that
// size.
static_assert(sizeof(TestVertex) == math::kGridVertexStride, "grid vertex layout");

// In an 80 by 60 grid, u is column * (1 / 80) and v is row * (1 / 60), so the last vertex has u 79
// / 80 = 0.9875 and neither reaches 1. Fields preset to 7 show that positions and normals are not
// touched.
TEST(SetGridTexCoords, WritesOnlyTexCoordsStoppingShortOfOne) {
    const TestVertex sentinel{{7, 7, 7}, {7, 7, 7}, 7, 7};
    std::vector<TestVertex> grid(std::size_t{80} * 60, sentinel);
    math::setGridTexCoords(grid.data(), grid.size(), 80, 60);

    const TestVertex& last = grid[59 * 80 + 79];
    EXPECT_EQ(last.u, 79.0f * (1.0f / 80.0f));
    EXPECT_EQ(last.v, 59.0f * (1.0f / 60.0f));
    EXPECT_NEAR(last.u, 0.9875f, 1e-7f);
    EXPECT_NEAR(last.v, 0.98333f, 1e-5f);
    // Index 80 begins the second row: u starts again at 0 and v is 1 / 60.
    EXPECT_EQ(grid[80].u, 0.0f);
    EXPECT_EQ(grid[80].v, 1.0f / 60.0f);
    EXPECT_EQ(grid[5].u, 5.0f / 80.0f);
    for (const TestVertex& v : grid)
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(v.position[i] == 7.0f && v.normal[i] == 7.0f);
}

// A count of 3 for a 2 by 2 grid writes only three vertices. Vertex 2, at row 1 and column 0, gets
// v 0.5, and vertex 3 keeps its 7.
TEST(SetGridTexCoords, StopsAtTheEndOfAShortVertexArray) {
    std::vector<TestVertex> vertices(4, TestVertex{{0, 0, 0}, {0, 0, 0}, 7, 7});
    math::setGridTexCoords(vertices.data(), 3, 2, 2);
    EXPECT_EQ(vertices[2].v, 0.5f);
    EXPECT_EQ(vertices[3].u, 7.0f);
}

TEST(Scalar, WrappersGoThroughTheDoubleFunctions) {
    EXPECT_EQ(math::fabs(-2.5f), 2.5f);
    EXPECT_EQ(math::floor(-1.5f), -2.0f);
    EXPECT_EQ(math::pow(2.0f, 10.0f), 1024.0f);
    EXPECT_EQ(math::cos(0.0f), 1.0f);
    // The float result must equal the double sine of 1 rounded to float.
    EXPECT_EQ(math::sin(1.0f), static_cast<float>(0.8414709848078965));
}

}  // namespace
