// A timer that never moves, for tests where the sync device needs a clock but nothing plays.
#pragma once

#include "sync/Timer.h"

namespace show::sync {

class StillTimer : public Timer {
  public:
    void pause() override {}
    void play() override {}
    float getRow() override { return 0.0f; }
    void setRow(float) override {}
    bool isPlaying() override { return false; }
};

}  // namespace show::sync
