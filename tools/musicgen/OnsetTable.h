// Where chosen instruments strike, as track rows: the drum lanes a show sheet's flash keys follow.
#pragma once

#include <string>
#include <vector>

#include "tools/musicgen/Score.h"

namespace musicgen {

// One line per note of the named instruments, in time order: "ROW INSTRUMENT VELOCITY # section, bar.beat",
// the row counted at 5 rows per beat. False with `error` naming an instrument the score lacks.
bool onsetTable(const Score& score, const std::vector<std::string>& instruments, std::string* out,
                std::string* error);

}  // namespace musicgen
