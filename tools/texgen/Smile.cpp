// The smile painter.
#include "tools/texgen/Smile.h"

#include "tools/texgen/Palette.h"
#include "tools/texgen/Ramp.h"
#include "tools/texgen/Sdf.h"

namespace texgen {

using namespace palette;
using namespace sdf;

// In u, v units one texel is 1/256.
Canvas paintSmile() {
    const float pixel = 1.0f / 256.0f;
    const Ramp face{{0.0f, kGold}, {0.7f, hex(0xFFC850)}, {1.0f, kOrange}};
    Canvas canvas(256, 256, kClear);
    canvas.forEach([&](float u, float v, Color& out) {
        const Vec2 p{u, v};
        const float disc = circle(p, {0.5f, 0.5f}, 0.44f);
        // The start is transparent, so everything outside the dark rim stays clear.
        Color c = withAlpha(kNight, 0.0f);
        // The disc grown by 0.025 gives the dark rim around the face.
        c = over(c, kNight, coverage(disc - 0.025f, pixel));
        // The face goes from gold at (0.38, 0.34) to orange 0.7 away, so the gold lies off-centre.
        c = over(c, face.at(length(p - Vec2{0.38f, 0.34f}) / 0.7f), coverage(disc, pixel));
        for (float side : {-1.0f, 1.0f}) {
            c = over(c, withAlpha(kMagenta, 0.45f),
                     coverage(ellipse(p, {0.5f + side * 0.27f, 0.6f}, {0.07f, 0.045f}), pixel));
            c = over(c, kNight, coverage(ellipse(p, {0.5f + side * 0.14f, 0.37f}, {0.045f, 0.075f}), pixel));
            c = over(c, kPaper, coverage(circle(p, {0.5f + side * 0.14f - 0.012f, 0.34f}, 0.014f), pixel));
        }
        // The grin: a wide crescent, the lower edge of a circle minus one set higher.
        const float grin = subtract(circle(p, {0.5f, 0.52f}, 0.25f), circle(p, {0.5f, 0.42f}, 0.29f));
        c = over(c, kNight, coverage(grin, pixel));
        // The tongue: the grin shrunk by 0.012, kept only inside a circle that reaches just above
        // the crescent's bottom edge.
        c = over(c, hex(0xE8506E),
                 coverage(intersect(grin + 0.012f, circle(p, {0.5f, 0.86f}, 0.12f)), pixel));
        out = c;
    });
    return canvas;
}

}  // namespace texgen
