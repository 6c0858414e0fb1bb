// The element table of the vertex format mask.
#include "resources/VertexFormat.h"

namespace resources {
namespace {

using namespace platform::device;

// One row of the table: the device type and usage of the element a mask bit adds, and the bytes it
// takes, which moves the next element's offset.
struct FormatBit {
    DeclUsage usage;
    DeclType type;
    uint16_t size;
};

// Indexed by bit number. Each size is four bytes per float of its type: 12 for Float3, 8 for
// Float2, 4 for Float1.
constexpr FormatBit kFormatBits[kVertexFormatBits] = {
    {DeclUsagePosition, DeclTypeFloat3, 12},   {DeclUsageNormal, DeclTypeFloat3, 12},
    {DeclUsageTexCoord, DeclTypeFloat2, 8},    {DeclUsageTangent, DeclTypeFloat3, 12},
    {DeclUsageBinormal, DeclTypeFloat3, 12},   {DeclUsageColor, DeclTypeFloat3, 12},
    {DeclUsageBlendWeight, DeclTypeFloat1, 4}, {DeclUsageTexCoord, DeclTypeFloat3, 12},
    {DeclUsageTexCoord, DeclTypeFloat3, 12},   {DeclUsageTexCoord, DeclTypeFloat3, 12},
};

}  // namespace

std::vector<VertexElement> vertexFormatElements(uint16_t formatMask) {
    std::vector<VertexElement> elements;
    uint16_t offset = 0;
    // Only set bits add an element and advance the offset, so elements are packed. Mask 0b101
    // gives position at offset 0 and texture coordinate at 12. Bits 10 to 15 are never tested.
    for (int bit = 0; bit < kVertexFormatBits; ++bit) {
        if (!(formatMask & (1u << bit))) continue;
        const FormatBit& f = kFormatBits[bit];
        elements.push_back({0, offset, f.type, DeclMethodDefault, f.usage, 0});
        offset = static_cast<uint16_t>(offset + f.size);
    }
    return elements;
}

// Sums the same sizes, so it matches the offset after the last element. Mask 0b111 gives 12 + 12 +
// 8 = 32.
uint32_t vertexFormatSize(uint16_t formatMask) {
    uint32_t size = 0;
    for (int bit = 0; bit < kVertexFormatBits; ++bit) {
        if (formatMask & (1u << bit)) size += kFormatBits[bit].size;
    }
    return size;
}

}  // namespace resources
