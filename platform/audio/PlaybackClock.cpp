// Interpolated play position: anchored at each device block, extrapolated with the monotonic clock.
#include "platform/audio/PlaybackClock.h"

#include <algorithm>

namespace platform::audio {

PlaybackClock::PlaybackClock(Source source, uint32_t rate, uint64_t lengthFrames, uint32_t latencyFrames)
    : source_(source), rate_(rate), length_(lengthFrames), latency_(latencyFrames) {}

void PlaybackClock::setSource(Source source, int64_t nowNs) {
    uint64_t here = position(nowNs);
    source_ = source;
    seek(here, nowNs);
}

uint64_t PlaybackClock::position(int64_t nowNs) {
    if (!running_ || source_ == Source::Manual) return last_;
    int64_t elapsed = std::max<int64_t>(0, nowNs - baseNs_);
    // Whole seconds and the remainder separately, so hours of running cannot overflow.
    uint64_t frames = static_cast<uint64_t>(elapsed / 1000000000) * rate_ +
                      static_cast<uint64_t>(elapsed % 1000000000) * rate_ / 1000000000;
    uint64_t here = std::min({base_ + frames, limit_, length_});
    last_ = std::max(last_, here);
    return last_;
}

void PlaybackClock::onDeviceBlock(uint64_t first, uint32_t count, int64_t nowNs) {
    if (!running_ || source_ != Source::Device) return;
    // The block ends at first + count; what is heard now lags that by the latency. Until the next
    // block arrives the device can have played at most one block more.
    uint64_t end = first + count;
    uint64_t heard = end > latency_ ? end - latency_ : 0;
    // A block that only re-sends frames already accounted for must not pull the clock back.
    heard = std::max(heard, std::min(last_, length_));
    anchor(heard, heard + count, nowNs);
}

void PlaybackClock::seek(uint64_t frame, int64_t nowNs) {
    frame = std::min(frame, length_);
    last_ = frame;
    // Until the device takes its first block from here, the clock waits at the new position.
    anchor(frame, source_ == Source::Monotonic ? length_ : frame, nowNs);
}

void PlaybackClock::start(int64_t nowNs) {
    if (running_) return;
    running_ = true;
    seek(last_, nowNs);
}

void PlaybackClock::stop(int64_t nowNs) {
    if (!running_) return;
    position(nowNs);
    running_ = false;
}

void PlaybackClock::anchor(uint64_t frame, uint64_t limit, int64_t nowNs) {
    base_ = frame;
    baseNs_ = nowNs;
    limit_ = limit;
}

}  // namespace platform::audio
