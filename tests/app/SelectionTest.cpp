/*
 * Checks the conversions applied to track values: selectorValue truncates a float to an int
 * selector, clampValue bounds overlay and fade values, and bindShowTracks binds the named tracks
 * on a PlayerDevice. The cases pin the exact float edges of the int range, as well as NaN and
 * infinity.
 */
#include "app/Selection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/ShowTracks.h"
#include "sync/PlayerDevice.h"
#include "tests/sync/StillTimer.h"

namespace {

TEST(Selection, TruncatesTowardZeroAndUnrepresentableValuesSelectTheDefault) {
    struct Case {
        float value;
        int expected;
    };
    // Values inside the int range truncate toward zero (5.5 gives 5, -0.5 gives 0). Values outside
    // the range, NaN and infinity all give the default 0. -2147483648.0f is exactly INT_MIN and is
    // kept.
    const Case cases[] = {
        {0.99f, 0},
        {1.0f, 1},
        {1.99f, 1},
        {-0.5f, 0},
        {6.0f, 6},
        {5.5f, 5},
        {-1.0f, -1},
        {6.7f, 6},
        {1.7f, 1},
        {2.2f, 2},
        {3e9f, 0},
        {-3e9f, 0},
        {-2147483648.0f, -2147483647 - 1},
        {2147483520.0f, 2147483520},  // the largest float below 2^31
        {2147483648.0f, 0},
        {-2147483904.0f, 0},  // the first float below INT_MIN
        {std::nanf(""), 0},
        {std::numeric_limits<float>::infinity(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(app::selectorValue(c.value), c.expected) << c.value;
}

TEST(Selection, ClampKeepsTheOverlayRule) {
    EXPECT_EQ(1.0f - app::clampValue(1.0f, 0.0f, 1.0f), 0.0f);   // flash at 1: inv 0
    EXPECT_EQ(1.0f - app::clampValue(3.0f, 0.0f, 1.0f), 0.0f);   // and above
    EXPECT_EQ(1.0f - app::clampValue(-2.0f, 0.0f, 1.0f), 1.0f);  // flash at -2: inv 1
    EXPECT_EQ(app::clampValue(1.5f, 0.0f, 1.0f), 1.0f);          // fade above 1 gives 1
    EXPECT_EQ(app::clampValue(0.25f, 0.0f, 1.0f), 0.25f);
    // NaN clamps to the lower bound 0.
    EXPECT_EQ(app::clampValue(std::nanf(""), 0.0f, 1.0f), 0.0f);
}

TEST(ShowTracks, BindsAllTracksInOrderAndMissingFilesEvaluateToZero) {
    show::sync::StillTimer timer;  // binding tracks needs no running clock
    // The base names no existing files, so every bound track stays empty.
    show::sync::PlayerDevice device("no-such-base", timer);
    app::ShowTracks tracks = app::bindShowTracks(device);
    EXPECT_EQ(tracks.part, &device.getTrack("0_part"));
    EXPECT_EQ(tracks.st7, &device.getTrack("2_st7"));
    EXPECT_EQ(tracks.smile, &device.getTrack("3_smile"));
    EXPECT_EQ(tracks.camRot, &device.getTrack("1_cam.rot"));
    // Asking createTrack again for each name yields 0, 1, 2 and so on only if bindShowTracks
    // created the tracks in showTrackNames order.
    for (int i = 0; i < app::showTrackCount; ++i)
        EXPECT_EQ(device.createTrack(app::showTrackNames[i]), static_cast<uint32_t>(i))
            << "requested in order";
    // A track with no file evaluates to 0 at any row, fractional ones included.
    EXPECT_EQ(tracks.filter->getValue(100.5f), 0.0f);
}

}  // namespace
