// A picture of the whole show: every track drawn against time, one lane per track.
#pragma once

#include <string>

#include "tools/synctool/Sheet.h"

namespace synctool {

// Draws the tracks in their order into a PNG; throws SheetError, before drawing, when there are more
// tracks than one picture holds (1022), and when the file cannot be written.
void plotTracks(const Sheet& tracks, const std::string& pngPath);

}  // namespace synctool
