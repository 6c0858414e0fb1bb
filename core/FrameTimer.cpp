// Frame stopwatch and frame-end report.
#include "core/FrameTimer.h"

#include <chrono>

#include "platform/text/CNumbers.h"

namespace core {
namespace {

int32_t frameCounter = 0;  // frame ends since program start

}  // namespace

int64_t monotonicNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

FrameTimer::FrameTimer(TickSource now, int64_t ticksPerSecond)
    : now_(now), start_(0), secondsPerTick_(1.0 / static_cast<double>(ticksPerSecond)) {
    start_ = now_();
}

float FrameTimer::elapsed() const {
    return static_cast<float>((now_() - start_) * secondsPerTick_);
}

void FrameTimer::restart() {
    start_ = now_();
}

void reportFrameEnd(FrameTimer& timer, std::FILE* out) {
    ++frameCounter;
    if (frameCounter % 100 == 0) {
        // Two readings a moment apart, as the report always took them: time first, then the rate.
        double time = timer.elapsed();
        double rate = 1.0 / static_cast<double>(timer.elapsed());
        platform::text::fprintfC(out, "fps = %f  time = %f\n", rate, time);
        std::fflush(out);
    }
    timer.restart();
}

int32_t frameEndCount() {
    return frameCounter;
}

}  // namespace core
