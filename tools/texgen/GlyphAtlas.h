// The particle cloud's glyph atlas ("font.png").
#pragma once

#include <string>

#include "tools/texgen/Canvas.h"
#include "tools/texgen/Font.h"

namespace texgen {

// 8 columns by 4 rows of 64-pixel cells in a 512 x 256 picture. Glyph n (a particle's value taken
// down to a whole number, 0 to 30) sits in cell (n % 8, n / 8), counted from the top-left:
//   row 0: B R U M V A L E      row 1: b r u m v a l e
//   row 2: 0 1 2 3 5 8 ♪ ♫      row 3: ★ ✦ ♥ ☺ ◆ ● ✶ ?
// Each glyph is white, centred in its cell with at least 6 pixels of margin (so that mipmaps do not
// bleed between cells); colour and alpha both carry its coverage, so it reads right with alpha
// blending and with adding alike.
constexpr int kAtlasColumns = 8;
constexpr int kAtlasRows = 4;
extern const char32_t kAtlasGlyphs[kAtlasColumns * kAtlasRows + 1];

// False, with `error` saying which, when the font lacks one of the glyphs.
bool paintGlyphAtlas(const Font& font, Canvas* out, std::string* error);

}  // namespace texgen
