/*
 * These tests cover rgbaToYuv420, which turns an RGBA picture into one buffer holding a full-size
 * Y plane, then U, then V. The chroma planes are half the size in each direction, rounded up.
 * yuv420Bytes gives that buffer's length. Planes reads samples back out of the buffer, and convert
 * runs the conversion into a fresh buffer. The expected values cover pure colours in studio range
 * and random pictures checked against the same formulas computed in floating point.
 */
#include "platform/capture/Yuv420.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using platform::capture::rgbaToYuv420;
using platform::capture::yuv420Bytes;

// Layout: width × height luma bytes, then chromaWidth × chromaHeight U bytes, then the same count
// of V bytes.
struct Planes {
    uint32_t width, height, chromaWidth, chromaHeight;
    std::vector<uint8_t> bytes;
    uint8_t y(uint32_t x, uint32_t row) const { return bytes[size_t(row) * width + x]; }
    uint8_t u(uint32_t x, uint32_t row) const {
        return bytes[size_t(width) * height + row * chromaWidth + x];
    }
    uint8_t v(uint32_t x, uint32_t row) const {
        return bytes[size_t(width) * height + size_t(chromaWidth) * chromaHeight + row * chromaWidth + x];
    }
};

Planes convert(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height) {
    // Odd sizes round up: a width of 7 gives 4 chroma columns.
    Planes p{width, height, (width + 1) / 2, (height + 1) / 2, {}};
    // The buffer is pre-filled with 0xAB, so a sample the converter never writes shows up as a
    // wrong value.
    p.bytes.assign(yuv420Bytes(width, height), 0xAB);
    rgbaToYuv420(rgba.data(), width, height, p.bytes.data());
    return p;
}

// Fills a picture with one colour given as 0xRRGGBB. Alpha is 0, and the colour tests expect that
// to make no difference.
std::vector<uint8_t> filled(uint32_t width, uint32_t height, uint32_t rgb) {
    std::vector<uint8_t> rgba;
    for (uint32_t i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 0});
    return rgba;
}

TEST(Yuv420, PlanesHoldHalfSizeChromaRoundedUp) {
    // 1280 × 720 luma plus two 640 × 360 chroma planes is 1.5 times the pixel count. For 7 × 3 it
    // is 21 + 2 × (4 × 2) = 37.
    EXPECT_EQ(yuv420Bytes(1280, 720), 1280u * 720 * 3 / 2);
    EXPECT_EQ(yuv420Bytes(7, 3), 7u * 3 + 2 * 4 * 2);
    EXPECT_EQ(yuv420Bytes(1, 1), 3u);
}

// The encoder's own studio-range values for pure colours, whatever the width (the vector span and the
// columns after it) and alpha.
TEST(Yuv420, PureColoursGiveTheirStudioRangeValues) {
    struct Case {
        uint32_t rgb;
        uint8_t y, u, v;
    } cases[] = {{0x000000, 16, 128, 128}, {0xFFFFFF, 235, 128, 128}, {0xFF0000, 81, 90, 240},
                 {0x00FF00, 145, 54, 34},  {0x0000FF, 41, 240, 110},  {0x808080, 126, 128, 128}};
    for (const Case& c : cases) {
        for (uint32_t width : {2u, 16u, 21u}) {
            SCOPED_TRACE(testing::Message() << std::hex << c.rgb << std::dec << " at width " << width);
            const Planes p = convert(filled(width, 2, c.rgb), width, 2);
            for (uint32_t x = 0; x < width; ++x) EXPECT_EQ(p.y(x, 1), c.y) << x;
            for (uint32_t x = 0; x < p.chromaWidth; ++x) {
                EXPECT_EQ(p.u(x, 0), c.u) << x;
                EXPECT_EQ(p.v(x, 0), c.v) << x;
            }
        }
    }
}

// Every sample against the same conversion in floating point, chroma from the mean of its 2 x 2 pixels
// (an odd last row or column standing for the missing one): within a step of rounding.
TEST(Yuv420, RandomPicturesMatchTheExactConversionAtAnySize) {
    // A fixed seed makes the pictures the same on every run.
    std::mt19937 random(7);
    // These sizes include odd widths and heights and a single pixel, so chroma uses the edge rule.
    for (auto [width, height] : {std::pair{1u, 1u}, {8u, 2u}, {9u, 5u}, {17u, 4u}, {40u, 3u}, {64u, 6u}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        std::vector<uint8_t> rgba(size_t(width) * height * 4);
        for (uint8_t& c : rgba) c = uint8_t(random());
        const Planes p = convert(rgba, width, height);
        // Coordinates past the picture are clamped to its last row or column. For 9 × 5, chroma
        // column 4 averages column 8 with itself.
        auto channel = [&](uint32_t x, uint32_t row, int c) {
            return double(rgba[(size_t(std::min(row, height - 1)) * width + std::min(x, width - 1)) * 4 + c]);
        };
        for (uint32_t row = 0; row < height; ++row)
            for (uint32_t x = 0; x < width; ++x) {
                // BT.601 luma weights, scaled into studio range 16 to 235 (219 steps).
                const double y = 16 + (0.299 * channel(x, row, 0) + 0.587 * channel(x, row, 1) +
                                       0.114 * channel(x, row, 2)) *
                                          219 / 255;
                // The uint8_t sample becomes a number, so the difference is taken in floating
                // point before abs.
                ASSERT_LE(std::abs(p.y(x, row) - y), 1.0) << x << "," << row;
            }
        for (uint32_t row = 0; row < p.chromaHeight; ++row)
            for (uint32_t x = 0; x < p.chromaWidth; ++x) {
                double mean[3];
                for (int c = 0; c < 3; ++c)
                    mean[c] = (channel(2 * x, 2 * row, c) + channel(2 * x + 1, 2 * row, c) +
                               channel(2 * x, 2 * row + 1, c) + channel(2 * x + 1, 2 * row + 1, c)) /
                              4;
                // Chroma spans 224 steps around 128, using the same BT.601 colour-difference
                // weights.
                const double u = 128 + (-0.168736 * mean[0] - 0.331264 * mean[1] + 0.5 * mean[2]) * 224 / 255;
                const double v = 128 + (0.5 * mean[0] - 0.418688 * mean[1] - 0.081312 * mean[2]) * 224 / 255;
                ASSERT_LE(std::abs(p.u(x, row) - u), 1.0) << x << "," << row;
                ASSERT_LE(std::abs(p.v(x, row) - v), 1.0) << x << "," << row;
            }
    }
}

}  // namespace
