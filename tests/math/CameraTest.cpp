// The global camera: its starting state, what set changes, and its matrices for a known pose.
#include "math/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/math/MatrixExpect.h"

namespace {

using math::Camera;
using math::Matrix;
using math::Vector3;
using mathtest::matrixNear;
using mathtest::transformPoint;

// The shared camera's defaults: up is -y, the eye and target both sit at the origin, and the
// aspect 1.7777778 is 16/9 rounded to float.
TEST(Camera, StartsLookingNowhereWithA16By9Projection) {
    const Camera& c = math::camera;
    EXPECT_EQ(c.up, Vector3(0, -1, 0));
    EXPECT_EQ(c.eye, Vector3(0, 0, 0));
    EXPECT_EQ(c.target, Vector3(0, 0, 0));
    EXPECT_EQ(c.fov, 0.0f);
    EXPECT_EQ(c.nearPlane, 1.0f);
    EXPECT_EQ(c.farPlane, 10000.0f);
    EXPECT_EQ(c.aspect, 1.7777778f);

    // With the eye on the target the look direction has zero length, yet the view matrix must
    // still hold no NaN or infinity.
    Matrix view;
    c.viewMatrix(view);
    for (const auto& row : view.m)
        for (float v : row) EXPECT_TRUE(std::isfinite(v));
}

// The arguments to set are eye x, y, z, then target x, y, z, then fov; up is set by hand first to
// show that set leaves it alone.
TEST(Camera, SetStoresEyeTargetAndFovButLeavesUp) {
    Camera c;
    c.up = {0, 1, 0};
    c.set(1, 2, 3, 4, 5, 6, 0.5f);
    EXPECT_EQ(c.eye, Vector3(1, 2, 3));
    EXPECT_EQ(c.target, Vector3(4, 5, 6));
    EXPECT_EQ(c.fov, 0.5f);
    EXPECT_EQ(c.up, Vector3(0, 1, 0));
}

TEST(Camera, MatricesOfAnEyeTenUnitsBehindTheOrigin) {
    Camera c;
    c.up = {0, 1, 0};
    // An eye at z = -10 looking at the origin with up +y has its axes along the world's, so the
    // view is a pure shift of +10 along z, held in the last row as row vectors need.
    c.set(0, 0, -10, 0, 0, 0, 3.14159265f / 3);

    Matrix view, projection, viewProjection;
    const float expectedView[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 10, 1}};
    EXPECT_TRUE(matrixNear(c.viewMatrix(view), expectedView, 0.0f));

    c.projectionMatrix(projection);
    // m[1][1] is 1 / tan(fov / 2) = 1 / tan(pi / 6) = sqrt(3) = 1.7320508, and m[0][0] divides
    // that by the aspect: 1.7320508 / 1.7777778 = 0.9742786.
    EXPECT_NEAR(projection.m[1][1], 1.7320508f, 1e-6f);
    EXPECT_NEAR(projection.m[0][0], 0.9742786f, 1e-6f);

    // The depth range runs from the near plane (1) to the far plane (10000).
    const auto nearPoint = transformPoint(0, 0, 1, projection);
    const auto farPoint = transformPoint(0, 0, 10000, projection);
    EXPECT_NEAR(nearPoint.z / nearPoint.w, 0.0f, 1e-6f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-6f);

    // View times projection, so the view is applied first to a row vector.
    EXPECT_EQ(c.viewProjection(viewProjection), view * projection);
    // The origin lies 10 units in front of the eye.
    const auto origin = transformPoint(0, 0, 0, viewProjection);
    // w carries the view-space depth, and the origin is 10 units in front of the eye.
    EXPECT_FLOAT_EQ(origin.w, 10.0f);
}

}  // namespace
