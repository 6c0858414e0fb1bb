// The timer that reads and moves the position of the playing music stream.
#pragma once

#include "platform/audio/Channel.h"
#include "sync/Timer.h"

namespace show::sync {

class BassTimer : public Timer {
  public:
    // The stream is not owned: it outlives the timer and is freed by its opener.
    BassTimer(platform::audio::Channel& stream, float beatsPerMinute, int rowsPerBeat);

    void pause() override;
    void play() override;
    float getRow() override;
    void setRow(float row) override;
    bool isPlaying() override;

    float seconds() const;        // the playback position
    float lengthSeconds() const;  // the length of the whole stream
    float rowsPerSecond() const { return rowsPerSecond_; }

  private:
    platform::audio::Channel& stream_;
    float rowsPerSecond_;
};

}  // namespace show::sync
