// Draws tracks into an RGB picture (rectangles and a segment font) and writes it as a PNG.
#include "tools/synctool/Plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/image/Image.h"
#include "platform/text/CNumbers.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

namespace synctool {
namespace {

struct Color {
    uint8_t r, g, b;
};

constexpr Color kInk{25, 25, 35}, kFaint{120, 120, 130}, kGrid{205, 208, 215}, kCurve{30, 90, 200},
    kKey{220, 80, 30}, kLaneA{250, 250, 252}, kLaneB{238, 240, 245}, kPaper{255, 255, 255};

class Canvas {
  public:
    Canvas(int width, int height)
        : width_(width), height_(height), pixels_(size_t(width) * height * 3, 255) {}

    // Fills the half-open rectangle [x0, x1) by [y0, y1), clipped to the picture. A rectangle that
    // is empty or lies wholly off the picture leaves both loops empty and draws nothing.
    void fill(int x0, int y0, int x1, int y1, Color c) {
        x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width_), y1 = std::min(y1, height_);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // Pixels are row-major RGB, three bytes each, top row first.
                uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 3];
                p[0] = c.r, p[1] = c.g, p[2] = c.b;
            }
    }

    // Text with its top-left corner at (x, y), each font unit drawn as scale pixels.
    void text(int x, int y, const std::string& text, int scale, Color c) {
        // The copy is also NUL-terminated, which stb_easy_font_print needs.
        std::vector<char> copy = printable(text);
        // The font gives four vertices of 16 bytes (x, y, z, colour) per axis-aligned quad.
        std::vector<char> vertices(copy.size() * 1024);
        unsigned char rgba[4] = {c.r, c.g, c.b, 255};
        // Laid out at the origin, so the vertex positions are font units measured from the text's
        // own top-left corner; the return value is the number of quads written.
        int quads = stb_easy_font_print(0, 0, copy.data(), rgba, vertices.data(), int(vertices.size()));
        for (int q = 0; q < quads; ++q) {
            float corner0[2], corner2[2];
            // Vertex 0 is one corner of the quad and vertex 2, 32 bytes further on, is the
            // opposite one. For example, a quad from (1, 2) to (2, 5) at scale 2 fills x+2..x+4 by
            // y+4..y+10.
            std::memcpy(corner0, vertices.data() + q * 64, sizeof corner0);
            std::memcpy(corner2, vertices.data() + q * 64 + 32, sizeof corner2);
            fill(x + int(corner0[0]) * scale, y + int(corner0[1]) * scale, x + int(corner2[0]) * scale,
                 y + int(corner2[1]) * scale, c);
        }
    }

    // Width in font units times scale, used to centre a label by shifting it left by half.
    static int textWidth(const std::string& text, int scale) {
        return stb_easy_font_width(printable(text).data()) * scale;
    }

    // False with `error` naming the file and the reason when any write or the close fails.
    bool writePng(const std::string& path, std::string* error) const {
        return platform::device::succeeded(
            platform::image::writePngRgb(path.c_str(), static_cast<uint32_t>(width_),
                                         static_cast<uint32_t>(height_), pixels_.data(), error));
    }

  private:
    // The font covers printable ASCII only; anything else (a file name's bytes) shows as '?'.
    static std::vector<char> printable(const std::string& text) {
        // Each byte is replaced one for one, so the width and the drawing measure the same text.
        std::vector<char> out;
        for (char c : text) out.push_back(c >= 32 && c <= 126 ? c : '?');
        out.push_back('\0');
        return out;
    }

    int width_, height_;
    std::vector<uint8_t> pixels_;
};

// The first step of a 1-2-5 style list that keeps the number of ticks at or under the limit.
double tickStep(double range, int limit, const std::vector<double>& steps) {
    for (double step : steps)
        if (range / step <= limit) return step;
    return steps.back() * std::ceil(range / steps.back() / limit);
}

std::string number(double value) {
    char text[32];
    // %g gives at most six significant digits, so 12.75 prints as "12.75" and 5 as "5".
    platform::text::snprintfC(text, sizeof text, "%g", value);
    return text;
}

// All values are in pixels: 1600 columns are left for the curve, each track gets a 64-pixel lane,
// and kPad keeps the curve 9 pixels off the lane's top and bottom.
constexpr int kWidth = 1800, kLeft = 170, kRight = 30, kTop = 56, kBottom = 56, kLane = 64, kPad = 9;
// The PNG writer's tallest picture bounds the lanes one plot can hold.
constexpr int kMaxHeight = 65535;
// (65535 - 56 - 56) / 64 rounds down to 1022.
constexpr size_t kMaxTracks = (kMaxHeight - kTop - kBottom) / kLane;

}  // namespace

