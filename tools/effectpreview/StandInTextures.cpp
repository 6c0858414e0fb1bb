// Stand-in pictures: gradients and shapes computed per pixel, text rasterised from a Debian font when
// one is installed (plain bars otherwise).
#include "tools/effectpreview/StandInTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include "tools/effectpreview/Lettering.h"

namespace effectpreview {

using platform::image::Image;

namespace {

struct Colour {
    float r, g, b, a;
};

// Clamping t keeps the mixed colour between the two inputs even when callers pass values outside
// 0..1.
Colour mixColour(const Colour& x, const Colour& y, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// Unpacks a 0xRRGGBB value into channels in 0..1, with alpha given separately.
Colour hex(unsigned rgb, float a = 1.0f) {
    return {float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f, float(rgb & 255) / 255.0f,
            a};
}

// Piecewise-linear ramp through colours spaced evenly over 0..1.
Colour ramp(const std::vector<Colour>& stops, float t) {
    // Needs at least two stops. t is scaled to the number of gaps, and the index is capped so t =
    // 1 lands at the end of the last gap. For example, 4 stops with t = 0.5 gives 1.5, which mixes
    // stops 1 and 2 half and half.
    t = std::clamp(t, 0.0f, 1.0f) * float(stops.size() - 1);
    size_t i = std::min(size_t(t), stops.size() - 2);
    return mixColour(stops[i], stops[i + 1], t - float(i));
}

// `at` is sampled at pixel centres, so x and y stay inside (0, 1) and y = 0 is the top row. Each
// channel is clamped and rounded to 0..255 in r, g, b, a order, read through the struct's field
// order.
Image paint(uint32_t width, uint32_t height, const std::function<Colour(float x, float y)>& at) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            Colour c = at((float(x) + 0.5f) / float(width), (float(y) + 0.5f) / float(height));
            uint8_t* p = &image.rgba[(size_t(y) * width + x) * 4];
            for (int k = 0; k < 4; ++k)
                p[k] = uint8_t(std::lround(std::clamp((&c.r)[k], 0.0f, 1.0f) * 255.0f));
        }
    }
    return image;
}

// Nearest-pixel lookup; coordinates outside 0..1 read the edge pixel.
float sampleMask(const std::vector<float>& mask, uint32_t width, uint32_t height, float x, float y) {
    int px = std::clamp(int(x * float(width)), 0, int(width) - 1);
    int py = std::clamp(int(y * float(height)), 0, int(height) - 1);
    return mask[size_t(py) * width + px];
}

// The most of a mask within `radius` pixels: a fat outline.
std::vector<float> dilate(const std::vector<float>& mask, uint32_t width, uint32_t height, int radius) {
    std::vector<float> out(mask.size(), 0.0f);
    for (int y = 0; y < int(height); ++y) {
        for (int x = 0; x < int(width); ++x) {
            float m = 0.0f;
            for (int dy = -radius; dy <= radius; ++dy) {
                for (int dx = -radius; dx <= radius; ++dx) {
                    if (dx * dx + dy * dy > radius * radius) continue;
                    int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= int(width) || sy >= int(height)) continue;
                    m = std::max(m, mask[size_t(sy) * width + sx]);
                }
            }
            out[size_t(y) * width + x] = m;
        }
    }
    return out;
}

const Colour kNight0 = hex(0x120a2a), kNight1 = hex(0x3a1457), kMagenta = hex(0xe0207a),
             kOrange = hex(0xff7a1a), kGold = hex(0xffe8a0), kCyan = hex(0x08bcf7), kTeal = hex(0x1f8a99);

