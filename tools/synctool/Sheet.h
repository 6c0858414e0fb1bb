// The show sheet: every track of the show as readable text, parsed into tracks and written back.
//
// A sheet is a list of tracks. "track NAME" opens a track; each following line is a key
// "TIME VALUE [KIND]" until the next "track". TIME is a row ("160") or a beat with a trailing b
// ("32b" is row 160; beats may be fractional when they land on a whole row, "2.4b" is row 12).
// KIND is step, linear, cosine or quadratic (step when left out). Rows ascend within a track.
// "#" starts a comment that runs to the end of the line.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "sync/Track.h"

namespace synctool {

// The show's fixed tempo, in which beats and seconds are counted.
constexpr int kRowsPerBeat = 5;
constexpr double kRowsPerSecond = 153.0 / 60.0 * kRowsPerBeat;
// The prefix the show's track files carry.
constexpr const char* kBaseName = "synced";

struct SheetTrack {
    std::string name;
    int line;  // where its "track" line stands
    show::sync::Track track;
};

using Sheet = std::vector<SheetTrack>;

// A problem in a sheet or a track file; the message names the file (and line) first.
class SheetError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Parses sheet text; errors read "FILE:LINE: what is wrong".
Sheet parseSheet(const std::string& text, const std::string& fileName);
Sheet readSheet(const std::string& path);

// One track in sheet syntax, keys in row order, with beat and time comments.
std::string formatTrack(const std::string& name, const show::sync::Track& track);

// "dir/synced_0_part.track" -> "0_part"; other names lose only their folder and extension.
std::string trackNameOfFile(const std::string& path);
std::string fileNameOfTrack(const std::string& name);

}  // namespace synctool
