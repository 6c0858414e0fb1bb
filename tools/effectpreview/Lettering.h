// Text as coverage masks, set in a bold font from Debian's fonts-dejavu-core: the stand-in glyphs and
// logo, and the labels of the contact sheet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace effectpreview {

// Coverage (0 to 1) of `text` set `pixelHeight` high and centred in a width x height mask, row 0 at the
// top; all zeros when the font is not installed.
std::vector<float> textMask(const std::string& text, uint32_t width, uint32_t height, float pixelHeight);

}  // namespace effectpreview