void plotTracks(const Sheet& tracks, const std::string& pngPath) {
    // Checked before anything is allocated or drawn.
    if (tracks.size() > kMaxTracks)
        throw SheetError(pngPath + ": " + std::to_string(tracks.size()) +
                         " tracks do not fit one plot (at most " + std::to_string(kMaxTracks) +
                         "); nothing drawn");
    uint32_t lastRow = 0;
    for (const SheetTrack& t : tracks)
        if (t.track.keyCount()) lastRow = std::max(lastRow, t.track.keys().rbegin()->first);
    // A 4% margin plus one row past the last key, and at least 20 rows. Last key 1000 gives
    // ceil(1041) = 1041; tracks with no keys give 20.
    const double endRow = std::max(20.0, std::ceil(lastRow * 1.04 + 1));
    const int plotWidth = kWidth - kLeft - kRight;
    const int height = kTop + kLane * int(tracks.size()) + kBottom;
    const int plotBottom = kTop + kLane * int(tracks.size());
    // Row 0 maps to x = 170 and endRow to x = 1770, the right edge of the curve area.
    auto xOf = [&](double row) { return kLeft + int(std::lround(row / endRow * plotWidth)); };

    Canvas canvas(kWidth, height);
    canvas.fill(0, 0, kWidth, height, kPaper);
    for (size_t i = 0; i < tracks.size(); ++i)
        canvas.fill(0, kTop + kLane * int(i), kWidth, kTop + kLane * int(i + 1), i % 2 ? kLaneB : kLaneA);

    // Seconds: grid lines through every lane, labelled below. Rows: ticks and labels above.
    const double endSeconds = endRow / kRowsPerSecond;
    // endRow 1041 gives 81.6 s; 5 s is the first step with at most 24 intervals.
    const double secondStep = tickStep(endSeconds, 24, {1, 2, 5, 10, 15, 20, 30, 60, 120, 300, 600});
    for (double s = 0; s <= endSeconds; s += secondStep) {
        int x = xOf(s * kRowsPerSecond);
        // The grid line runs 6 pixels past the last lane, into the label area.
        canvas.fill(x, kTop, x + 1, plotBottom + 6, kGrid);
        std::string label = number(s) + " s";
        canvas.text(x - Canvas::textWidth(label, 2) / 2, plotBottom + 10, label, 2, kInk);
    }
    const double rowStep =
        tickStep(endRow, 20, {5, 10, 20, 25, 50, 100, 200, 250, 500, 1000, 2000, 2500, 5000});
    for (double r = 0; r <= endRow; r += rowStep) {
        int x = xOf(r);
        canvas.fill(x, kTop - 6, x + 1, kTop, kInk);
        canvas.text(x - Canvas::textWidth(number(r), 2) / 2, kTop - 24, number(r), 2, kInk);
    }
    canvas.text(10, kTop - 24, "row", 2, kFaint);
    canvas.text(10, plotBottom + 10, "time", 2, kFaint);
    // The figures agree with kRowsPerSecond: 153 / 60 * 5 = 12.75.
    canvas.text(10, height - 18, "153 BPM, 5 rows per beat, 12.75 rows per second", 1, kFaint);

    for (size_t i = 0; i < tracks.size(); ++i) {
        const show::sync::Track& track = tracks[i].track;
        const int laneTop = kTop + kLane * int(i), laneBottom = laneTop + kLane;
        canvas.fill(0, laneBottom - 1, kWidth, laneBottom, kGrid);
        canvas.text(10, laneTop + 10, tracks[i].name, 2, kInk);
        if (track.keyCount() == 0) {
            canvas.text(10, laneTop + 34, "no keys: 0 everywhere", 1, kFaint);
            continue;
        }

        // The vertical scale spans only the key values, from the lowest to the highest.
        float low = track.keys().begin()->second.value, high = low;
        for (const auto& entry : track.keys()) {
            low = std::min(low, entry.second.value);
            high = std::max(high, entry.second.value);
        }
        canvas.text(10, laneTop + 34, "from " + number(low) + " to " + number(high), 1, kFaint);
        // low maps to laneBottom - 9 and high to laneTop + 9, a 46-pixel span. A track whose keys
        // all hold one value is drawn through the middle of its lane, which also avoids dividing
        // by zero.
        auto yOf = [&](float value) {
            if (high == low) return (laneTop + laneBottom) / 2;
            double share = (double(value) - low) / (double(high) - low);
            return laneBottom - kPad - int(std::lround(share * (kLane - 2 * kPad)));
        };

        // One sample per column, joined by vertical strokes so steps read as steps.
        int previousY = yOf(track.getValue(0.0f));
        for (int column = 0; column < plotWidth; ++column) {
            // Each column is sampled at its centre row; getValue takes a fractional row.
            int y = yOf(track.getValue(float((column + 0.5) / plotWidth * endRow)));
            int x = kLeft + column;
            // A span from the lower y minus 1 to the higher y plus 1. A flat stretch is two pixels
            // tall, and a jump becomes a full vertical stroke.
            canvas.fill(x, std::min(y, previousY) - 1, x + 1, std::max(y, previousY) + 1, kCurve);
            previousY = y;
        }
        for (const auto& [row, key] : track.keys()) {
            int x = xOf(row), y = yOf(key.value);
            // A 5 by 5 square centred on each key.
            canvas.fill(x - 2, y - 2, x + 3, y + 3, kKey);
        }
    }

    std::string error;
    if (!canvas.writePng(pngPath, &error)) throw SheetError(error);
}

}  // namespace synctool
