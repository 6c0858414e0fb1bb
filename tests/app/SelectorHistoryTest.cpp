// The last wanted selector a track took before a row: step keys, ramps either way, the first key's value
// before it, and values no integer holds.
#include "app/SelectorHistory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using show::sync::Track;
using show::sync::TrackKey;

struct Key {
    uint32_t row;
    float value;
    int32_t interpolation;
};

// Builds a track from keys through setKey, passing the interpolation number straight into
// TrackKey.
Track trackOf(const std::vector<Key>& keys) {
    Track track;
    for (const Key& k : keys) track.setKey(k.row, TrackKey{k.value, k.interpolation});
    return track;
}

struct Case {
    const char* what;
    std::vector<Key> keys;
    float row;
    int expected;  // the last of 2, 4 and 5 before the row; -1 for none
};

// Worked example for "a rising ramp, part way": the value climbs from 1 at row 0 toward 5 at row
// 10. By row 5 it has passed 2 but not 4, so 2 is the answer. Keys exactly at the row are not yet
// counted.
const Case kCases[] = {
    {"nothing before row 0", {{0, 4, 0}}, 0.0f, -1},
    {"the first key's value holds before it", {{10, 4, 0}}, 5.0f, 4},
    {"a key exactly at the row has not been shown", {{0, 1, 0}, {10, 2, 0}}, 10.0f, -1},
    {"just after that key it has", {{0, 1, 0}, {10, 2, 0}}, 10.01f, 2},
    {"the latest wanted key wins", {{0, 2, 0}, {10, 4, 0}, {20, 3, 0}, {30, 1, 0}}, 35.0f, 4},
    {"unwanted keys are passed over", {{0, 5, 0}, {10, 1, 0}, {20, 3, 0}}, 25.0f, 5},
    {"a rising ramp, part way", {{0, 1, 1}, {10, 5, 0}}, 5.0f, 2},
    {"a rising ramp never reaches its end value", {{0, 1, 1}, {10, 4, 0}}, 10.0f, 2},
    {"a falling ramp passes 4 and ends at 2", {{0, 5, 2}, {10, 1, 0}}, 12.0f, 2},
    {"a quadratic ramp reaches 5 by row 80", {{0, 4, 3}, {100, 6, 0}}, 80.0f, 5},
    {"a ramp from a value no integer holds", {{0, 3e9f, 1}, {10, 3, 0}}, 10.0f, -1},
    {"NaN selects nothing", {{0, 4, 0}, {10, std::nanf(""), 0}}, 20.0f, 4},
    {"an empty track is 0 everywhere", {}, 20.0f, -1},
};

TEST(SelectorHistoryTest, LastWantedSelectorBeforeTheRow) {
    for (const Case& c : kCases) {
        Track track = trackOf(c.keys);
        // The wanted selectors are 2, 4 and 5; -1 is returned when none of them was taken before
        // the row.
        EXPECT_EQ(app::lastSelectorBefore(track, c.row, {2, 4, 5}, -1), c.expected) << c.what;
    }
    // An empty track reads 0 everywhere, so when 0 is wanted the result is 0 instead of the
    // default -1.
    EXPECT_EQ(app::lastSelectorBefore(Track(), 3.0f, {0}, -1), 0) << "an empty track takes 0";
}

}  // namespace
