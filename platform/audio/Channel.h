// A playing music stream as the sync clock sees it: a byte position that the audio device advances.
#pragma once

#include <cstdint>

namespace platform::audio {

// The channel states; the numbers are those the engine compares against (1 means playing).
enum ChannelState : int { Stopped = 0, Playing = 1, Stalled = 2, Paused = 3 };

class Channel {
  public:
    virtual ~Channel() = default;
    virtual uint64_t position() const = 0;  // bytes of decoded audio played so far
    virtual uint64_t length() const = 0;    // bytes of decoded audio in the whole stream
    virtual float bytesToSeconds(uint64_t bytes) const = 0;
    virtual uint64_t secondsToBytes(float seconds) const = 0;
    virtual bool setPosition(uint64_t bytes) = 0;
    virtual bool play(bool restart) = 0;  // restart = false resumes where it was paused
    virtual bool pause() = 0;
    virtual ChannelState state() const = 0;
};

}  // namespace platform::audio
