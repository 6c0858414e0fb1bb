/*
 * Drives core::FrameTimer from a fake clock that the tests move by hand, so every elapsed time is
 * exact. elapsed() returns seconds since construction or the last restart and does not reset
 * anything. reportFrameEnd counts frames across the whole program and writes an "fps / time" line
 * only on each hundredth call. Because the 16 ms line ignores the 1 ms steps that came before it,
 * each call also restarts the timer.
 */
#include "core/FrameTimer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

int64_t fakeNow = 0;  // microseconds, advanced by the tests
int64_t fakeClock() {
    return fakeNow;
}

std::string readAll(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
    return text;
}

TEST(FrameTimer, ElapsedIsSecondsSinceRestart) {
    fakeNow = 5000;
    // With 1000000 as the second argument, a step of 250000 on fakeNow reads as 0.25 s.
    core::FrameTimer timer(fakeClock, 1000000);
    fakeNow += 250000;
    EXPECT_FLOAT_EQ(timer.elapsed(), 0.25f);
    EXPECT_FLOAT_EQ(timer.elapsed(), 0.25f);  // reading does not restart
    timer.restart();
    fakeNow += 16000;
    EXPECT_FLOAT_EQ(timer.elapsed(), 0.016f);
}

TEST(FrameTimer, EveryHundredthFrameEndReportsThatFrameAlone) {
    fakeNow = 0;
    core::FrameTimer timer(fakeClock, 1000000);
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);

    // Bring the program-wide count to just before a multiple of 100.
    while ((core::frameEndCount() + 1) % 100 != 0) {
        fakeNow += 1000;
        core::reportFrameEnd(timer, out);
    }
    EXPECT_EQ(readAll(out), "") << "frames before the hundredth write nothing";

    fakeNow += 16000;  // the hundredth frame takes 16 ms; elapsed() is a float, hence 62.499997
    core::reportFrameEnd(timer, out);
    EXPECT_EQ(readAll(out), "fps = 62.499997  time = 0.016000\n");

    for (int i = 0; i < 99; ++i) core::reportFrameEnd(timer, out);
    EXPECT_EQ(readAll(out), "fps = 62.499997  time = 0.016000\n");
    fakeNow += 20000;
    core::reportFrameEnd(timer, out);
    EXPECT_EQ(readAll(out), "fps = 62.499997  time = 0.016000\nfps = 50.000001  time = 0.020000\n");
    std::fclose(out);
}

}  // namespace
