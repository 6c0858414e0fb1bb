// The music-stream timer against a fake stream of 16-bit stereo audio at 44.1 kHz.
#include "sync/BassTimer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace show;

using platform::audio::ChannelState;

// 44100 frames a second, each frame two channels of two bytes, gives 176400 bytes for one second
// of audio.
constexpr double kBytesPerSecond = 44100.0 * 4;

// A stream whose position moves only when the test advances it while playing.
class FakeChannel : public platform::audio::Channel {
  public:
    uint64_t position() const override { return position_; }
    uint64_t length() const override { return length_; }
    // Dividing in double and only then narrowing lets whole seconds come back exact, for example
    // 176400 bytes gives 1.0f.
    float bytesToSeconds(uint64_t bytes) const override {
        return static_cast<float>(bytes / kBytesPerSecond);
    }
    // The byte count is truncated and then rounded down to a multiple of 4, so a seek never lands
    // inside a frame.
    uint64_t secondsToBytes(float seconds) const override {
        return static_cast<uint64_t>(seconds * kBytesPerSecond) / 4 * 4;
    }
    // Every position is accepted, even one past length_.
    bool setPosition(uint64_t bytes) override {
        position_ = bytes;
        return true;
    }
    // Each call records its restart flag, so a test can check which kind of play the timer asked
    // for.
    bool play(bool restart) override {
        playCalls.push_back(restart);
        state_ = platform::audio::Playing;
        return true;
    }
    bool pause() override {
        state_ = platform::audio::Paused;
        return true;
    }
    ChannelState state() const override { return state_; }

    // The position moves only in the Playing state, so a paused or stopped stream holds still as a
    // real one would.
    void advance(double seconds) {
        if (state_ == platform::audio::Playing) position_ += static_cast<uint64_t>(seconds * kBytesPerSecond);
    }
    void setState(ChannelState state) { state_ = state; }

    std::vector<bool> playCalls;
    uint64_t length_ = static_cast<uint64_t>(240 * kBytesPerSecond);

  private:
    uint64_t position_ = 0;
    ChannelState state_ = platform::audio::Stopped;
};

// 153 beats a minute at 5 rows a beat is 153 × 5 / 60 = 12.75 rows a second, and 120 × 4 / 60 = 8.
// For 61 × 5 / 60 = 5.0833… the last bit of the float shows whether the division was done in
// double.
TEST(BassTimer, RowsPerSecondIsComputedInDoubleThenRounded) {
    FakeChannel stream;
    EXPECT_EQ(sync::BassTimer(stream, 153.0f, 5).rowsPerSecond(), 12.75f);
    EXPECT_EQ(sync::BassTimer(stream, 120.0f, 4).rowsPerSecond(), 8.0f);
    // Single-precision arithmetic would give 0x1.455554p+2 here.
    EXPECT_EQ(sync::BassTimer(stream, 61.0f, 5).rowsPerSecond(), 0x1.455556p+2f);
}

// At 12.75 rows a second, 1 s of stream reads as row 12.75, and 10 s in all as row 127.5.
TEST(BassTimer, RowFollowsTheStreamPosition) {
    FakeChannel stream;
    sync::BassTimer timer(stream, 153.0f, 5);
    EXPECT_EQ(timer.getRow(), 0.0f);
    EXPECT_EQ(timer.seconds(), 0.0f);

    timer.play();
    stream.advance(1.0);
    EXPECT_EQ(timer.seconds(), 1.0f);
    EXPECT_EQ(timer.getRow(), 12.75f);
    stream.advance(9.0);
    EXPECT_EQ(timer.getRow(), 127.5f);
    EXPECT_EQ(timer.lengthSeconds(), 240.0f);
}

// Row 127.5 at 12.75 rows a second is 10 s, which is 1764000 bytes in this stream.
TEST(BassTimer, SetRowSeeksToTheRowsTime) {
    FakeChannel stream;
    sync::BassTimer timer(stream, 153.0f, 5);
    timer.setRow(127.5f);
    EXPECT_EQ(stream.position(), static_cast<uint64_t>(10 * kBytesPerSecond));
    EXPECT_EQ(timer.seconds(), 10.0f);
    EXPECT_EQ(timer.getRow(), 127.5f);
}

// The 2 s before the pause plus the 2 s after resuming make 4 s, and 4 × 12.75 = 51. The 5 s
// advanced while paused do not count, because the fake stream does not move then.
TEST(BassTimer, PauseHoldsTheRowAndPlayResumesWithoutRestart) {
    FakeChannel stream;
    sync::BassTimer timer(stream, 153.0f, 5);
    timer.play();
    stream.advance(2.0);
    timer.pause();
    float held = timer.getRow();
    stream.advance(5.0);
    EXPECT_EQ(timer.getRow(), held);
    EXPECT_FALSE(timer.isPlaying());

    timer.play();
    EXPECT_TRUE(timer.isPlaying());
    stream.advance(2.0);
    EXPECT_EQ(timer.getRow(), 51.0f);  // 4 s
    EXPECT_EQ(stream.playCalls, (std::vector<bool>{false, false}));
}

// Stalled and Paused count as not playing, just as Stopped does.
TEST(BassTimer, OnlyThePlayingStateCountsAsPlaying) {
    FakeChannel stream;
    sync::BassTimer timer(stream, 153.0f, 5);
    for (ChannelState state : {platform::audio::Stopped, platform::audio::Stalled, platform::audio::Paused,
                               platform::audio::Playing}) {
        stream.setState(state);
        EXPECT_EQ(timer.isPlaying(), state == platform::audio::Playing) << state;
    }
}

}  // namespace
