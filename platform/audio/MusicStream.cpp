// Playback of a decoded stream through an SDL audio callback, with the position clock it drives.
#include "platform/audio/MusicStream.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace platform::audio {
namespace {

constexpr uint16_t deviceBlockFrames = 1024;  // about 23 ms at 44.1 kHz

int64_t nowNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Holds the device lock, so the callback never sees the position half changed.
class MusicStream::Lock {
  public:
    explicit Lock(uint32_t device) : device_(device) {
        if (device_) SDL_LockAudioDevice(device_);
    }
    ~Lock() {
        if (device_) SDL_UnlockAudioDevice(device_);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

  private:
    uint32_t device_;
};

MusicStream::MusicStream(Pcm pcm, bool useDevice)
    : pcm_(std::move(pcm)), clock_(PlaybackClock::Source::Monotonic, pcm_.rate, pcm_.frames()) {
    if (!useDevice) return;
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = static_cast<int>(pcm_.rate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = deviceBlockFrames;
    want.callback = &MusicStream::deviceCallback;
    want.userdata = this;
    // No allowed changes: SDL converts to whatever the hardware takes, so the callback counts our frames.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        std::fprintf(stderr, "audio: cannot open an audio device (%s); the music plays silently\n",
                     SDL_GetError());
        return;
    }
    clock_ = PlaybackClock(PlaybackClock::Source::Device, pcm_.rate, pcm_.frames(), have.samples);
}

MusicStream::~MusicStream() {
    if (device_) SDL_CloseAudioDevice(device_);
}

uint64_t MusicStream::frameNow() const {
    Lock lock(device_);
    return clock_.position(nowNs());
}

bool MusicStream::ended() const {
    return frameNow() >= pcm_.frames();
}

uint64_t MusicStream::position() const {
    return frameNow() * bytesPerFrame;
}

uint64_t MusicStream::length() const {
    return pcm_.frames() * bytesPerFrame;
}

float MusicStream::bytesToSeconds(uint64_t bytes) const {
    return static_cast<float>(static_cast<double>(bytes / bytesPerFrame) / pcm_.rate);
}

uint64_t MusicStream::secondsToBytes(float seconds) const {
    if (!(seconds > 0.0f)) return 0;  // negative and NaN both mean the start
    // Far past any stream (and infinity) stays a representable count, which setPosition then refuses.
    double frames = std::min(std::floor(static_cast<double>(seconds) * pcm_.rate), 1e15);
    return static_cast<uint64_t>(frames) * bytesPerFrame;
}

bool MusicStream::setPosition(uint64_t bytes) {
    uint64_t frame = bytes / bytesPerFrame;
    if (frame > pcm_.frames()) return false;
    Lock lock(device_);
    clock_.seek(frame, nowNs());
    readFrame_ = frame;
    return true;
}

bool MusicStream::play(bool restart) {
    // A stream that has played to its end starts again, as does a restart.
    if (restart || ended()) setPosition(0);
    {
        Lock lock(device_);
        if (state_ == Playing) return true;
        state_ = Playing;
        int64_t now = nowNs();
        readFrame_ = clock_.position(now);
        clock_.start(now);
    }
    if (device_) SDL_PauseAudioDevice(device_, 0);
    return true;
}

bool MusicStream::pause() {
    if (state() != Playing) return false;
    {
        Lock lock(device_);
        clock_.stop(nowNs());
        // Resume from the frame heard, not from what the device had buffered ahead of it.
        readFrame_ = clock_.position(nowNs());
        state_ = Paused;
    }
    if (device_) SDL_PauseAudioDevice(device_, 1);
    return true;
}

ChannelState MusicStream::state() const {
    if (state_ == Playing && ended()) return Stopped;
    return state_;
}

PlaybackClock::Source MusicStream::clockSource() const {
    Lock lock(device_);
    return clock_.source();
}

uint64_t MusicStream::framesTaken() const {
    Lock lock(device_);
    return readFrame_;
}

void MusicStream::useManualClock() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    clock_.setSource(PlaybackClock::Source::Manual, nowNs());
}

void MusicStream::deviceCallback(void* self, uint8_t* out, int bytes) {
    static_cast<MusicStream*>(self)->fill(out, bytes);
}

void MusicStream::fill(uint8_t* out, int bytes) {
    // SDL holds the device lock around this call.
    uint32_t count = static_cast<uint32_t>(bytes) / bytesPerFrame;
    uint64_t first = std::min(readFrame_, pcm_.frames());
    uint64_t take = state_ == Playing ? std::min<uint64_t>(count, pcm_.frames() - first) : 0;
    std::memcpy(out, pcm_.samples.data() + first * 2, take * bytesPerFrame);
    std::memset(out + take * bytesPerFrame, 0, static_cast<size_t>(bytes) - take * bytesPerFrame);
    readFrame_ = first + take;
    if (state_ == Playing) clock_.onDeviceBlock(first, count, nowNs());
}

}  // namespace platform::audio
