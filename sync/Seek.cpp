// Seeking by row with an upward correction for the stream's rounding.
#include "sync/Seek.h"

#include <cmath>
#include <limits>

namespace show::sync {

float seekToRow(Timer& timer, float row) {
    if (!(row > 0.0f)) row = 0.0f;
    timer.setRow(row);
    // Aim a little further each time, doubling the step, until the stream's position reaches the row; a
    // few tries cover any rounding. A target the stream refuses (past its end) changes nothing.
    float step = std::nextafter(row, std::numeric_limits<float>::infinity()) - row;
    for (int i = 0; i < 32 && timer.getRow() < row; ++i, step *= 2.0f) timer.setRow(row + step);
    return timer.getRow();
}

}  // namespace show::sync
