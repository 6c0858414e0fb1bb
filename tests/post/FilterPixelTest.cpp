// What the filters show on llvmpipe: black bars and the source in the band, blurs that widen a line with
// their radius, an edge found, the edge strip on the band's lowest two rows, the cleared scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "resources/EffectManager.h"
#include "tests/post/PostGlFixture.h"

namespace {

using posttest::Rgb;

bool isBlack(Rgb c) {
    return c.r < 3 && c.g < 3 && c.b < 3;
}

// Colour changes along x and y, so that a shift or a flip shows.
Rgb ramp(uint32_t x, uint32_t y) {
    return {int(x * 2), int(y * 3), x < 64 ? 200 : 40};
}

class FilterPixelTest : public posttest::PostGlFixture {
  protected:
    // Brightness (red) of band row `row` across the screen.
    std::vector<int> rowProfile(uint32_t row) const {
        std::vector<int> out;
        for (uint32_t x = 0; x < Width; ++x) out.push_back(inBand(x, row).r);
        return out;
    }
    static int widthAbove(const std::vector<int>& profile, int threshold) {
        int n = 0;
        for (int v : profile) n += v > threshold;
        return n;
    }
};

// The band holds the picture upright, one pixel to the left (the band grid sits one unit left), above
// the edge strip; the last column, outside the grid, and the bars stay as cleared.
TEST_F(FilterPixelTest, BandShowsTheSourceBetweenBlackBars) {
    showPicture(ramp);
    runFilter(0, 0.0f);
    for (uint32_t row = 0; row + 2 < Band; ++row) {
        for (uint32_t x = 0; x + 1 < Width; ++x) {
            Rgb got = inBand(x, row), want = ramp(x + 1, row);
            ASSERT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b)
                << "band pixel " << x << "," << row << " is " << got.r << " " << got.g << " " << got.b;
        }
        EXPECT_TRUE(isBlack(inBand(Width - 1, row)));
    }
}

TEST_F(FilterPixelTest, EveryFilterLeavesTheBarsBlackAndLightsTheBand) {
    showPicture([](uint32_t x, uint32_t y) { return Rgb{(x / 8 + y / 8) % 2 ? 230 : 30, 180, 90}; });
    for (int filter = 0; filter <= 6; ++filter) {
        SCOPED_TRACE("filter " + std::to_string(filter));
        runFilter(filter, 1.0f, 1.0f);
        for (uint32_t x = 0; x < Width; ++x) {
            for (uint32_t y = 0; y < Bar; ++y) {
                ASSERT_TRUE(isBlack(at(x, y))) << x << "," << y;
                ASSERT_TRUE(isBlack(at(x, Height - 1 - y))) << x << "," << Height - 1 - y;
            }
        }
        int brightest = 0;
        for (uint32_t y = Bar; y < Bar + Band; ++y)
            for (uint32_t x = 0; x < Width; ++x) brightest = std::max(brightest, at(x, y).g);
        EXPECT_GT(brightest, 100);
    }
}

TEST_F(FilterPixelTest, GaussianWidensAOnePixelLineMoreWithALargerRadius) {
    showPicture([](uint32_t x, uint32_t) { return x == 65 ? Rgb{255, 255, 255} : Rgb{0, 0, 0}; });
    std::vector<int> widths;
    for (float radius : {0.0f, 1.0f, 3.0f}) {
        runFilter(1, radius);
        std::vector<int> profile = rowProfile(Band / 2);
        widths.push_back(widthAbove(profile, 8));
        // The blur spreads the line's light without adding or losing much of it.
        int total = 0;
        for (int v : profile) total += v;
        EXPECT_NEAR(total, 255, 40) << "radius " << radius;
        EXPECT_EQ(profile[64], *std::max_element(profile.begin(), profile.end())) << "radius " << radius;
    }
    EXPECT_EQ(widths[0], 1);
    EXPECT_GT(widths[1], widths[0]);
    EXPECT_GT(widths[2], widths[1] + 2);
}

// A dot spread by the Gaussian: a narrow blur gives the exact Gaussian weights around it, in x as in y;
// a wide one spreads it evenly in both directions and keeps its light.
TEST_F(FilterPixelTest, GaussianSpreadsADotEvenlyWithItsWeights) {
    showPicture([](uint32_t x, uint32_t y) { return x == 65 && y == 36 ? Rgb{255, 255, 255} : Rgb{0, 0, 0}; });
    const int cx = 64, cy = 36;  // the dot in the band, which sits one pixel to the left
    auto spread = [&](int dx, int dy) { return inBand(uint32_t(cx + dx), uint32_t(cy + dy)).r; };

    runFilter(1, 1.0f);
    double norm = 0.0;
    for (int d = -2; d <= 2; ++d) norm += std::exp(-0.5 * d * d);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            EXPECT_NEAR(spread(dx, dy), 255.0 * std::exp(-0.5 * (dx * dx + dy * dy)) / (norm * norm), 2.0)
                << "radius 1 at (" << dx << ", " << dy << ")";

    runFilter(1, 3.0f);
    int total = 0;
    for (int dy = -9; dy <= 9; ++dy)
        for (int dx = -9; dx <= 9; ++dx) total += spread(dx, dy);
    EXPECT_NEAR(total, 255, 40);
    for (int d = 1; d <= 4; ++d) {
        EXPECT_NEAR(spread(d, 0), spread(0, d), 2) << "radius 3, " << d << " pixels out";
        EXPECT_NEAR(spread(-d, 0), spread(0, -d), 2) << "radius 3, " << d << " pixels out";
        EXPECT_LE(spread(0, d), spread(0, d - 1)) << "radius 3, " << d << " pixels down";
    }
}

