// What the scenes rely on in the generated pictures: the glyph atlas's grid, where alpha is and is not,
// white (the neutral colour of their blend) round the logo and the portraits, and dithered gradients.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "platform/image/Image.h"
#include "resources/AssetLists.h"
#include "tools/texgen/GlyphAtlas.h"

namespace {

using platform::image::Image;

Image load(const std::string& file) {
    Image image;
    std::string error;
    const std::string path = std::string(SHOW_DATA_DIR) + "/brumvale/" + file;
    EXPECT_FALSE(platform::device::failed(platform::image::loadImage(path.c_str(), &image, &error))) << error;
    return image;
}

const uint8_t* pixel(const Image& image, uint32_t x, uint32_t y) {
    return &image.rgba[(size_t(y) * image.width + x) * 4];
}

TEST(TextureContentTest, OnlyTheAtlasTheVeilAndTheSmileHaveAlpha) {
    const std::set<std::string> translucent = {"font", "bluefilter", "smile"};
    for (size_t i = 0; resources::kTextureList[i]; i += 2) {
        const std::string file = std::string(resources::kTextureList[i]).substr(std::strlen("brumvale/"));
        if (translucent.count(resources::kTextureList[i + 1])) continue;
        const Image image = load(file);
        int lowest = 255;
        for (size_t k = 3; k < image.rgba.size(); k += 4) lowest = std::min<int>(lowest, image.rgba[k]);
        EXPECT_EQ(lowest, 255) << file;
    }
}

// The particles pick glyph n = floor(value), value 0 to 30, in cell (n % 8, n / 8) of 64-pixel cells.
TEST(TextureContentTest, TheAtlasHasAGlyphInEveryCellTheParticlesPick) {
    const Image atlas = load("textures/font.png");
    ASSERT_EQ(atlas.width, 64u * texgen::kAtlasColumns);
    ASSERT_EQ(atlas.height, 64u * texgen::kAtlasRows);
    for (int n = 0; n <= 30; ++n) {
        const uint32_t left = (n % texgen::kAtlasColumns) * 64, top = (n / texgen::kAtlasColumns) * 64;
        int ink = 0, margin = 0;
        for (uint32_t y = 0; y < 64; ++y) {
            for (uint32_t x = 0; x < 64; ++x) {
                const uint8_t* p = pixel(atlas, left + x, top + y);
                const bool edge = x < 4 || y < 4 || x >= 60 || y >= 60;
                (edge ? margin : ink) = std::max<int>(edge ? margin : ink, p[3]);
                EXPECT_TRUE(p[0] == p[3] && p[1] == p[3] && p[2] == p[3])
                    << "cell " << n;  // white, by coverage
            }
        }
        EXPECT_EQ(ink, 255) << "cell " << n;
        EXPECT_EQ(margin, 0) << "cell " << n;
    }
}

TEST(TextureContentTest, TheBlueVeilIsFaintAndBlue) {
    const Image veil = load("textures/bluefilter.png");
    for (size_t k = 0; k < veil.rgba.size(); k += 4) {
        ASSERT_GE(veil.rgba[k + 3], 0.12 * 255);
        ASSERT_LE(veil.rgba[k + 3], 0.35 * 255);
        ASSERT_GT(veil.rgba[k + 2], veil.rgba[k]);
    }
}

// Laid over the picture with source x (1 - source) + destination x source, white leaves it unchanged.
TEST(TextureContentTest, TheLogoAndThePortraitsStandOnWhite) {
    for (const char* file : {"textures/logoen.png", "textures/undress2.png", "textures/pellin.png",
                             "textures/orvel.png", "textures/tessary.png", "textures/of.png"}) {
        const Image image = load(file);
        ASSERT_EQ(image.width, 1024u) << file;
        ASSERT_EQ(image.height, 512u) << file;
        for (uint32_t x : {0u, 1023u})
            for (uint32_t y : {0u, 511u}) {
                const uint8_t* p = pixel(image, x, y);
                EXPECT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 255) << file << " corner " << x << "," << y;
            }
    }
}

TEST(TextureContentTest, TheSmileIsClearOutsideItsFace) {
    const Image smile = load("textures/smile.png");
    EXPECT_EQ(int(pixel(smile, 0, 0)[3]), 0);
    EXPECT_EQ(int(pixel(smile, smile.width - 1, smile.height - 1)[3]), 0);
    EXPECT_EQ(int(pixel(smile, smile.width / 2, smile.height / 4)[3]), 255);
}

// Slow 8-bit gradients band unless they are dithered: no long runs of one colour down the middle.
TEST(TextureContentTest, LargeGradientsAreDithered) {
    for (const char* file :
         {"textures/gradient.png", "textures/grad2.png", "textures/grad4.png", "textures/lightmap.png"}) {
        const Image image = load(file);
        int longest = 0, run = 0;
        for (uint32_t y = 1; y < image.height; ++y) {
            const bool same =
                std::equal(pixel(image, image.width / 2, y), pixel(image, image.width / 2, y) + 3,
                           pixel(image, image.width / 2, y - 1));
            run = same ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_LT(longest, 6) << file;
    }
}

}  // namespace
