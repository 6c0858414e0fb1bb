// Sheet composition: averaging the pictures down and setting the labels.
#include "tools/assetsheet/SheetComposer.h"

#include <algorithm>
#include <cmath>

#include "tools/texgen/PlacedText.h"
#include "tools/texgen/Sdf.h"

namespace assetsheet {
namespace {

// Room under each cell for its labels. The name starts 6 pixels down at 22 pixels tall, and the
// notes start at 30 and 47 at 14 pixels, so the second note ends about 61 pixels down.
constexpr int kLabelHeight = 64;
// The gap between cells and around the sheet's edges.
constexpr int kGap = 10;
// The RGB of the sheet's background; every pixel is filled with it at alpha 255 before cells are
// copied in.
const uint8_t kPaper[3] = {24, 20, 32};

// Each char becomes one char32_t unchanged, one code point per byte.
std::u32string widened(const std::string& text) {
    return std::u32string(text.begin(), text.end());
}

// Writes a line of text, left-aligned with its ink top at (left, top), in a colour.
void setText(std::vector<uint8_t>& rgba, int width, int height, const texgen::Font& font,
             const std::string& text, float pixelHeight, int left, int top, const uint8_t color[3]) {
    // An empty label draws nothing and never asks the font for a field.
    if (text.empty()) return;
    const texgen::DistanceField field = font.text(widened(text), pixelHeight, 0.5f, 2.0f);
    const float inkWidth = field.inkRight - field.inkLeft, inkHeight = field.inkBottom - field.inkTop;
    // Visits the ink box plus a 2-pixel margin, clamped to the sheet, so edges near a border are
    // not written out of range.
    for (int y = std::max(0, top - 2); y < std::min(height, top + int(pixelHeight) + 2); ++y) {
        for (int x = std::max(0, left - 2); x < std::min(width, left + int(inkWidth) + 2); ++x) {
            // Maps the sheet pixel's centre into field coordinates, with (left, top) at the ink's
            // top-left corner.
            const float fx = field.inkLeft + (x + 0.5f - left), fy = field.inkTop + (y + 0.5f - top);
            if (fy > field.inkTop + inkHeight + 2) continue;
            const float c = texgen::sdf::coverage(field.sample(fx, fy), 1.0f);
            uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
            // Moves each channel toward `color` by the coverage and rounds. For example, p = 24,
            // colour 250 and c = 0.5 give 24 + 113 = 137. Alpha is left as it is.
            for (int k = 0; k < 3; ++k) p[k] = uint8_t(std::lround(p[k] + (color[k] - p[k]) * c));
        }
    }
}

}  // namespace

// Only a reference to `font` is kept, so the Font must outlive the composer.
SheetComposer::SheetComposer(int cell, int columns, int supersample, const texgen::Font& font)
    : cell_(cell), columns_(columns), supersample_(supersample), font_(font) {}

// Box-filters the picture down by `supersample`, each channel alike, alpha included. With s = 2,
// the samples 0, 255, 255 and 255 sum to 765, and (765 + 2) / 4 gives 191. Samples past the
// picture's edge add nothing, but the divisor stays s*s.
void SheetComposer::add(const platform::device::Pixels& picture, const std::string& name,
                        const std::string& note, const std::string& secondNote) {
    Cell cell{std::vector<uint8_t>(size_t(cell_) * cell_ * 4, 0), name, note, secondNote};
    const int s = supersample_;
    for (int y = 0; y < cell_; ++y) {
        for (int x = 0; x < cell_; ++x) {
            for (int k = 0; k < 4; ++k) {
                int sum = 0;
                for (int j = 0; j < s; ++j)
                    for (int i = 0; i < s; ++i) {
                        const size_t px = size_t(x * s + i), py = size_t(y * s + j);
                        if (px < picture.width && py < picture.height)
                            sum += picture.rgba[(py * picture.width + px) * 4 + k];
                    }
                cell.rgba[(size_t(y) * cell_ + x) * 4 + k] = uint8_t((sum + s * s / 2) / (s * s));
            }
        }
    }
    // Cells keep the order they were added in; that order is their place in the grid.
    cells_.push_back(std::move(cell));
}

std::vector<uint8_t> SheetComposer::pixels(int* width, int* height) const {
    // Rounds up. For example, 11 cells in 4 columns take 3 rows.
    const int rows = int(cells_.size() + columns_ - 1) / columns_;
    // With cell 256, pitchX is 266 and pitchY is 330. Four columns and 3 rows then make a 1074 x
    // 1000 sheet.
    const int pitchX = cell_ + kGap, pitchY = cell_ + kLabelHeight + kGap;
    *width = columns_ * pitchX + kGap;
    *height = rows * pitchY + kGap;
    std::vector<uint8_t> rgba(size_t(*width) * *height * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = kPaper[0], rgba[i + 1] = kPaper[1], rgba[i + 2] = kPaper[2], rgba[i + 3] = 255;
    }
    const uint8_t nameColor[3] = {250, 240, 220}, noteColor[3] = {160, 150, 175};
    for (size_t n = 0; n < cells_.size(); ++n) {
        // Cell n sits at column n % columns and row n / columns. Its rows are copied whole, its
        // averaged alpha included.
        const int left = kGap + int(n % columns_) * pitchX, top = kGap + int(n / columns_) * pitchY;
        for (int y = 0; y < cell_; ++y)
            std::copy_n(&cells_[n].rgba[size_t(y) * cell_ * 4], cell_ * 4,
                        &rgba[(size_t(top + y) * *width + left) * 4]);
        setText(rgba, *width, *height, font_, cells_[n].name, 22.0f, left + 2, top + cell_ + 6, nameColor);
        setText(rgba, *width, *height, font_, cells_[n].note, 14.0f, left + 2, top + cell_ + 30, noteColor);
        setText(rgba, *width, *height, font_, cells_[n].secondNote, 14.0f, left + 2, top + cell_ + 47,
                noteColor);
    }
    return rgba;
}

}  // namespace assetsheet
