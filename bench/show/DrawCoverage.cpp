// Pricing the frame's drawing at the machine's limit.
#include "bench/show/DrawCoverage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

using namespace platform::device;

namespace {

// A homogeneous clip-space position; after the screen mapping in coveredPixels, x and y hold
// pixels, z is 0 and w is 1.
struct Point {
    double x, y, z, w;
};

// Keeps the part of a polygon where `inside` holds, cutting edges where `at` gives the crossing.
template <class Inside, class Cross>
std::vector<Point> clipPolygon(const std::vector<Point>& polygon, Inside inside, Cross cross) {
    std::vector<Point> out;
    // One clipping pass over each edge a→b, wrapping from the last point to the first: a is kept
    // when inside, and a crossing point is added whenever the edge changes side. An empty polygon
    // gives an empty result.
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % polygon.size()];
        const bool ina = inside(a), inb = inside(b);
        if (ina) out.push_back(a);
        if (ina != inb) out.push_back(cross(a, b));
    }
    return out;
}

// Moves all four components together, so t = 0.25 gives the point a quarter of the way from a to
// b.
Point lerp(const Point& a, const Point& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

}  // namespace

void DrawCoverage::setLimits(const LimitPasses& perScreen, uint32_t gridTriangles, uint32_t width,
                             uint32_t height) {
    perScreen_ = perScreen;
    // The grid pass minus the plain textured pass, spread over its triangles, prices a triangle:
    // grid 1.20 ms and textured 0.24 ms over 9600 triangles gives 0.0001 ms each. It is clamped at
    // zero, and the max(1u) keeps a count of zero from dividing by zero.
    perTriangle_ = std::max(0.0, perScreen.gridPass - perScreen.texturedPass) / std::max(1u, gridTriangles);
    // The target starts as the screen until renderTarget names another surface.
    width_ = targetWidth_ = width;
    height_ = targetHeight_ = height;
}

void DrawCoverage::renderTarget(Surface* surface) {
    // A null surface keeps the last target's size.
    if (!surface) return;
    targetWidth_ = surface->width();
    targetHeight_ = surface->height();
}

void DrawCoverage::program(Program* program) {
    program_ = program;
    // Binding a program clears the textured flag, so only a texture bound after it marks its draws
    // as textured.
    textured_ = false;
}

void DrawCoverage::matrix(Program* program, const char* uniform, const float* rowMajor16) {
    if (!uniform || !rowMajor16) return;
    if (std::strcmp(uniform, "matWorldViewProjection") != 0 && std::strcmp(uniform, "matProjection") != 0)
        return;
    // Kept per program, so a later draw with that program uses the last matrix set on it.
    std::array<float, 16>& m = matrices_[program];
    std::memcpy(m.data(), rowMajor16, sizeof(float) * 16);
    // Row vectors: the matrix's last column gives w; without x, y and z in it the projection is orthographic.
    inputs_[program].orthographic =
        std::fabs(rowMajor16[3]) + std::fabs(rowMajor16[7]) + std::fabs(rowMajor16[11]) < 1e-6f;
}

void DrawCoverage::floats(Program* program, const char* uniform, const float* values, uint32_t count) {
    if (!program || !uniform || !values) return;
    // These values are stored per program and passed to shaderWork when that program draws.
    if (std::strcmp(uniform, "radius") == 0 && count >= 1) inputs_[program].radius = values[0];
    if (std::strcmp(uniform, "offset") == 0 && count >= 2)
        std::memcpy(inputs_[program].offset, values, sizeof(float) * 2);
    if (std::strcmp(uniform, "fade") == 0 && count >= 1) inputs_[program].fade = values[0];
}

void DrawCoverage::texture(uint32_t unit, Texture* texture) {
    if (!texture) return;
    // A texture on any unit marks the draw textured, but only unit 0's size reaches shaderWork.
    textured_ = true;
    if (unit != 0) return;
    textureWidth_ = texture->width();
    textureHeight_ = texture->height();
}