// Any name without a branch, including "pellin" and "undress", falls through to the portrait.
Image standIn(const std::string& name) {
    if (name == "grad2") {
        return paint(256, 256, [](float x, float y) {
            return ramp({kNight0, kNight1, hex(0x6a1f7a), kTeal}, y * 0.85f + 0.15f * x * y);
        });
    }
    if (name == "grad4") {
        return paint(256, 256, [](float x, float y) {
            return ramp({kNight1, kMagenta, kOrange, kGold}, y * 0.9f + 0.1f * x);
        });
    }
    if (name == "bluefilter") {
        return paint(256, 256, [](float x, float y) {
            // The tint is constant while alpha grows with squared distance from the centre: 0.10
            // in the middle and about 0.36 at a corner.
            float edge = std::hypot(x - 0.5f, (y - 0.5f) * 0.8f) * 1.6f;
            return Colour{0.30f, 0.52f, 1.0f, 0.10f + 0.25f * edge * edge};
        });
    }
    if (name == "lightmap") {
        return paint(256, 256, [](float x, float y) {
            float d = std::hypot(x - 0.5f, y - 0.5f) * 2.0f;
            // The nine-fold angular wave scales the distance by 0.92 to 1.0, which bends the
            // ramp's bands into rays.
            float rays = 0.5f + 0.5f * std::cos(std::atan2(y - 0.5f, x - 0.5f) * 9.0f);
            return ramp({kGold, kOrange, kMagenta, kNight1, kNight0}, d * (0.92f + 0.08f * rays));
        });
    }
    if (name == "base3" || name == "base4") {
        bool warm = name == "base3";
        return paint(256, 256, [warm](float x, float y) {
            float border = std::min(std::min(x, 1 - x), std::min(y, 1 - y));
            float frame = border < 0.06f ? 1.0f : 0.0f;
            // The "base3" stripes run diagonally four times across the face, while the "base4"
            // stripes run vertically sixteen times.
            float stripes = std::fmod((warm ? x + y : x * 4.0f) * 4.0f, 1.0f) < 0.5f ? 1.0f : 0.0f;
            Colour face = warm ? mixColour(kMagenta, kOrange, stripes) : mixColour(kTeal, kCyan, stripes);
            if (!warm && std::fmod(y * 8.0f, 1.0f) < 0.12f) face = kGold;
            // A frame of 6% of the picture on every side is replaced by the darkest colour.
            return mixColour(face, kNight0, frame);
        });
    }
    if (name == "font") {
        // 8 x 4 cells of 64 pixels, top row first: capitals, then digits.
        const std::string glyphs = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
        const uint32_t cell = 64;
        std::vector<std::vector<float>> masks;
        for (char ch : glyphs) masks.push_back(textMask(std::string(1, ch), cell, cell, 52.0f));
        return paint(8 * cell, 4 * cell, [&](float x, float y) {
            // The min keeps the cell index inside the 8 x 4 atlas.
            int cx = std::min(int(x * 8.0f), 7), cy = std::min(int(y * 4.0f), 3);
            // The cell's local coordinates run from 0 to 1 within each 64-pixel cell.
            float m = sampleMask(masks[size_t(cy * 8 + cx)], cell, cell, x * 8.0f - float(cx),
                                 y * 4.0f - float(cy));
            return Colour{1, 1, 1, m};
        });
    }
    if (name == "logo") {
        const uint32_t w = 1024, h = 512;
        std::vector<float> text = textMask("brumvale", w, h, 210.0f);
        // The letters fill colour, and the alpha comes from the mask widened by 10 pixels, so a
        // dark rim surrounds each letter.
        std::vector<float> rim = dilate(text, w, h, 10);
        return paint(w, h, [&](float x, float y) {
            float t = sampleMask(text, w, h, x, y), r = sampleMask(rim, w, h, x, y);
            // The gradient spans y = 0.3 to 0.7 and clamps outside that band.
            Colour fill = ramp({kGold, kOrange, kMagenta}, (y - 0.3f) / 0.4f);
            Colour c = mixColour(kNight0, fill, t);
            c.a = r;
            return c;
        });
    }
    // A poster portrait: a head, hair, eyes with glasses and a mouth in two tones on a coloured ground.
    return paint(512, 512, [](float x, float y) {
        auto ellipse = [](float x, float y, float cx, float cy, float rx, float ry) {
            return std::hypot((x - cx) / rx, (y - cy) / ry);
        };
        Colour ground = ramp({kTeal, kNight1}, y);
        float head = ellipse(x, y, 0.5f, 0.52f, 0.22f, 0.3f);
        float hair = ellipse(x, y, 0.5f, 0.36f, 0.27f, 0.2f);
        float eyeL = ellipse(x, y, 0.41f, 0.5f, 0.05f, 0.035f),
              eyeR = ellipse(x, y, 0.59f, 0.5f, 0.05f, 0.035f);
        float mouth = ellipse(x, y, 0.5f, 0.67f, 0.09f, 0.03f);
        Colour c = ground;
        // Later tests overwrite earlier ones, so their order sets the layering: ground, hair,
        // head, glasses, eyes, mouth, then the bottom band.
        if (hair < 1.0f && y < 0.42f) c = kMagenta;
        if (head < 1.0f && !(hair < 1.0f && y < 0.36f)) c = kGold;
        // The band where the ellipse measure lies within 0.25 of 1 draws the glasses' rims.
        if (std::fabs(eyeL - 1.0f) < 0.25f || std::fabs(eyeR - 1.0f) < 0.25f) c = kNight0;
        if (eyeL < 0.5f || eyeR < 0.5f) c = kNight0;
        if (mouth < 1.0f) c = kMagenta;
        if (y > 0.84f) c = kOrange;
        return c;
    });
}

const std::map<std::string, std::string> kFiles = {
    {"font", "brumvale/textures/font.png"},     {"lightmap", "brumvale/textures/lightmap.png"},
    {"grad2", "brumvale/textures/grad2.png"},   {"grad4", "brumvale/textures/grad4.png"},
    {"base3", "brumvale/meshes/base3.png"},     {"base4", "brumvale/meshes/base4.png"},
    {"logo", "brumvale/textures/logoen.png"},   {"bluefilter", "brumvale/textures/bluefilter.png"},
    {"pellin", "brumvale/textures/pellin.png"}, {"undress", "brumvale/textures/undress2.png"},
};

}  // namespace

// `fromFile` must be non-null. Names with no file entry, and files that fail to load, fall back to
// standIn with `fromFile` false.
Image pictureNamed(const std::string& dataFolder, const std::string& name, bool* fromFile) {
    Image image;
    auto file = kFiles.find(name);
    if (file != kFiles.end()) {
        std::string path = dataFolder + "/" + file->second;
        if (platform::device::succeeded(platform::image::loadImage(path.c_str(), &image))) {
            *fromFile = true;
            return image;
        }
    }
    *fromFile = false;
    return standIn(name);
}

}  // namespace effectpreview
