// The table of sections (start bar, beat, row and second) that the show is sequenced against.
#pragma once

#include <string>

#include "tools/musicgen/Score.h"

namespace musicgen {

constexpr int kRowsPerBeat = 5;  // the show's sync rows

// A Markdown document listing every section and the end of the piece.
std::string sectionTable(const Score& score);

}  // namespace musicgen
