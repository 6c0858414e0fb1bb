// What a selector track chose before a moment, read from its keys alone: the frames before a moment
// leave state behind them, and this finds it without drawing them.
#pragma once

#include <initializer_list>

#include "sync/Track.h"

namespace app {

// The last of the `wanted` selector values (selectorValue of the track's value) that `track` takes at
// a row in [0, row), following its keys and their interpolation from row 0; `none` when it takes none
// of them. A ramp between two keys takes every selector between theirs, in order; a ramp to or from a
// value no integer holds takes just the selectors of its two ends.
int lastSelectorBefore(const show::sync::Track& track, float row, std::initializer_list<int> wanted,
                       int none);

}  // namespace app
