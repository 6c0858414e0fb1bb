// The texture table and the writer.
#include "tools/texgen/ShowTextures.h"

#include <filesystem>
#include <stdexcept>

#include "platform/image/Image.h"
#include "tools/texgen/BoxTextures.h"
#include "tools/texgen/Crew.h"
#include "tools/texgen/GlyphAtlas.h"
#include "tools/texgen/Gradients.h"
#include "tools/texgen/Lightmap.h"
#include "tools/texgen/Logo.h"
#include "tools/texgen/Patterns.h"
#include "tools/texgen/Smile.h"

namespace texgen {

namespace {

// Turns paintGlyphAtlas's false and message into an exception, which writeShowTextures catches and
// reports with the file name; the 1×1 canvas is only a start the painter overwrites.
Canvas glyphAtlas(const Font& font) {
    Canvas canvas(1, 1);
    std::string error;
    if (!paintGlyphAtlas(font, &canvas, &error)) throw std::runtime_error(error);
    return canvas;
}

// Gives a painter that needs no font the Font-taking signature recipes hold, one function per
// painter.
template <Canvas (*Paint)()>
Canvas withoutFont(const Font&) {
    return Paint();
}

// Binds a crew style by address at compile time, so each portrait is a plain function with the
// recipe's signature.
template <const PortraitStyle* Style>
Canvas portrait(const Font& font) {
    return paintPortrait(*Style, font);
}

}  // namespace

const std::vector<TextureRecipe>& showTextures() {
    // Built once, on the first call, and shared afterwards.
    static const std::vector<TextureRecipe> recipes = {
        {"textures/font.png", false, glyphAtlas},
        {"textures/test.png", false, paintTestCard},
        {"textures/linjer.png", false, withoutFont<paintLines>},
        {"textures/lightmap.png", true, withoutFont<paintLightmap>},
        {"textures/patt1.png", false, withoutFont<paintDiamonds>},
        {"textures/gradient.png", true, withoutFont<paintHeatGradient>},
        {"textures/patt2.png", false, withoutFont<paintDots>},
        {"textures/patt3.png", false, withoutFont<paintZigzags>},
        {"textures/grad2.png", true, withoutFont<paintCoolGradient>},
        {"textures/grad4.png", true, withoutFont<paintWarmGradient>},
        {"meshes/base1.png", false, withoutFont<paintPanelBox>},
        {"meshes/base2.png", false, withoutFont<paintGridBox>},
        {"meshes/base3.png", false, withoutFont<paintStripeBox>},
        {"meshes/base4.png", false, paintLetterBox},
        {"textures/logoen.png", false, paintLogo},
        {"textures/undress2.png", false, portrait<&kUndress>},
        {"textures/bluefilter.png", true, withoutFont<paintBlueFilter>},
        {"textures/pellin.png", false, portrait<&kPellin>},
        {"textures/orvel.png", false, portrait<&kOrvel>},
        {"textures/tessary.png", false, portrait<&kTessary>},
        {"textures/of.png", false, portrait<&kOf>},
        {"textures/smile.png", false, withoutFont<paintSmile>},
    };
    return recipes;
}

// Exceptions thrown by the painter pass through to the caller.
std::vector<uint8_t> renderTexture(const TextureRecipe& recipe, const Font& font) {
    return recipe.paint(font).toRgba8(recipe.dither);
}

bool writeShowTextures(const std::string& brumvaleFolder, const std::string& fontPath, std::string* error) {
    namespace fs = std::filesystem;
    Font font;
    if (!font.load(fontPath, error)) return false;
    for (const TextureRecipe& recipe : showTextures()) {
        Canvas canvas(1, 1);
        // Catches any painter's exception, so one failing texture stops the run with a message
        // naming its file.
        try {
            canvas = recipe.paint(font);
        } catch (const std::exception& e) {
            if (error) *error = recipe.file + ": " + e.what();
            return false;
        }
        const std::vector<uint8_t> pixels = canvas.toRgba8(recipe.dither);
        const fs::path path = fs::path(brumvaleFolder) / recipe.file;
        // The PNG is written to a .part name and renamed only once complete, so a failed write
        // leaves no partial file under the real name.
        const fs::path part = path.string() + ".part";
        std::error_code failure;
        // A failure here is not checked directly; the following write then fails and is reported.
        fs::create_directories(path.parent_path(), failure);
        bool written = !platform::device::failed(platform::image::writePng(
            part.c_str(), uint32_t(canvas.width()), uint32_t(canvas.height()), pixels.data()));
        if (written) fs::rename(part, path, failure);
        if (!written || failure) {
            if (error) *error = "cannot write " + path.string();
            // The leftover .part is removed on failure; textures written earlier in the loop stay
            // in place.
            fs::remove(part, failure);
            return false;
        }
    }
    return true;
}

}  // namespace texgen
