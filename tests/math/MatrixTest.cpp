// Matrix builders checked against values worked out separately from the published left-handed,
// row-vector formulas.
#include "math/Matrix.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/math/MatrixExpect.h"

namespace {

using math::Matrix;
using mathtest::matrixNear;
using mathtest::transformPoint;

// The lambda's deduced return type is Matrix, so each builder's result comes back by value, never
// as a reference to the lambda's local m.
struct BuilderCase {
    const char* name;
    std::function<Matrix()> build;
    float expected[4][4];
};

const BuilderCase kBuilders[] = {
    {"yaw 1.1 pitch -0.7 roll 0.3 is Rz x Rx x Ry",
     [] {
         Matrix m;
         return math::rotationYawPitchRoll(m, 1.1f, -0.7f, 0.3f);
     },
     {{0.263669453f, 0.226026321f, -0.937758243f, 0},
      {-0.682535633f, 0.73068165f, -0.0157935291f, 0},
      {0.681632987f, 0.644217687f, 0.34692945f, 0},
      {0, 0, 0, 1}}},
    {"compose rotates, then scales along world axes, then translates",
     [] {
         Matrix m;
         return math::composeTransform(m, 1, 2, 3, 0.4f, 0.5f, 0.6f, 2, 3, 4);
     },
     {{1.73120311f, 1.48656117f, -0.288263646f, 0},
      {-0.731964786f, 2.17290043f, 2.33733589f, 0},
      {0.683493493f, -1.43827662f, 3.23322827f, 0},
      {1, 2, 3, 1}}},
    {"quaternion of 0.8 rad about (1, 2, 2) / 3",
     [] {
         Matrix m;
         // The vector part is the axis (1, 2, 2) / 3 times sin(0.4): 0.389418 / 3 = 0.129806 and
         // twice that is 0.259612. w is cos(0.4) = 0.921061.
         return math::rotationFromQuaternion(m, {0.129806114f, 0.259612228f, 0.259612228f, 0.921060994f});
     },
     {{0.730405964f, 0.545635903f, -0.410838885f, 0},
      {-0.410838885f, 0.831503727f, 0.373915715f, 0},
      {0.545635903f, -0.104321679f, 0.831503727f, 0},
      {0, 0, 0, 1}}},
    {"zero quaternion is the identity",
     [] {
         Matrix m;
         // A zero quaternion gives the identity, not the zero matrix.
         return math::rotationFromQuaternion(m, {0, 0, 0, 0});
     },
     {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
    {"look-at from (1, 2, 3) to (4, -2, 5), up +y",
     [] {
         Matrix m;
         // The third column is the forward axis (3, -4, 2) / sqrt(29) = (0.557, -0.743, 0.371).
         // The last row holds the eye's coordinates along each axis, negated.
         return math::lookAtLH(m, {1, 2, 3}, {4, -2, 5}, {0, 1, 0});
     },
     {{0.554700196f, 0.618031443f, 0.557086015f, 0},
      {0, 0.669534063f, -0.742781353f, 0},
      {-0.832050294f, 0.412020962f, 0.371390676f, 0},
      {1.94145069f, -3.19316246f, -0.185695338f, 1}}},
    {"perspective fov 0.9, aspect 1.5, depth 0.5 to 200",
     [] {
         Matrix m;
         // yScale = 1 / tan(0.45) = 2.070157 and xScale = yScale / 1.5 = 1.380105. Depth is far /
         // (far - near) = 200 / 199.5 = 1.002506, and -near times that gives -0.501253. The 1 in
         // [2][3] copies view z into w.
         return math::perspectiveFovLH(m, 0.9f, 1.5f, 0.5f, 200.0f);
     },
     {{1.38010491f, 0, 0, 0}, {0, 2.07015736f, 0, 0}, {0, 0, 1.00250627f, 1}, {0, 0, -0.501253133f, 0}}},
    {"orthographic 800 x 450, depth 0 to 100000",
     [] {
         Matrix m;
         // The scales are 2 / 800 = 0.0025, 2 / 450 = 1 / 225 and 1 / 100000 for depth, with no
         // depth offset.
         return math::orthoProjection(m, 800, 450);
     },
     {{0.0025f, 0, 0, 0}, {0, 1.0f / 225.0f, 0, 0}, {0, 0, 1e-5f, 0}, {0, 0, 0, 1}}},
    {"orthographic with a near plane moves depth",
     [] {
         Matrix m;
         // Depth scales by 1 / (30 - 10) = 0.05 and shifts by -10 * 0.05 = -0.5, so z = 10 maps to
         // 0.
         return math::orthoLH(m, 2, 4, 10, 30);
     },
     {{1, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 0.05f, 0}, {0, 0, -0.5f, 1}}},
    {"scaling x translation scales first",
     [] {
         Matrix s, t;
         // Because scaling comes first, the translation row stays (5, 6, 7) and is not scaled.
         return math::scaling(s, 2, 3, 4) * math::translation(t, math::Vector3(5, 6, 7));
     },
     {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {5, 6, 7, 1}}},
};

TEST(Matrix, BuildersMatchTheirFormulas) {
    for (const BuilderCase& c : kBuilders) EXPECT_TRUE(matrixNear(c.build(), c.expected)) << c.name;
}

TEST(Matrix, ProductAppliesTheLeftMatrixFirstAndMayOverwriteAnOperand) {
    Matrix t, s;
    math::translation(t, 1, 0, 0);
    math::scaling(s, 2, 1, 1);
    // Row vectors meet t first in t * s and s first in s * t, so the order of factors is the order
    // of application.
    EXPECT_EQ(transformPoint(1, 0, 0, t * s).x, 4.0f);  // moved to 2, then doubled
    EXPECT_EQ(transformPoint(1, 0, 0, s * t).x, 3.0f);  // doubled, then moved

    const Matrix expected = t * s;
    // The output aliases the left operand here and the right one at the next multiply; both must
    // still give the plain product.
    math::multiply(t, t, s);
    EXPECT_EQ(t, expected);
    Matrix r;
    math::translation(r, 1, 0, 0);
    math::multiply(s, r, s);
    EXPECT_EQ(s, expected);
}

TEST(Matrix, YawTurnsXTowardsMinusZ) {
    Matrix m;
    // A quarter-turn yaw sends +x to -z, as a left-handed turn about y does.
    const auto p = transformPoint(1, 0, 0, math::rotationYawPitchRoll(m, 3.14159265f / 2, 0, 0));
    EXPECT_NEAR(p.x, 0.0f, 1e-7f);
    EXPECT_NEAR(p.z, -1.0f, 1e-7f);
}

// orthoProjection maps x of ±400 and y of ±225 onto ±1 and z from 0 to 100000 onto 0 to 1, and w
// stays 1.
TEST(Matrix, ScreenProjectionMapsTheDesignGridOntoTheViewport) {
    Matrix m;
    math::orthoProjection(m, 800, 450);
    const struct {
        float x, y, z;
        float ndcX, ndcY, depth;
    } cases[] = {
        {400, 225, 0, 1, 1, 0},
        {-400, -225, 100000, -1, -1, 1},
        {0, 0, 50000, 0, 0, 0.5f},
    };
    for (const auto& c : cases) {
        const auto p = transformPoint(c.x, c.y, c.z, m);
        EXPECT_FLOAT_EQ(p.x, c.ndcX);
        EXPECT_FLOAT_EQ(p.y, c.ndcY);
        EXPECT_FLOAT_EQ(p.z, c.depth);
        EXPECT_EQ(p.w, 1.0f);
    }
}

TEST(Matrix, LookAtWithEyeOnTargetStaysFinite) {
    Matrix m;
    // When the eye is on the target, the axis rows come out zero and the translation is zero, so
    // the matrix holds no NaN.
    math::lookAtLH(m, {3, 4, 5}, {3, 4, 5}, {0, 1, 0});
    const float expected[4][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}};
    EXPECT_TRUE(matrixNear(m, expected, 0.0f));
}

TEST(Vector, NormalizeKeepsZeroAndScalesOthersToUnitLength) {
    // Normalizing a zero vector gives back zero, with no division by a zero length. (3, 0, -4) has
    // length 5, so it becomes (0.6, 0, -0.8).
    EXPECT_EQ(math::normalize({0, 0, 0}), math::Vector3(0, 0, 0));
    const math::Vector3 n = math::normalize({3, 0, -4});
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.z, -0.8f);
    EXPECT_EQ(math::cross({1, 0, 0}, {0, 1, 0}), math::Vector3(0, 0, 1));
}

}  // namespace
