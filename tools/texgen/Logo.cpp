// The logo painter.
#include "tools/texgen/Logo.h"

#include <cmath>

#include "tools/texgen/Palette.h"
#include "tools/texgen/PlacedText.h"
#include "tools/texgen/Ramp.h"
#include "tools/texgen/WideFrame.h"

namespace texgen {

using namespace palette;
using sdf::coverage;

Canvas paintLogo(const Font& font) {
    // Type is measured in screen units here: the fields are made with one field pixel per picture pixel
    // down, and stretched across by the picture's pixel aspect.
    const DistanceField word = font.text(U"brumvale", 190.0f, 16.0f, 24.0f);
    const DistanceField names =
        font.text(U"PELLIN \u00B7 ORVEL \u00B7 TESSARY \u00B7 OF \u00B7 UNDRESS", 24.0f, 6.0f, 3.0f);
    const float aspect = WideFrame::kPixelsPerUnitX / WideFrame::kPixelsPerUnitY;
    const float wordScale = 2.9f * WideFrame::kPixelsPerUnitX / (word.inkRight - word.inkLeft) / aspect;
    const PlacedText logo{&word, 512.0f, 205.0f, wordScale * aspect, wordScale};
    const PlacedText crew{&names, 512.0f, 372.0f, aspect, 1.0f};
    const float top = 205.0f - logo.inkHeight() / 2, bottom = 205.0f + logo.inkHeight() / 2;
    const Ramp fill{{0.25f, kGold}, {0.55f, kOrange}, {0.85f, kMagenta}, {1.0f, hex(0xB01870)}};
    const int depth = 14;
    auto paintWord = [&](float px, float py) {
        Color c = kPaper;
        // The extrusion: the letters repeated down and to the right, nearest copy darkest.
        for (int k = depth; k >= 1; --k) {
            const float d = logo.distance(px - k * 1.1f * aspect, py - k * 1.1f);
            c = over(c, mix(kViolet, kPlum, float(k) / depth), coverage(d, 1.0f));
        }
        const float d = logo.distance(px, py);
        c = over(c, kNight, coverage(d - 5.0f, 1.0f));
        // The fill, with slits across its lower half that widen towards the baseline.
        const float t = (py - top) / (bottom - top);
        Color letter = fill.smooth(t, 0.08f);
        if (t > 0.5f) {
            const float band = (t - 0.5f) * 9.0f;
            const float slit = (std::fabs(band - std::floor(band) - 0.5f) - 0.06f - 0.3f * (t - 0.5f)) *
                               (bottom - top) / 9.0f;
            letter = over(letter, kNight, coverage(-slit, 1.0f));
        }
        return over(c, letter, coverage(d, 1.0f));
    };

    // The word, its outline and its extrusion lie within this box; outside it only the rule and the
    // names are drawn.
    const float reach = depth * 1.1f * aspect + 8.0f;
    const float wordLeft = 512.0f - logo.inkWidth() / 2 - 8.0f,
                wordRight = 512.0f + logo.inkWidth() / 2 + reach;
    const float wordTop = top - 8.0f, wordBottom = bottom + reach;

    Canvas canvas(WideFrame::kWidth, WideFrame::kHeight, kPaper);
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            Color c = kPaper;
            if (px >= wordLeft && px <= wordRight && py >= wordTop && py <= wordBottom) c = paintWord(px, py);
            // A rule under the word and the crew's names under the rule.
            const float rule = std::fabs(py - 336.0f) - 2.0f;
            const float ruleEnds = std::fabs(px - 512.0f) - logo.inkWidth() / 2;
            c = over(c, kNight, coverage(std::max(rule, ruleEnds), 1.0f));
            c = over(c, kViolet, coverage(crew.distance(px, py), 1.0f));
            canvas.at(x, y) = c;
        }
    }
    return canvas;
}

}  // namespace texgen
