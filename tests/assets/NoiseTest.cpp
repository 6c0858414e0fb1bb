// The painters' tiling noise: each octave repeats at its own scale, so a picture tiles across its period
// without its fine detail repeating inside it.
#include "tools/texgen/Noise.h"

#include <gtest/gtest.h>

namespace {

// Within one period the tiling noise is the plain noise at every octave (a finer octave's lattice is
// as many times longer as it is finer); one period on, it is the same again.
TEST(FractalNoise, TilesAtItsPeriodAndOnlyThere) {
    const int period = 4;
    for (float x = 0.0f; x < period - 1; x += 0.37f) {
        for (float y : {0.25f, 1.5f, 2.75f}) {
            SCOPED_TRACE(testing::Message() << x << " " << y);
            const float tiling = texgen::fractalNoise(x, y, 4, 9, period);
            EXPECT_EQ(tiling, texgen::fractalNoise(x, y, 4, 9));
            EXPECT_NEAR(tiling, texgen::fractalNoise(x + period, y - period, 4, 9, period), 1e-5);
        }
    }
}

}  // namespace
