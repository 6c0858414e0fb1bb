// The stencil carve on llvmpipe: box A (red) and box B (green), overlapping by half of each across the
// picture and seen head-on, carved into FullTarget. A shows where its front lies inside B or in front of
// B; B itself is never painted; everything else keeps the clear colour.
#include "scenes/StencilCarve.h"

#include "post/FilterGlobals.h"
#include "tests/scenes/SceneGlFixture.h"

namespace scenetest {
namespace {

using StencilCarveGlTest = SceneGlFixture;

// A spans x from -3 to 1 and B from -1 to 3, both from y = 0 to 3 (the upper half of the picture).
// Working it through the steps, for the overlap:
// - B behind A: none of B's faces lies in front of A (count 0, step 4 paints nothing); B's front lies behind
//   A's depth, so step 5 marks 3 and steps 7 and 8 paint B, then A over it: A shows.
// - A's front inside B: B's front is in front of it, its back behind (count 1): step 4 paints A.
// - B wholly in front of A: front and back both in front (count 0), and B's front is nearer than A's depth
//   (no mark): nothing.
// Where only one box lies the count is 0 and nothing is marked: the clear colour.
TEST_F(StencilCarveGlTest, BoxAShowsWhereBCarvesIt) {
    struct Case {
        const char* name;
        float aNear, aFar, bNear, bFar;
        bool overlapShowsA;
    };
    const Case cases[] = {{"B behind A", -1, 1, 2, 4, true},
                          {"A's front inside B", 0, 2, -1, 3, true},
                          {"B wholly in front of A", 2, 4, -2, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useBoxes({-3, 0, c.aNear}, {1, 3, c.aFar}, {-1, 0, c.bNear}, {3, 3, c.bFar});
        post::FullTarget.begin();
        gfx::device->clear(
            platform::device::ClearTarget | platform::device::ClearZBuffer | platform::device::ClearStencil,
            0, 1.0f, 0);
        scenes::StencilCarve(resources::meshProxy.find("base3"), resources::textureStack.find("base3"), 1.0f,
                             resources::meshProxy.find("base4"), resources::textureStack.find("base4"), 1.0f,
                             1.0f);
        post::FullTarget.end();
        const platform::device::Pixels shot = picture(post::FullTarget);
        ASSERT_EQ(shot.width, Width);
        ASSERT_EQ(shot.height, Band);

        struct Sample {
            const char* where;
            float x, y, z;
            bool red;
        };
        const Sample samples[] = {{"A only", -2, 1.5f, c.aNear, false},
                                  {"overlap", 0, 1.5f, c.aNear, c.overlapShowsA},
                                  {"B only", 2.5f, 1.5f, c.bNear, false},
                                  {"overlap, lower half", 0, -1.5f, c.aNear, false}};
        for (const Sample& s : samples) {
            const auto [x, y] = pixelOf(s.x, s.y, s.z, shot.width, shot.height);
            const Rgb got = at(shot, x, y);
            EXPECT_TRUE(s.red ? isRed(got) : isBlack(got))
                << s.where << " at " << x << "," << y << " is " << got.r << " " << got.g << " " << got.b;
        }
        // The upper half holds A's pixels, the lower none; B's colour is nowhere.
        int redAbove = 0, redBelow = 0, green = 0;
        for (uint32_t y = 0; y < shot.height; ++y)
            for (uint32_t x = 0; x < shot.width; ++x) {
                const Rgb p = at(shot, x, y);
                (y < shot.height / 2 ? redAbove : redBelow) += isRed(p);
                green += p.g > 40;
            }
        EXPECT_EQ(redAbove > 0, c.overlapShowsA);
        EXPECT_EQ(redBelow, 0);
        EXPECT_EQ(green, 0);
    }
}

}  // namespace
}  // namespace scenetest
