// Track evaluation: the worked two-key track under every kind, and the boundary cases of rows and kinds.
#include "sync/Track.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace show;

using sync::Track;

// Keys at row 10 (2.0, kind under test) and row 14 (6.0, Step).
Track twoKeys(int32_t firstKind) {
    Track track;
    track.setKey(10, {2.0f, firstKind});
    track.setKey(14, {6.0f, sync::Step});
    return track;
}

struct ValueCase {
    int32_t kind;
    float time;
    float expected;
};

void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << "kind " << c.kind << " at " << c.time << " gives " << c.expected;
}

class TwoKeyTrack : public testing::TestWithParam<ValueCase> {};

TEST_P(TwoKeyTrack, GivesExactValue) {
    const ValueCase& c = GetParam();
    EXPECT_EQ(twoKeys(c.kind).getValue(c.time), c.expected) << "kind " << c.kind << " at " << c.time;
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExample, TwoKeyTrack,
    testing::Values(ValueCase{sync::Linear, 9.9f, 2.0f}, ValueCase{sync::Linear, 10.0f, 2.0f},
                    ValueCase{sync::Linear, 12.0f, 4.0f}, ValueCase{sync::Linear, 13.99f, 5.99f},
                    ValueCase{sync::Linear, 14.0f, 6.0f}, ValueCase{sync::Linear, 1.0e6f, 6.0f},
                    // (1 - cos(pi/4)) / 2 rounded to float, times 4, plus 2, rounded to float.
                    ValueCase{sync::Cosine, 11.0f, 0x1.4afb0cp+1f}, ValueCase{sync::Quadratic, 11.0f, 2.25f},
                    ValueCase{sync::Quadratic, 12.0f, 3.0f}, ValueCase{sync::Step, 10.0f, 2.0f},
                    ValueCase{sync::Step, 13.99f, 2.0f}, ValueCase{sync::Step, 14.0f, 6.0f},
                    // Kinds outside the four hold like Step.
                    ValueCase{4, 12.0f, 2.0f}, ValueCase{255, 12.0f, 2.0f}, ValueCase{-1, 13.5f, 2.0f},
                    // A negative time is a row above every key: the last value.
                    ValueCase{sync::Linear, -0.5f, 6.0f}, ValueCase{sync::Linear, -100.0f, 6.0f}));

TEST(Track, CosineMatchesItsShape) {
    EXPECT_NEAR(twoKeys(sync::Cosine).getValue(11.0f), 2.585786f, 1e-6f);
    EXPECT_EQ(twoKeys(sync::Cosine).getValue(12.0f), 4.0f);
}

TEST(Track, EmptyTrackIsZeroEverywhere) {
    Track track;
    for (float time : {-5.0f, 0.0f, 12.5f, 1.0e9f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(track.getValue(time), 0.0f) << time;
    EXPECT_EQ(track.keyCount(), 0u);
}

TEST(Track, SingleKeyHoldsEverywhereWhateverItsKind) {
    for (int32_t kind : {0, 1, 2, 3, -1, 7}) {
        Track track;
        track.setKey(8, {-3.5f, kind});
        for (float time : {-1.0f, 0.0f, 7.999f, 8.0f, 8.5f, 1.0e6f})
            EXPECT_EQ(track.getValue(time), -3.5f) << "kind " << kind << " at " << time;
    }
}

TEST(Track, TimeOnAKeyRowGivesThatKeyForEveryKind) {
    for (int32_t kind : {0, 1, 2, 3}) {
        Track track;
        track.setKey(0, {1.0f, kind});
        track.setKey(4, {3.0f, kind});
        track.setKey(8, {-5.0f, kind});
        EXPECT_EQ(track.getValue(0.0f), 1.0f) << kind;
        EXPECT_EQ(track.getValue(4.0f), 3.0f) << kind;
        EXPECT_EQ(track.getValue(8.0f), -5.0f) << kind;
    }
}

TEST(Track, AdjacentRowsInterpolateOverTheWholeRow) {
    Track track;
    track.setKey(7, {0.0f, sync::Linear});
    track.setKey(8, {1.0f, sync::Quadratic});
    track.setKey(9, {3.0f, sync::Step});
    EXPECT_EQ(track.getValue(7.25f), 0.25f);
    EXPECT_EQ(track.getValue(7.75f), 0.75f);
    EXPECT_EQ(track.getValue(8.5f), 1.5f);  // 1 + 2 * 0.25
}

TEST(Track, SettingARowTwiceReplacesTheKey) {
    Track track;
    track.setKey(5, {1.0f, sync::Linear});
    track.setKey(9, {3.0f, sync::Step});
    track.setKey(5, {2.0f, sync::Step});
    EXPECT_EQ(track.keyCount(), 2u);
    EXPECT_EQ(track.keys().at(5).value, 2.0f);
    EXPECT_EQ(track.keys().at(5).interpolation, sync::Step);
    EXPECT_EQ(track.getValue(7.0f), 2.0f);
}

// The row span is an unsigned difference: a span of 2^31 rows must not turn negative.
TEST(Track, RowSpanIsUnsigned) {
    Track track;
    track.setKey(0x7FFFFF00u, {0.0f, sync::Linear});
    track.setKey(0xFFFFFF00u, {1.0f, sync::Step});
    EXPECT_EQ(track.getValue(2147483520.0f), 0x1p-24f);  // 128 rows into 2^31
}

// Times outside the signed 32-bit range, and NaN, take row 0x80000000 instead of an undefined conversion.
TEST(Track, OutOfRangeTimesTakeTheMiddleRow) {
    Track track;
    track.setKey(0, {1.0f, sync::Step});
    track.setKey(0x80000000u, {2.0f, sync::Step});
    track.setKey(0x80000001u, {3.0f, sync::Step});
    EXPECT_EQ(track.getValue(3.0e9f), 2.0f);
    EXPECT_EQ(track.getValue(-3.0e9f), 2.0f);
    EXPECT_EQ(track.getValue(std::numeric_limits<float>::infinity()), 2.0f);
    EXPECT_EQ(track.getValue(std::numeric_limits<float>::quiet_NaN()), 2.0f);
    EXPECT_EQ(track.getValue(1000.0f), 1.0f);
}

}  // namespace
