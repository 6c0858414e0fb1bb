// Comparison and point-transform helpers shared by the math tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "math/Matrix.h"

namespace mathtest {

using Rows = float[4][4];

// Every entry within `tolerance` of the expected one, reporting the first that is not.
inline testing::AssertionResult matrixNear(const math::Matrix& actual, const Rows& expected,
                                           float tolerance = 2e-6f) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!(std::fabs(actual.m[i][j] - expected[i][j]) <= tolerance))
                return testing::AssertionFailure() << "entry [" << i << "][" << j << "] is " << actual.m[i][j]
                                                   << ", expected " << expected[i][j];
    return testing::AssertionSuccess();
}

struct Point4 {
    float x, y, z, w;
};

// The row vector (x, y, z, 1) times m.
inline Point4 transformPoint(float x, float y, float z, const math::Matrix& m) {
    const float v[4] = {x, y, z, 1.0f};
    float r[4] = {};
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) r[j] += v[k] * m.m[k][j];
    return {r[0], r[1], r[2], r[3]};
}

}  // namespace mathtest
