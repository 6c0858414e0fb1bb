// The play position of a stream as a smooth, never-decreasing frame count, driven by device callbacks,
// by the monotonic clock alone, or set by hand.
#pragma once

#include <cstdint>

namespace platform::audio {

class PlaybackClock {
  public:
    enum class Source {
        Device,     // follows the frames the audio device has taken, less its latency
        Monotonic,  // no audio device: the position runs on the monotonic clock
        Manual,     // the position moves only when set (fixed time base for capture)
    };

    // `latencyFrames`: how far the frame heard lags behind the end of the last block handed to the device.
    PlaybackClock(Source source, uint32_t rate, uint64_t lengthFrames, uint32_t latencyFrames = 0);

    Source source() const { return source_; }
    void setSource(Source source, int64_t nowNs);
    bool running() const { return running_; }

    // The frame being heard at `nowNs` (monotonic nanoseconds). Never less than the last answer, unless
    // the position was set in between; never past the length.
    uint64_t position(int64_t nowNs);

    // Called by the device thread as it hands frames [first, first + count) to the device at `nowNs`.
    void onDeviceBlock(uint64_t first, uint32_t count, int64_t nowNs);

    void seek(uint64_t frame, int64_t nowNs);
    void start(int64_t nowNs);  // runs on from the current position
    void stop(int64_t nowNs);   // freezes the position

  private:
    void anchor(uint64_t frame, uint64_t limit, int64_t nowNs);

    Source source_;
    uint32_t rate_;
    uint64_t length_;
    uint32_t latency_;
    bool running_ = false;
    uint64_t base_ = 0;   // the frame heard at baseNs_
    int64_t baseNs_ = 0;  // when base_ was heard
    uint64_t limit_ = 0;  // how far interpolation may go before the device confirms more
    uint64_t last_ = 0;   // the last position given out; the floor for the next one
};

}  // namespace platform::audio
