// The sync clock: music position in rows, and control of the music's playback.
#pragma once

namespace show::sync {

class Timer {
  public:
    virtual ~Timer() = default;
    virtual void pause() = 0;
    virtual void play() = 0;  // starts, or resumes where a pause left off
    virtual float getRow() = 0;
    virtual void setRow(float row) = 0;
    virtual bool isPlaying() = 0;
};

}  // namespace show::sync