TEST_F(FilterPixelTest, ChainedBlurWidensALineWithItsRadius) {
    showPicture([](uint32_t x, uint32_t) { return x == 65 ? Rgb{255, 255, 255} : Rgb{0, 0, 0}; });
    runFilter(5, 0.5f, 0.0f);
    int narrow = widthAbove(rowProfile(Band / 2), 8);
    runFilter(5, 0.5f, 1.0f);
    int wide = widthAbove(rowProfile(Band / 2), 8);
    EXPECT_GT(wide, narrow + 4);
}

// The dreamy glow lifts a dim picture: light at a quarter (the most the particle scene leaves) comes out
// far brighter with the second strength up, while black away from it stays black.
TEST_F(FilterPixelTest, DreamyGlowBurnsAQuarterLightUpAndLeavesBlack) {
    showPicture([](uint32_t x, uint32_t) { return x < Width / 2 ? Rgb{0, 0, 0} : Rgb{64, 64, 64}; });
    runFilter(5, 1.0f, 0.0f);
    const int resting = inBand(3 * Width / 4, Band / 2).g;
    runFilter(5, 1.0f, 1.0f);
    EXPECT_LT(resting, 80);
    EXPECT_GT(inBand(3 * Width / 4, Band / 2).g, 120);
    EXPECT_TRUE(isBlack(inBand(Width / 8, Band / 2)));
}

TEST_F(FilterPixelTest, EdgePassLightsTheEdgeAndNothingElse) {
    showPicture([](uint32_t x, uint32_t) { return x < 64 ? Rgb{0, 0, 0} : Rgb{255, 255, 255}; });
    runFilter(2, 1.0f);
    for (uint32_t row : {10u, Band / 2, 60u}) {
        std::vector<int> profile = rowProfile(row);
        EXPECT_GT(profile[62], 200) << "row " << row;
        EXPECT_GT(profile[63], 200) << "row " << row;
        for (uint32_t x : {5u, 30u, 58u, 68u, 100u, 120u}) EXPECT_LT(profile[x], 8) << x << ", row " << row;
    }
    // More power, more light on a soft edge.
    showPicture([](uint32_t x, uint32_t) {
        int v = x < 64 ? 100 : 130;
        return Rgb{v, v, v};
    });
    runFilter(2, 1.0f);
    int weak = inBand(62, Band / 2).r;
    runFilter(2, 4.0f);
    EXPECT_GT(inBand(62, Band / 2).r, weak + 20);
}

// The strip draws in the "color" effect's own colour, here made red to tell it from the bar below.
TEST_F(FilterPixelTest, EdgeStripLiesOnTheLowestTwoRowsOfTheBand) {
    const float red[4] = {1, 0, 0, 1};
    resources::FilterEffects.find("color")->setFloatArray("color", red, 4);
    showPicture([](uint32_t, uint32_t) { return Rgb{255, 255, 255}; });
    for (int filter : {0, 3}) {
        runFilter(filter, 0.0f);
        for (uint32_t x : {0u, 40u, 127u}) {
            Rgb above = inBand(std::min(x, Width - 2), Band - 3), strip1 = inBand(x, Band - 2),
                strip2 = inBand(x, Band - 1), bar = at(x, Bar + Band);
            EXPECT_GT(above.g, 240) << x;
            EXPECT_TRUE(strip1.r == 255 && strip1.g == 0) << x;
            EXPECT_TRUE(strip2.r == 255 && strip2.g == 0) << x;
            EXPECT_TRUE(isBlack(bar)) << x;
        }
        EXPECT_TRUE(isBlack(at(5, Bar - 1)));
    }
}

TEST_F(FilterPixelTest, ClearedSceneShowsGreen) {
    showPicture(ramp);
    post::ClearSceneTarget(0.0f);
    runFilter(0, 0.0f);
    Rgb c = inBand(50, 30);
    EXPECT_TRUE(c.r == 0 && c.g == 255 && c.b == 0) << c.r << " " << c.g << " " << c.b;
}

}  // namespace
