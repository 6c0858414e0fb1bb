// A track: keyed float values over rows, evaluated at fractional rows with four interpolation kinds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

// The sync subsystem sits under show:: because a global namespace named sync would collide with the
// POSIX function sync() that <unistd.h> declares.
namespace show::sync {

// How a key's value moves towards the next key; the numbers are stored in track files.
// Any other number behaves as Step.
enum Interpolation : int32_t { Step = 0, Linear = 1, Cosine = 2, Quadratic = 3 };

// The data of one key; its row is its position in the track.
struct TrackKey {
    float value;
    int32_t interpolation;  // an Interpolation, or any other number (read as Step)
};

class Track {
  public:
    // Stores the key at the row, replacing the value and kind of a key already there.
    void setKey(uint32_t row, const TrackKey& key);
    size_t keyCount() const { return keys_.size(); }
    // The value at a time in rows; 0.0 for an empty track. Allocates nothing.
    float getValue(float time) const;
    // The keys in ascending row order, for writers and tools.
    const std::map<uint32_t, TrackKey>& keys() const { return keys_; }
    // Takes all of `source`'s keys in place of its own, for live editing: references to the track stay
    // valid, so whoever evaluates it sees the new keys at once.
    void replaceKeys(const Track& source) { keys_ = source.keys_; }

  private:
    std::map<uint32_t, TrackKey> keys_;
};

}  // namespace show::sync
