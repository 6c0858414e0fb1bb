// A decoded music stream played through the audio device, or silently when there is none.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/Channel.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/PlaybackClock.h"

namespace platform::audio {

class MusicStream : public Channel {
  public:
    // With `useDevice` the stream opens an audio device of its own; when that fails, or without it,
    // the stream plays silently and its position runs on the monotonic clock.
    MusicStream(Pcm pcm, bool useDevice);
    ~MusicStream() override;
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    uint64_t position() const override;
    uint64_t length() const override;
    float bytesToSeconds(uint64_t bytes) const override;
    uint64_t secondsToBytes(float seconds) const override;
    bool setPosition(uint64_t bytes) override;
    bool play(bool restart) override;
    bool pause() override;
    ChannelState state() const override;

    static constexpr uint32_t bytesPerFrame = 4;  // 16-bit stereo
    uint32_t sampleRate() const { return pcm_.rate; }
    // The whole decoded stream, interleaved left and right, for muxing into a captured video.
    const std::vector<int16_t>& samples() const { return pcm_.samples; }
    bool hasDevice() const { return device_ != 0; }
    PlaybackClock::Source clockSource() const;
    // Frames handed to the audio device so far (the clock lags this by the device's latency).
    uint64_t framesTaken() const;

    // Fixed time base for capture: the device falls silent and the position moves only through
    // setPosition, so video frame n can be rendered at exactly n / fps seconds; in whole audio frames
    // that is setPosition(n * sampleRate() / fps * bytesPerFrame), computed in integers.
    void useManualClock();

  private:
    class Lock;
    static void deviceCallback(void* self, uint8_t* out, int bytes);
    void fill(uint8_t* out, int bytes);
    uint64_t frameNow() const;
    bool ended() const;

    Pcm pcm_;
    uint32_t device_ = 0;           // the SDL audio device, 0 when playing silently
    uint64_t readFrame_ = 0;        // next frame the device will take; guarded by the device lock
    mutable PlaybackClock clock_;   // guarded by the device lock
    ChannelState state_ = Stopped;  // Playing, Paused or Stopped as last set; the end is found on read
};

}  // namespace platform::audio
