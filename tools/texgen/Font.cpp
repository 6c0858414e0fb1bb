// Glyph outlines from stb_truetype, flattened into segments and measured exactly, pixel by pixel.
#include "tools/texgen/Font.h"

#include <algorithm>
#include <cmath>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#include "platform/file/InputFile.h"

namespace texgen {

// The bytes are kept alongside the parsed info because stb_truetype reads the glyph data from that
// buffer, not from a copy; `loaded` stays false until `load` succeeds, and `hasGlyph` and `text`
// check it first.
struct Font::State {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    bool loaded = false;
};

namespace {

struct Point {
    float x, y;
};
// The order from `a` to `b` keeps the outline's direction, which the winding count in
// signedDistance depends on.
struct Segment {
    Point a, b;
};

// The glyph's outline in pixels (y down) with its pen at `pen` on the baseline; curves become lines.
std::vector<Segment> outline(const stbtt_fontinfo& info, char32_t codepoint, float scale, Point pen) {
    std::vector<Segment> segments;
    stbtt_vertex* vertices = nullptr;
    int count = stbtt_GetCodepointShape(&info, int(codepoint), &vertices);
    // Font units have y up, so y is subtracted to give picture pixels with y down.
    auto at = [&](float x, float y) { return Point{pen.x + x * scale, pen.y - y * scale}; };
    Point last{0, 0};
    for (int i = 0; i < count; ++i) {
        const stbtt_vertex& v = vertices[i];
        const Point to = at(v.x, v.y);
        // A move vertex adds no segment; it only sets `last` at the end of the loop, which starts
        // a new contour.
        if (v.type == STBTT_vline) {
            segments.push_back({last, to});
        } else if (v.type == STBTT_vcurve || v.type == STBTT_vcubic) {
            const Point c1 = at(v.cx, v.cy), c2 = at(v.cx1, v.cy1);
            // Enough pieces that a piece strays from the curve by a tenth of a pixel at most.
            auto span = [](Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); };
            // The length of the control polygon is never shorter than the curve, so it bounds how
            // long the curve can be.
            const float reach = v.type == STBTT_vcurve ? span(last, c1) + span(c1, to)
                                                       : span(last, c1) + span(c1, c2) + span(c2, to);
            // For example, a reach of 24 pixels gives sqrt(36) = 6 pieces; the clamp keeps it
            // between 1 and 24.
            const int steps = std::clamp(int(std::ceil(std::sqrt(reach * 1.5f))), 1, 24);
            Point previous = last;
            for (int s = 1; s <= steps; ++s) {
                const float t = float(s) / steps, u = 1.0f - t;
                Point p;
                if (v.type == STBTT_vcurve) {
                    p = {u * u * last.x + 2 * u * t * c1.x + t * t * to.x,
                         u * u * last.y + 2 * u * t * c1.y + t * t * to.y};
                } else {
                    p = {u * u * u * last.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * to.x,
                         u * u * u * last.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * to.y};
                }
                segments.push_back({previous, p});
                previous = p;
            }
        }
        last = to;
    }
    // The vertex array is allocated by stb_truetype, so it is freed here once the segments have
    // been built.
    stbtt_FreeShape(&info, vertices);
    return segments;
}

// Signed distance from p to a closed outline: the nearest segment, negative where the winding is
// non-zero.
float signedDistance(const std::vector<Segment>& segments, Point p) {
    // `nearest` holds a squared distance, so the square root is taken only once, after the loop.
    float nearest = 1e30f;
    int winding = 0;
    for (const Segment& s : segments) {
        const float dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
        const float length2 = dx * dx + dy * dy;
        // A segment of zero length measures from its point `a`.
        float t = length2 > 0 ? ((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / length2 : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        const float ex = s.a.x + dx * t - p.x, ey = s.a.y + dy * t - p.y;
        nearest = std::min(nearest, ex * ex + ey * ey);
        // A crossing counts only when p.y lies strictly above one end and not above the other, so
        // a vertex shared by two segments is counted once, and dy cannot be zero inside.
        if ((s.a.y > p.y) != (s.b.y > p.y)) {
            const float crossX = s.a.x + (p.y - s.a.y) / dy * dx;
            // The ray runs to the right of p, and each crossing adds or subtracts one by the
            // segment's direction.
            if (p.x < crossX) winding += s.b.y > s.a.y ? 1 : -1;
        }
    }
    const float d = std::sqrt(nearest);
    return winding != 0 ? -d : d;
}

}  // namespace

float DistanceField::sample(float x, float y) const {
    // Pixel centres sit at half-pixel positions.
    x -= 0.5f;
    y -= 0.5f;
    // Past the outermost pixel centres there is nothing to blend, so the field reads as `far`.
    if (x < 0 || y < 0 || x > width - 1 || y > height - 1) return far;
    // x0 is held at width - 2 at most so that x1 stays in range; with width 10 and x = 9, x0 = 8
    // and tx = 1, which gives pixel 9 exactly.
    const int x0 = std::min(int(x), std::max(width - 2, 0)), y0 = std::min(int(y), std::max(height - 2, 0));
    const int x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
    const float tx = x - x0, ty = y - y0;
    auto d = [&](int i, int j) { return distance[size_t(j) * width + i]; };
    const float top = d(x0, y0) + (d(x1, y0) - d(x0, y0)) * tx;
    const float bottom = d(x0, y1) + (d(x1, y1) - d(x0, y1)) * tx;
    return top + (bottom - top) * ty;
}

// State is always allocated, so the other methods use `state_` without a check.
Font::Font() : state_(std::make_unique<State>()) {}
Font::~Font() = default;

bool Font::load(const std::string& path, std::string* error) {
    platform::file::InputResult input =
        platform::file::readInput(path, platform::file::kFontFile, &state_->bytes);
    if (!input.ok()) {
        state_->loaded = false;
        if (error) *error = input.error;
        return false;
    }
    // The offset of the first font in the file, or -1 when there are no bytes or they are not a
    // font.
    const int offset = state_->bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(state_->bytes.data(), 0);
    state_->loaded = offset >= 0 && stbtt_InitFont(&state_->info, state_->bytes.data(), offset) != 0;
    if (!state_->loaded && error)
        *error = path + (state_->bytes.empty() ? ": cannot read the font file" : ": not a TrueType font");
    return state_->loaded;
}

bool Font::hasGlyph(char32_t codepoint) const {
    // Glyph index 0 is the font's missing glyph, so it counts as absent.
    return state_->loaded && stbtt_FindGlyphIndex(&state_->info, int(codepoint)) != 0;
}

DistanceField Font::text(const std::u32string& line, float pixelHeight, float spacing, float padding) const {
    DistanceField field;
    field.far = padding;
    // With no font the field is 0 by 0, and `sample` then returns `far` everywhere.
    if (!state_->loaded) return field;
    const stbtt_fontinfo& info = state_->info;
    // This scale maps the font's ascent-to-descent height to `pixelHeight`.
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);

    // Lay the glyphs out from a pen at (0, 0), then move everything into a field that holds them.
    struct Placed {
        std::vector<Segment> segments;
        float left, top, right, bottom;
    };
    std::vector<Placed> glyphs;
    float pen = 0.0f;
    for (size_t i = 0; i < line.size(); ++i) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, int(line[i]), &advance, &bearing);
        Placed glyph{outline(info, line[i], scale, {pen, 0.0f}), 1e30f, 1e30f, -1e30f, -1e30f};
        for (const Segment& s : glyph.segments) {
            for (const Point& p : {s.a, s.b}) {
                glyph.left = std::min(glyph.left, p.x), glyph.right = std::max(glyph.right, p.x);
                glyph.top = std::min(glyph.top, p.y), glyph.bottom = std::max(glyph.bottom, p.y);
            }
        }
        // Glyphs with no outline, such as a space, add no box but still move the pen.
        if (!glyph.segments.empty()) glyphs.push_back(std::move(glyph));
        pen += advance * scale + spacing;
        if (i + 1 < line.size())
            pen += stbtt_GetCodepointKernAdvance(&info, int(line[i]), int(line[i + 1])) * scale;
    }
    // This takes back the spacing added after the last glyph.
    pen -= spacing;
    // The field's top-left corner in layout coordinates: one padding to the left of the pen's
    // start and one above the ascent. For example, an ascent of 150 pixels with 24 of padding puts
    // the baseline at y = 174.
    const float left = -padding, top = -ascent * scale - padding;
    field.width = int(std::ceil(pen + 2 * padding));
    // stb_truetype gives descent as a negative number, so ascent - descent is the full height.
    field.height = int(std::ceil((ascent - descent) * scale + 2 * padding));
    field.originX = -left;
    field.baselineY = -top;
    // Every pixel starts at `padding`, the same value as `far`, so pixels that are never measured
    // read as far.
    field.distance.assign(size_t(field.width) * field.height, padding);
    field.inkLeft = field.inkTop = 1e30f;
    field.inkRight = field.inkBottom = -1e30f;
    for (Placed& glyph : glyphs) {
        for (Segment& s : glyph.segments) {
            s.a = {s.a.x - left, s.a.y - top};
            s.b = {s.b.x - left, s.b.y - top};
        }
        const float gl = glyph.left - left, gr = glyph.right - left, gt = glyph.top - top,
                    gb = glyph.bottom - top;
        field.inkLeft = std::min(field.inkLeft, gl), field.inkRight = std::max(field.inkRight, gr);
        field.inkTop = std::min(field.inkTop, gt), field.inkBottom = std::max(field.inkBottom, gb);
        // Only pixels within `padding` of the glyph's box are measured; any pixel outside that box
        // is at least `padding` away, the value it already holds.
        const int x0 = std::max(0, int(gl - padding)), x1 = std::min(field.width, int(gr + padding) + 1);
        const int y0 = std::max(0, int(gt - padding)), y1 = std::min(field.height, int(gb + padding) + 1);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                float& d = field.distance[size_t(y) * field.width + x];
                // Taking the minimum over glyphs joins glyphs that overlap, and clamping to
                // `padding` caps the distance at `far`.
                d = std::min(d, std::min(padding, signedDistance(glyph.segments, {x + 0.5f, y + 0.5f})));
            }
        }
    }
    return field;
}

}  // namespace texgen
