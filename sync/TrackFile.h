// ".track" files: a little-endian key count followed by packed 9-byte key records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sync/Track.h"

namespace show::sync {

// Refused: a folder, FIFO or device in place of the file, or a file far larger than any track.
enum class TrackFileStatus { Complete, Missing, Truncated, Refused, ReadError };

// What reading a file gave: how many records the file announced and how many were stored.
struct TrackFileReport {
    TrackFileStatus status;
    uint32_t declaredKeys;  // 0 when the file ends inside its key count
    uint32_t keysRead;
    std::string error = {};  // why a file was refused or could not be read, naming it
};

// Reads the records of a file image into the track, stopping at the first incomplete record.
TrackFileReport readTrackData(Track& track, const uint8_t* bytes, size_t size);

// Reads the records of a regular file into the track, as readTrackData. Shows nothing.
TrackFileReport readTrackFile(Track& track, const std::string& path);

// Shows the notice a report calls for, if any; false when the file could not be opened.
bool reportTrackFile(const TrackFileReport& report, const std::string& path);

// The engine's loader: false (after a "viriverovir" notice with the path) when the file cannot be
// opened. A short, refused or unreadable file keeps the keys read so far and shows a notice naming it.
bool loadTrack(Track& track, const std::string& path);

// The file image of a track, keys in row order. A kind is stored as its low byte.
std::vector<uint8_t> encodeTrack(const Track& track);
// Writes the file image whole, or leaves no half file behind; false with `error` (may be null) saying why.
bool writeTrackFile(const Track& track, const std::string& path, std::string* error = nullptr);

}  // namespace show::sync
