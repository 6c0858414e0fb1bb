// The selectors a track has taken, segment by segment, from the last one back.
#include "app/SelectorHistory.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/Selection.h"

namespace app {
namespace {

using show::sync::Track;

bool ramps(int32_t interpolation) {
    return interpolation == show::sync::Linear || interpolation == show::sync::Cosine ||
           interpolation == show::sync::Quadratic;
}

// Whether selectorValue is monotonic around v: it is for every value an integer holds.
bool ordinary(float v) {
    return v > -2147483904.0f && v < 2147483648.0f;
}

// The last wanted selector on the way from selector `from` to `to`, visiting every one between them
// when `between`, or just the two ends; false when none of them is wanted.
bool lastOnTheWay(int from, int to, bool between, std::initializer_list<int> wanted, int* found) {
    bool any = false;
    for (int w : wanted) {
        bool taken =
            w == from || w == to || (between && (from <= to ? from <= w && w <= to : to <= w && w <= from));
        if (!taken) continue;
        // Nearest to `to` comes last.
        if (!any || std::abs(double(w) - double(to)) < std::abs(double(*found) - double(to))) *found = w;
        any = true;
    }
    return any;
}

}  // namespace

int lastSelectorBefore(const Track& track, float row, std::initializer_list<int> wanted, int none) {
    const auto& keys = track.keys();
    if (!(row > 0.0f)) return none;
    if (keys.empty()) {
        for (int w : wanted)
            if (w == 0) return 0;
        return none;
    }
    // Segments from the one holding `row` back to the first key; before it the first key's value holds.
    auto next = keys.upper_bound(static_cast<uint32_t>(std::min(std::floor(double(row)), 4294967295.0)));
    // A key exactly at `row` starts a segment that has nothing before `row`.
    if (next != keys.begin() && float(std::prev(next)->first) == row) --next;
    while (next != keys.begin()) {
        auto key = std::prev(next);
        const float start = key->second.value;
        float end = start;
        // A ramp runs towards the next key's value, or the value at `row`, without reaching it.
        if (ramps(key->second.interpolation) && next != keys.end())
            end = std::nextafter(float(next->first) <= row ? next->second.value : track.getValue(row), start);
        int found = 0;
        const bool between = ordinary(start) && ordinary(end);
        if (lastOnTheWay(selectorValue(start), selectorValue(end), between, wanted, &found)) return found;
        next = key;
    }
    const float first = keys.begin()->second.value;
    int found = 0;
    if (keys.begin()->first > 0 &&
        lastOnTheWay(selectorValue(first), selectorValue(first), false, wanted, &found))
        return found;
    return none;
}

}  // namespace app
