// Text rasterised with stb_truetype from DejaVu Sans Bold, loaded once.
#include "tools/effectpreview/Lettering.h"

#include <algorithm>
#include <cstdio>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace effectpreview {

std::vector<float> textMask(const std::string& text, uint32_t width, uint32_t height, float pixelHeight) {
    // The font bytes are read byte by byte once per process and kept in this static buffer. If the
    // file cannot be opened, the buffer stays empty and each later call tries again.
    static std::vector<unsigned char> font;
    if (font.empty()) {
        if (FILE* f = std::fopen("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "rb")) {
            int c;
            while ((c = std::fgetc(f)) != EOF) font.push_back(static_cast<unsigned char>(c));
            std::fclose(f);
        }
    }
    // The mask starts all zero and is returned as it is when there is no font or stb cannot parse
    // it.
    std::vector<float> mask(size_t(width) * height, 0.0f);
    stbtt_fontinfo info;
    if (font.empty() || !stbtt_InitFont(&info, font.data(), 0)) return mask;
    float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // Every letter gets an extra gap of 6% of the pixel height, so text 40 pixels high has 2.4
    // pixels between letters.
    float spacing = pixelHeight * 0.06f;
    float total = 0.0f;
    // The first pass only measures. The total includes one gap after the last letter.
    for (char ch : text) {
        int advance, bearing;
        stbtt_GetCodepointHMetrics(&info, ch, &advance, &bearing);
        total += float(advance) * scale + spacing;
    }
    // Adding one gap back removes that trailing gap from the centring. For example, width 200 with
    // total 102.4 and spacing 2.4 gives penX = 50.
    float penX = (float(width) - total + spacing) / 2.0f;
    // Descent is negative, so (ascent + descent) * scale places the baseline so the span from
    // ascent to descent is centred vertically.
    float baseline = (float(height) + float(ascent + descent) * scale) / 2.0f;
    for (char ch : text) {
        int advance, bearing, w = 0, h = 0, x0 = 0, y0 = 0;
        stbtt_GetCodepointHMetrics(&info, ch, &advance, &bearing);
        unsigned char* bitmap = stbtt_GetCodepointBitmap(&info, scale, scale, ch, &w, &h, &x0, &y0);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int px = int(penX) + x0 + x, py = int(baseline) + y0 + y;
                if (px < 0 || py < 0 || px >= int(width) || py >= int(height)) continue;
                float& m = mask[size_t(py) * width + px];
                // Taking the maximum keeps the stronger coverage where neighbouring glyph boxes
                // overlap, instead of overwriting it.
                m = std::max(m, float(bitmap[y * w + x]) / 255.0f);
            }
        }
        stbtt_FreeBitmap(bitmap, nullptr);
        penX += float(advance) * scale + spacing;
    }
    return mask;
}

}  // namespace effectpreview
