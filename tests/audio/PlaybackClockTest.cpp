#include "platform/audio/PlaybackClock.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using platform::audio::PlaybackClock;
using Source = PlaybackClock::Source;

constexpr int64_t ms = 1000000;  // nanoseconds
constexpr uint32_t rate = 1000;  // one frame per millisecond keeps the arithmetic readable

TEST(PlaybackClock, DeviceClockInterpolatesBetweenBlocksAndWaitsForTheNext) {
    PlaybackClock clock(Source::Device, rate, 100000, 100);
    clock.start(0);
    EXPECT_EQ(clock.position(5 * ms), 0u);  // nothing handed to the device yet

    clock.onDeviceBlock(0, 100, 10 * ms);  // heard: 100 less a latency of 100 = 0, at 10 ms
    EXPECT_EQ(clock.position(10 * ms), 0u);
    EXPECT_EQ(clock.position(60 * ms), 50u);
    EXPECT_EQ(clock.position(110 * ms), 100u);
    EXPECT_EQ(clock.position(300 * ms), 100u);  // a late device: hold at what it can have played

    clock.onDeviceBlock(100, 100, 300 * ms);  // the late block carries on from where the clock waited
    EXPECT_EQ(clock.position(300 * ms), 100u);
    EXPECT_EQ(clock.position(350 * ms), 150u);

    clock.onDeviceBlock(200, 100, 360 * ms);  // an early block moves it ahead
    EXPECT_EQ(clock.position(360 * ms), 200u);
}

TEST(PlaybackClock, NeverRunsBackwardsUnderJitteredBlocksAndQueries) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int64_t> jitter(-30 * ms, 30 * ms);
    std::uniform_int_distribution<int64_t> step(0, 7 * ms);
    PlaybackClock clock(Source::Device, rate, 1000000, 16);
    clock.start(0);

    uint64_t previous = 0;
    uint64_t handed = 0;
    int64_t now = 0;
    for (int block = 0; block < 2000; ++block) {
        // The device thread's timestamps may run behind the main thread's.
        clock.onDeviceBlock(handed, 16, now + jitter(random));
        handed += 16;
        for (int query = 0; query < 5; ++query) {
            now += step(random);
            uint64_t here = clock.position(now);
            ASSERT_GE(here, previous) << "block " << block;
            ASSERT_LE(here, handed) << "ahead of what the device was given";
            previous = here;
        }
    }
    EXPECT_GT(previous, handed / 2);
}

TEST(PlaybackClock, StopFreezesAndStartContinuesFromThere) {
    for (Source source : {Source::Device, Source::Monotonic}) {
        PlaybackClock clock(source, rate, 10000, 500);
        clock.start(0);
        clock.onDeviceBlock(0, 500, 0);
        clock.stop(200 * ms);
        EXPECT_EQ(clock.position(900 * ms), 200u);
        clock.onDeviceBlock(500, 500, 900 * ms);  // a block after the stop does not move it
        EXPECT_EQ(clock.position(950 * ms), 200u);

        clock.start(1000 * ms);
        clock.onDeviceBlock(200, 100, 1000 * ms);
        EXPECT_EQ(clock.position(1050 * ms), 250u);
    }
}

TEST(PlaybackClock, SeekSetsThePositionBackwardsOrForwardsWithinTheLength) {
    PlaybackClock clock(Source::Monotonic, rate, 1000, 0);
    clock.start(0);
    EXPECT_EQ(clock.position(600 * ms), 600u);
    clock.seek(100, 600 * ms);
    EXPECT_EQ(clock.position(600 * ms), 100u);
    EXPECT_EQ(clock.position(700 * ms), 200u);
    clock.seek(5000, 700 * ms);
    EXPECT_EQ(clock.position(700 * ms), 1000u);
}

TEST(PlaybackClock, MonotonicSourceRunsOnTimeAloneAndStopsAtTheEnd) {
    PlaybackClock clock(Source::Monotonic, 44100, 44100 * 3, 0);
    clock.start(1000 * ms);
    clock.onDeviceBlock(0, 1024, 1000 * ms);  // ignored: there is no device
    EXPECT_EQ(clock.position(1500 * ms), 22050u);
    EXPECT_EQ(clock.position(3500 * ms), 110250u);
    EXPECT_EQ(clock.position(9000 * ms), 132300u);
}

TEST(PlaybackClock, ManualSourceMovesOnlyWhenSet) {
    PlaybackClock clock(Source::Device, rate, 100000, 100);
    clock.start(0);
    clock.onDeviceBlock(0, 100, 0);
    clock.setSource(Source::Manual, 50 * ms);
    EXPECT_EQ(clock.position(50 * ms), 50u);
    clock.onDeviceBlock(100, 100, 60 * ms);
    EXPECT_EQ(clock.position(5000 * ms), 50u);
    clock.seek(30, 5000 * ms);  // frame n at n / fps, backwards too
    EXPECT_EQ(clock.position(9000 * ms), 30u);
}

}  // namespace
