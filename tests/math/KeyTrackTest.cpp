// Sampling of key tracks at ten keys per second and the world matrix built from three tracks.
#include "math/KeyTrack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/math/MatrixExpect.h"

namespace {

using math::Matrix;
using math::Quaternion;
using math::QuaternionKeyTrack;
using math::Vector3;
using math::VectorKeyTrack;
using mathtest::matrixNear;
using mathtest::transformPoint;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(VectorKeyTrack, SamplesKeysTenPerSecond) {
    const VectorKeyTrack none;
    const VectorKeyTrack one{{{1, 2, 3}}};
    const VectorKeyTrack two{{{0, 0, 0}, {10, 20, -40}}};
    const VectorKeyTrack five{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {5, 7, 9}}};
    const VectorKeyTrack six{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {5, 7, 9}, {6, 6, 6}}};
    const struct {
        const VectorKeyTrack& track;
        float time;
        Vector3 expected;
    } cases[] = {
        {none, 0.0f, {0, 0, 0}},
        {none, 3.0f, {0, 0, 0}},
        {one, 0.0f, {1, 2, 3}},
        {one, 0.05f, {1, 2, 3}},
        {one, 100.0f, {1, 2, 3}},
        {two, -0.01f, {0, 0, 0}},
        {two, 0.0f, {0, 0, 0}},
        {two, 0.05f, {5, 10, -20}},  // half way, exactly
        {two, 0.1f, {10, 20, -40}},  // at the last key
        {two, 7.0f, {10, 20, -40}},
        {five, 0.375f, {4.5f, 5.25f, 6.75f}},  // three quarters from key 3 to key 4
        {six, 0.5f, {6, 6, 6}},  // exactly on the last key: nothing after it is read (the sanitizer checks)
        // Beyond any 32-bit key index, infinite and undefined times: never a read outside the keys.
        {five, 1e9f, {5, 7, 9}},
        {five, 429496736.0f, {5, 7, 9}},
        {five, kInf, {5, 7, 9}},
        {five, kNaN, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Vector3 v = c.track.sample(c.time);
        EXPECT_FLOAT_EQ(v.x, c.expected.x) << "time " << c.time;
        EXPECT_FLOAT_EQ(v.y, c.expected.y) << "time " << c.time;
        EXPECT_FLOAT_EQ(v.z, c.expected.z) << "time " << c.time;
    }
    EXPECT_EQ(two.sample(0.1f), Vector3(10, 20, -40));  // the last key itself, not a blend
}

TEST(QuaternionKeyTrack, BlendsAlongTheShorterArc) {
    const float h = 0.70710678f;  // a quarter turn about y
    const Quaternion identity{0, 0, 0, 1};
    const Quaternion quarterTurn{0, h, 0, h};
    const Quaternion quarterTurnNegated{0, -h, 0, -h};
    const Quaternion eighthOfQuarter{0, 0.195090322f, 0, 0.98078528f};
    const struct {
        const char* name;
        QuaternionKeyTrack track;
        float time;
        Quaternion expected;
    } cases[] = {
        {"empty track", {}, 0.0f, {0, 0, 0, 0}},
        {"before the start", {{identity, quarterTurn}}, -1.0f, {0, 0, 0, 0}},
        {"a quarter of the way", {{identity, quarterTurn}}, 0.025f, eighthOfQuarter},
        {"second key in the opposite hemisphere", {{identity, quarterTurnNegated}}, 0.025f, eighthOfQuarter},
        {"equal keys", {{quarterTurn, quarterTurn}}, 0.05f, quarterTurn},
        {"the same rotation with opposite signs", {{quarterTurn, quarterTurnNegated}}, 0.05f, quarterTurn},
        {"zero keys", {{{0, 0, 0, 0}, {0, 0, 0, 0}}}, 0.05f, {0, 0, 0, 0}},
        {"past the end", {{identity, quarterTurn}}, 0.5f, quarterTurn},
    };
    for (const auto& c : cases) {
        const Quaternion q = c.track.sample(c.time);
        EXPECT_NEAR(q.x, c.expected.x, 1e-6f) << c.name;
        EXPECT_NEAR(q.y, c.expected.y, 1e-6f) << c.name;
        EXPECT_NEAR(q.z, c.expected.z, 1e-6f) << c.name;
        EXPECT_NEAR(q.w, c.expected.w, 1e-6f) << c.name;
    }
}

TEST(SampleTransform, IsTheIdentityWithoutKeysAndScaleRotateTranslateWithThem) {
    const VectorKeyTrack noVectors;
    const QuaternionKeyTrack noRotations;
    Matrix m;
    const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    EXPECT_TRUE(matrixNear(math::sampleTransform(m, noVectors, noVectors, noRotations, 0.0f), identity, 0));

    const VectorKeyTrack position{{{0, 0, 0}, {10, 0, 0}}};
    const VectorKeyTrack unitScale{{{1, 1, 1}, {1, 1, 1}}};
    const QuaternionKeyTrack noTurn{{{0, 0, 0, 1}, {0, 0, 0, 1}}};
    const float moved[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 0, 0, 1}};
    EXPECT_TRUE(matrixNear(math::sampleTransform(m, position, unitScale, noTurn, 0.05f), moved, 0));

    // Without scale keys the mesh collapses onto its position.
    const float collapsed[4][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {5, 0, 0, 1}};
    EXPECT_TRUE(matrixNear(math::sampleTransform(m, position, noVectors, noRotations, 0.05f), collapsed, 0));
}

TEST(SampleTransform, ScalesAlongModelAxesWhereComposeScalesAlongWorldAxes) {
    const float s = std::sin(0.7853982f);  // a quarter turn about y
    const QuaternionKeyTrack quarterTurn{{{0, s, 0, s}}};
    const VectorKeyTrack stretchX{{{2, 1, 1}}};
    const VectorKeyTrack origin{{{0, 0, 0}}};
    Matrix keyed, composed;
    math::sampleTransform(keyed, origin, stretchX, quarterTurn, 0.0f);
    math::composeTransform(composed, 0, 0, 0, 1.5707964f, 0, 0, 2, 1, 1);

    // The model x axis is stretched, then turned onto -z ...
    const auto modelX = transformPoint(1, 0, 0, keyed);
    EXPECT_NEAR(modelX.z, -2.0f, 1e-6f);
    // ... while compose turns it onto -z first and stretches the world x axis, which it no longer uses.
    const auto composedX = transformPoint(1, 0, 0, composed);
    EXPECT_NEAR(composedX.z, -1.0f, 1e-6f);
    EXPECT_NEAR(transformPoint(0, 0, 1, composed).x, 2.0f, 1e-6f);
}

}  // namespace
