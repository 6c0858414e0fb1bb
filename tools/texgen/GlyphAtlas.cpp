// The glyph atlas painter.
#include "tools/texgen/GlyphAtlas.h"

#include <algorithm>

#include "tools/texgen/PlacedText.h"
#include "tools/texgen/Sdf.h"

namespace texgen {

// The 32 glyphs in cell order, left to right and then top to bottom; the extra slot holds the
// string's terminating null.
const char32_t kAtlasGlyphs[kAtlasColumns * kAtlasRows + 1] =
    U"BRUMVALEbrumvale012358\u266A\u266B\u2605\u2726\u2665\u263A\u25C6\u25CF\u2736?";

bool paintGlyphAtlas(const Font& font, Canvas* out, std::string* error) {
    const int cell = 64, margin = 6;
    *out = Canvas(cell * kAtlasColumns, cell * kAtlasRows, {0, 0, 0, 0});
    for (int n = 0; n < kAtlasColumns * kAtlasRows; ++n) {
        if (!font.hasGlyph(kAtlasGlyphs[n])) {
            if (error) *error = "the font has no glyph U+" + std::to_string(uint32_t(kAtlasGlyphs[n]));
            return false;
        }
        // Each glyph is set on its own at 60 pixels with 3 pixels of padding, then scaled to fit
        // its cell.
        const DistanceField field = font.text(std::u32string(1, kAtlasGlyphs[n]), 60.0f, 0.0f, 3.0f);
        // As large as the cell allows, the same size for all glyphs unless one would not fit.
        const float room = cell - 2.0f * margin;
        const float inkW = field.inkRight - field.inkLeft, inkH = field.inkBottom - field.inkTop;
        // The scale is never above 1: a glyph 60 pixels tall in the 52 pixels of room is drawn at
        // about 0.87.
        const float scale = std::min(1.0f, room / std::max(inkW, inkH));
        const PlacedText glyph{&field, (n % kAtlasColumns + 0.5f) * cell, (n / kAtlasColumns + 0.5f) * cell,
                               scale, scale};
        for (int y = (n / kAtlasColumns) * cell; y < (n / kAtlasColumns + 1) * cell; ++y) {
            for (int x = (n % kAtlasColumns) * cell; x < (n % kAtlasColumns + 1) * cell; ++x) {
                // Coverage is a pixel soft, and it is written into all four channels.
                const float c = sdf::coverage(glyph.distance(x + 0.5f, y + 0.5f), 1.0f);
                out->at(x, y) = {c, c, c, c};
            }
        }
    }
    return true;
}

}  // namespace texgen