void DrawCoverage::renderState(RenderState state, uint32_t value) {
    if (state == RenderStateAlphaBlendEnable) blending_ = value != 0;
    if (state == RenderStateColorWriteEnable) colourWrites_ = value != 0;
    if (state == RenderStateCullMode) cullMode_ = value;
}

void DrawCoverage::stream(VertexBuffer* buffer, uint32_t offset, uint32_t stride) {
    vertices_ = buffer;
    offset_ = offset;
    stride_ = stride;
}

void DrawCoverage::indices(IndexBuffer* buffer) {
    indices_ = buffer;
}

void DrawCoverage::clear() {
    // Added to the current stage, scaled by screenShare of the target's pixel count.
    cost_[stage_] += perScreen_.clear * screenShare(double(targetWidth_) * targetHeight_);
}

void DrawCoverage::copy(Surface* destination) {
    if (destination)
        cost_[stage_] += perScreen_.copy * screenShare(double(destination->width()) * destination->height());
}

void DrawCoverage::draw(uint32_t startIndex, uint32_t triangles) {
    // The particles place their quads in the vertex stage: the benchmark prices them from their records.
    if (!program_ || std::string(program_->name()).find("particle.fx") != std::string::npos) return;
    auto m = matrices_.find(program_);
    if (m == matrices_.end()) return;
    uint32_t drawn = 0;
    const double pixels = coveredPixels(m->second.data(), startIndex, triangles, &drawn);
    // With colour writes off or no texture bound, the draw is priced as a flat fill. Otherwise
    // blending picks the blended pass, and its absence picks the plain textured pass.
    const double perScreen = !colourWrites_ ? perScreen_.flatFill
                             : !textured_   ? perScreen_.flatFill
                             : blending_    ? perScreen_.blendedPass
                                            : perScreen_.texturedPass;
    // What the shader does beyond a plain pass: its further reads (when it reads a picture at all) and
    // its arithmetic, at the prices of each.
    double work = 0.0;
    if (colourWrites_) {
        auto in = inputs_.find(program_);
        const ShaderWork w = shaderWork(program_->name(), in == inputs_.end() ? ShaderInputs{} : in->second,
                                        textureWidth_, textureHeight_);
        // One is taken from the filtered reads because the textured pass already includes one: a
        // shader with three bilinear reads adds two textureRead prices.
        if (textured_) work += (w.filtered - 1.0) * perScreen_.textureRead + w.texels * perScreen_.texelRead;
        // spreadArithmetic was measured as sixteen vec4 multiply-adds, which is 64 lanes, so the
        // lanes are counted in units of 64.
        work += w.lanes / 64.0 * perScreen_.spreadArithmetic + w.exponentials * perScreen_.exponential;
    }
    // The pass plus the shader's extra work, scaled by the covered pixels, plus the triangle price
    // for each triangle that survived culling and clipping.
    cost_[stage_] += (perScreen + work) * screenShare(pixels) + perTriangle_ * drawn;
}

