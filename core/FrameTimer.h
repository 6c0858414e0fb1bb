// The frame stopwatch on the monotonic clock, and the frame-end report that prints the frame rate.
#pragma once

#include <cstdint>
#include <cstdio>

namespace core {

// Reads a monotonic clock in ticks; tests put a fake one in its place.
using TickSource = int64_t (*)();

int64_t monotonicNanoseconds();

class FrameTimer {
  public:
    explicit FrameTimer(TickSource now = monotonicNanoseconds, int64_t ticksPerSecond = 1000000000);

    // Seconds since the last start or restart, rounded to float.
    float elapsed() const;
    void restart();

  private:
    TickSource now_;
    int64_t start_;
    double secondsPerTick_;
};

// Counts frame ends; every hundredth prints "fps = %f  time = %f\n" (the duration of that one frame)
// to `out`, then restarts the timer. The count lives as long as the program, as one global.
void reportFrameEnd(FrameTimer& timer, std::FILE* out = stdout);

// The number of frame ends so far; for tests that need to line up with the hundredth frame.
int32_t frameEndCount();

}  // namespace core
