// The show's twenty-two textures: which painter makes each and where it goes under "brumvale".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/texgen/Canvas.h"
#include "tools/texgen/Font.h"

namespace texgen {

struct TextureRecipe {
    std::string file;  // relative to the "brumvale" folder, e.g. "textures/grad2.png"
    bool dither;       // slow gradients are dithered when quantised; flat pictures are not
    std::function<Canvas(const Font&)> paint;
};

// In the order the show loads them.
const std::vector<TextureRecipe>& showTextures();

// The 8-bit RGBA pixels of one texture.
std::vector<uint8_t> renderTexture(const TextureRecipe& recipe, const Font& font);

// Paints every texture with the bold font at `fontPath` and writes it as a PNG under `brumvaleFolder`,
// each through a temporary name and a rename. False, with `error` saying what, on the first failure.
bool writeShowTextures(const std::string& brumvaleFolder, const std::string& fontPath, std::string* error);

}  // namespace texgen
