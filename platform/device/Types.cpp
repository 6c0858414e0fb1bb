// The fixed table from vertex element usage to attribute location.
#include "platform/device/Types.h"

namespace platform::device {

// Maps each listed usage and index pair to one of the locations 0 to 15, each used once. Any other
// pair, such as TexCoord 6 or Normal 1, gives -1.
int attributeLocation(uint8_t usage, uint8_t usageIndex) {
    struct Slot {
        uint8_t usage, usageIndex;
        int location;
    };
    static constexpr Slot table[] = {
        {DeclUsagePosition, 0, 0},     {DeclUsageNormal, 0, 1},    {DeclUsageTexCoord, 0, 2},
        {DeclUsageTexCoord, 1, 3},     {DeclUsageColor, 0, 4},     {DeclUsageTangent, 0, 5},
        {DeclUsageBinormal, 0, 6},     {DeclUsagePSize, 0, 7},     {DeclUsageBlendWeight, 0, 8},
        {DeclUsageBlendIndices, 0, 9}, {DeclUsageColor, 1, 10},    {DeclUsageTexCoord, 2, 11},
        {DeclUsageTexCoord, 3, 12},    {DeclUsageTexCoord, 4, 13}, {DeclUsageTexCoord, 5, 14},
        {DeclUsagePosition, 1, 15},
    };
    // A linear scan over the sixteen slots. Both usage and usageIndex must match, so Color 1 finds
    // location 10, not Color 0's location 4.
    for (const Slot& slot : table)
        if (slot.usage == usage && slot.usageIndex == usageIndex) return slot.location;
    return -1;
}

}  // namespace platform::device
