// ".track" files: a little-endian key count followed by packed 9-byte key records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sync/Track.h"

namespace show::sync {

enum class TrackFileStatus { Complete, Missing, Truncated, ReadError };

// What reading a file gave: how many records the file announced and how many were stored.
struct TrackFileReport {
    TrackFileStatus status;
    uint32_t declaredKeys;  // 0 when the file ends inside its key count
    uint32_t keysRead;
};

// Reads the records of a file into the track, stopping at the first incomplete record. Shows nothing.
TrackFileReport readTrackFile(Track& track, const std::string& path);

// The engine's loader: false (after a "viriverovir" notice with the path) when the file cannot be
// opened. A short file keeps the keys read so far and shows a notice naming the file.
bool loadTrack(Track& track, const std::string& path);

// The file image of a track, keys in row order. A kind is stored as its low byte.
std::vector<uint8_t> encodeTrack(const Track& track);
bool writeTrackFile(const Track& track, const std::string& path);

}  // namespace show::sync
