// Rows from the music stream's byte position, and seeking by row.
#include "sync/BassTimer.h"

namespace show::sync {

// Rows per second is worked out in double, then rounded to float: 153 beats a minute at 5 rows a
// beat gives 153 / 60 * 5 = 12.75.
BassTimer::BassTimer(platform::audio::Channel& stream, float beatsPerMinute, int rowsPerBeat)
    : stream_(stream),
      rowsPerSecond_(static_cast<float>(static_cast<double>(beatsPerMinute) / 60.0 * rowsPerBeat)) {}

void BassTimer::pause() {
    stream_.pause();
}

void BassTimer::play() {
    stream_.play(false);
}

float BassTimer::getRow() {
    return seconds() * rowsPerSecond_;
}

void BassTimer::setRow(float row) {
    // The row goes to seconds, then to stream bytes. Rounding in that byte conversion can leave
    // getRow slightly off the row, which seekToRow corrects.
    float seconds = row / rowsPerSecond_;
    stream_.setPosition(stream_.secondsToBytes(seconds));
}

bool BassTimer::isPlaying() {
    return stream_.state() == platform::audio::Playing;
}

float BassTimer::seconds() const {
    return stream_.bytesToSeconds(stream_.position());
}

float BassTimer::lengthSeconds() const {
    return stream_.bytesToSeconds(stream_.length());
}

}  // namespace show::sync
