// The music in the browser: the MP3 decoded by Web Audio and played through an AudioContext, its position
// read from the audio clock.
#pragma once

#include <string>

#include "platform/audio/Channel.h"

namespace platform::audio {

// One stream per page. Decoding is asynchronous: `decoded` says when it has finished, `failed` whether
// it failed (the page then says so and the show runs silently on the page's clock, `fallbackSeconds` long).
class WebAudioStream : public Channel {
  public:
    // Starts decoding the file from the packed data; a file that cannot be read fails at once.
    WebAudioStream(const std::string& path, double fallbackSeconds);
    ~WebAudioStream() override;

    bool decoded() const;
    bool failed() const;

    uint64_t position() const override;
    uint64_t length() const override;
    float bytesToSeconds(uint64_t bytes) const override;
    uint64_t secondsToBytes(float seconds) const override;
    bool setPosition(uint64_t bytes) override;
    bool play(bool restart) override;
    bool pause() override;
    ChannelState state() const override;

    // A fixed time base while the picture of one moment is drawn: the position is what was set and the
    // music is left as it is. `false` returns to the audio clock.
    void useManualClock(bool on);

    static constexpr uint32_t bytesPerFrame = 4;  // 16-bit stereo, as the native stream counts

  private:
    double seconds() const;
    uint32_t rate() const;

    bool manual_ = false;
    double manualSeconds_ = 0.0;
    mutable double last_ = 0.0;  // the last position given out while playing: it never goes back
};

}  // namespace platform::audio
