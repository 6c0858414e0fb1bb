// Moving a timer onto a row for live editing, landing on the row rather than a hair before it.
#pragma once

#include "sync/Timer.h"

namespace show::sync {

// Seeks so that getRow() then reads `row` or a little more, never less: the music position has whole
// audio frames, and the plain setRow rounds down, which can leave floor(getRow()) one row short and the
// previous row's keys in force. `row` below 0 seeks to 0. Returns the row the timer reads afterwards.
float seekToRow(Timer& timer, float row);

}  // namespace show::sync
