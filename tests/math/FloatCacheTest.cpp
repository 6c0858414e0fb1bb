#include "math/FloatCache.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "math/Scalar.h"
#include "tests/math/FloatBits.h"

namespace {

int sineCalls = 0;
float countedSine(float x) {
    ++sineCalls;
    return math::sin(x);
}

// The cache's answers are the function's to the bit: signed zeros, NaN and infinities, and more values
// than it has slots, so that values take each other's slots over and are worked out again. The cosine
// is not 0 at 0, so a slot that starts out unset would show there.
TEST(FloatCache, GivesTheFunctionsBitsForEveryValue) {
    std::vector<float> values = {0.0f, -0.0f, 1.0f, -1.0f, std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN(), 1e-45f, 3.4e38f};
    for (int i = 0; i < 20000; ++i) values.push_back(static_cast<float>(i) * 0.37f - 3000.0f);
    for (float (*function)(float) : {math::sin, math::cos}) {
        math::FloatCache cache(function);
        for (int pass = 0; pass < 2; ++pass)
            for (float v : values) ASSERT_EQ(bitsOf(cache(v)), bitsOf(function(v))) << v << " pass " << pass;
    }
}

TEST(FloatCache, ARepeatedValueIsWorkedOutOnce) {
    math::FloatCache sine(countedSine);
    sineCalls = 0;
    for (int i = 0; i < 5; ++i) sine(2.5f);
    sine(0.0f);  // the value every slot starts with
    EXPECT_EQ(sineCalls, 1);
}

}  // namespace
