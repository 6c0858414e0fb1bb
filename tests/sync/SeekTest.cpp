// Seeking by row onto a stream with whole audio frames: the plain seek can land a hair before the row.
#include "sync/Seek.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sync/BassTimer.h"

namespace {

using namespace show;

// 44.1 kHz 16-bit stereo, rounding seconds down to whole frames as the music stream does, and refusing
// positions past its end.
class FrameStream : public platform::audio::Channel {
  public:
    uint64_t position() const override { return position_; }
    uint64_t length() const override { return 180 * 44100 * 4; }
    float bytesToSeconds(uint64_t bytes) const override {
        return static_cast<float>(static_cast<double>(bytes / 4) / 44100.0);
    }
    uint64_t secondsToBytes(float seconds) const override {
        return static_cast<uint64_t>(std::floor(static_cast<double>(seconds) * 44100.0)) * 4;
    }
    bool setPosition(uint64_t bytes) override {
        if (bytes > length()) return false;
        position_ = bytes;
        return true;
    }
    bool play(bool) override { return true; }
    bool pause() override { return true; }
    platform::audio::ChannelState state() const override { return platform::audio::Paused; }

  private:
    uint64_t position_ = 0;
};

// The section starts of the music and a few other rows: each lands on its row, never below it, within a
// couple of audio frames (a frame is 0.00029 rows).
TEST(SeekToRow, LandsOnTheRowNotBelowIt) {
    FrameStream stream;
    sync::BassTimer timer(stream, 153.0f, 5);
    // The fault being guarded against: the plain seek to row 320 reads back as row 319.9999.
    timer.setRow(320.0f);
    ASSERT_LT(timer.getRow(), 320.0f);

    for (float row :
         {0.0f, 0.5f, 20.0f, 100.3f, 320.0f, 480.0f, 800.0f, 1120.0f, 1280.0f, 1920.0f, 2240.0f}) {
        SCOPED_TRACE(row);
        float landed = sync::seekToRow(timer, row);
        EXPECT_EQ(landed, timer.getRow());
        EXPECT_GE(landed, row);
        EXPECT_LT(landed - row, 0.001f);
    }
}

// A row that is not a number (a track value gone wrong) goes to the start too.
TEST(SeekToRow, NegativeRowsGoToTheStartAndRowsPastTheEndChangeNothing) {
    FrameStream stream;
    sync::BassTimer timer(stream, 153.0f, 5);
    sync::seekToRow(timer, 100.0f);
    EXPECT_EQ(sync::seekToRow(timer, -7.5f), 0.0f);
    sync::seekToRow(timer, 100.0f);
    EXPECT_EQ(sync::seekToRow(timer, std::nanf("")), 0.0f);
    sync::seekToRow(timer, 100.0f);
    const float before = timer.getRow();
    EXPECT_EQ(sync::seekToRow(timer, 180.0f * 12.75f + 10.0f), before);
}

}  // namespace