double DrawCoverage::coveredPixels(const float* m, uint32_t startIndex, uint32_t triangles, uint32_t* drawn) {
    // Fewer than 12 bytes per vertex leaves no room for a three-float position. It returns 0 and
    // leaves drawn unchanged.
    if (!vertices_ || !indices_ || stride_ < 12) return 0.0;
    void* vertexData = nullptr;
    void* indexData = nullptr;
    if (failed(vertices_->lock(0, 0, &vertexData, LockReadOnly)) || !vertexData) return 0.0;
    // The vertex buffer is already locked here, so it is unlocked before returning.
    if (failed(indices_->lock(0, 0, &indexData, LockReadOnly)) || !indexData) {
        vertices_->unlock();
        return 0.0;
    }
    const auto* bytes = static_cast<const uint8_t*>(vertexData) + offset_;
    const bool wide = indices_->format() == FormatIndex32;
    // Counts only whole vertices after the stream offset; an index at or past this count drops its
    // triangle.
    const uint32_t vertexCount = (vertices_->length() - offset_) / stride_;
    const uint32_t indexCount = indices_->length() / (wide ? 4 : 2);
    auto index = [&](uint32_t i) {
        return wide ? static_cast<const uint32_t*>(indexData)[i] : static_cast<const uint16_t*>(indexData)[i];
    };
    const double W = targetWidth_, H = targetHeight_;
    double covered = 0.0;
    // Stops early when the index buffer runs out before the requested triangle count.
    for (uint32_t t = 0; t < triangles && startIndex + 3 * t + 2 < indexCount; ++t) {
        std::vector<Point> polygon;
        bool valid = true;
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t v = index(startIndex + 3 * t + k);
            if (v >= vertexCount) valid = false;
            if (!valid) break;
            float p[3];
            std::memcpy(p, bytes + size_t(v) * stride_, sizeof p);
            double c[4];
            // A row vector (x, y, z, 1) times the row-major matrix: each clip component j is
            // x·m[j] + y·m[4+j] + z·m[8+j] + m[12+j].
            for (int j = 0; j < 4; ++j) c[j] = p[0] * m[j] + p[1] * m[4 + j] + p[2] * m[8 + j] + m[12 + j];
            polygon.push_back({c[0], c[1], c[2], c[3]});
        }
        // A triangle with an out-of-range index is skipped without counting as drawn.
        if (!valid) continue;
        // In front of the near plane (depth runs 0..1, so z >= 0), then onto the screen, row 0 at the top.
        polygon = clipPolygon(
            polygon, [](const Point& p) { return p.z >= 0.0 && p.w > 1e-9; },
            [](const Point& a, const Point& b) { return lerp(a, b, a.z / (a.z - b.z)); });
        // A triangle entirely behind the near plane leaves fewer than three points.
        if (polygon.size() < 3) continue;
        // Divides by w and maps x from -1..1 to 0..W and y from 1..-1 to 0..H. With W = 1280, x/w
        // = 0 lands at 640.
        for (Point& p : polygon) {
            p = {(p.x / p.w + 1.0) * 0.5 * W, (1.0 - p.y / p.w) * 0.5 * H, 0.0, 1.0};
        }
        // A shoelace sum. Because y grows downward, its sign gives the winding as seen on screen.
        double signedArea = 0.0;
        for (size_t i = 0; i < polygon.size(); ++i) {
            const Point &a = polygon[i], &b = polygon[(i + 1) % polygon.size()];
            signedArea += a.x * b.y - b.x * a.y;
        }
        // Positive: clockwise on screen. Ccw culling drops the counter-clockwise ones, Cw the others.
        if ((cullMode_ == CullCcw && signedArea < 0) || (cullMode_ == CullCw && signedArea > 0)) continue;
        // Clips in turn to x ≥ 0, x ≤ W, y ≥ 0 and y ≤ H, and stops once the polygon collapses.
        const double edges[4] = {0.0, W, 0.0, H};
        for (int e = 0; e < 4 && polygon.size() >= 3; ++e) {
            const bool alongX = e < 2;
            const bool keepAbove = e % 2 == 0;
            const double edge = edges[e];
            polygon = clipPolygon(
                polygon,
                [=](const Point& p) {
                    return keepAbove ? (alongX ? p.x : p.y) >= edge : (alongX ? p.x : p.y) <= edge;
                },
                [=](const Point& a, const Point& b) {
                    const double av = alongX ? a.x : a.y, bv = alongX ? b.x : b.y;
                    return lerp(a, b, (edge - av) / (bv - av));
                });
        }
        if (polygon.size() < 3) continue;
        // Any remaining sliver counts as drawn, however small.
        ++*drawn;
        double area = 0.0;
        for (size_t i = 0; i < polygon.size(); ++i) {
            const Point &a = polygon[i], &b = polygon[(i + 1) % polygon.size()];
            area += a.x * b.y - b.x * a.y;
        }
        // Half the shoelace sum is the area in pixels. For (0,0), (10,0), (0,10) the sum is 100,
        // which gives 50 pixels.
        covered += std::abs(area) * 0.5;
    }
    // Both buffers are unlocked only after every triangle has been read.
    indices_->unlock();
    vertices_->unlock();
    return covered;
}

}  // namespace bench
