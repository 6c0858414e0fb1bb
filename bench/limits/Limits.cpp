// The limit passes: full-screen quads in clip space, a particle field of fixed-size quads, each timed
// over many repeats with GPU timers (the read-back by the clock, as it waits on the CPU).
#include "bench/limits/Limits.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace bench {
namespace {

using namespace platform::device;

constexpr int kRepeats = 24;
// Passes drawn back to back between one pair of timestamps: the timer's own work (a timestamp in every
// tile, a flush each) and the wake-up of the rasteriser's threads are shared by them, as the passes of
// a frame share them.
constexpr int kBatch = 4;

// What every pass that reads the picture starts with, and the four-read groups of the branch passes.
#define SAMPLING_HEADER                                                                                 \
    "#version 450\n"                                                                                    \
    "uniform sampler2D tex0;\n"                                                                         \
    "in vec2 uv;\n"                                                                                     \
    "layout(location = 0) out vec4 outColor;\n"                                                         \
    "vec4 diagonals(vec2 t) {\n"                                                                        \
    "    return 0.25 * (texture(tex0, uv + vec2(-t.x, -t.y)) + texture(tex0, uv + vec2(t.x, -t.y)) +\n" \
    "                   texture(tex0, uv + vec2(-t.x, t.y)) + texture(tex0, uv + vec2(t.x, t.y)));\n"   \
    "}\n"                                                                                               \
    "vec4 crosses(vec2 t) {\n"                                                                          \
    "    return 0.25 * (texture(tex0, uv - vec2(0.0, t.y)) + texture(tex0, uv + vec2(0.0, t.y)) +\n"    \
    "                   texture(tex0, uv - vec2(t.x, 0.0)) + texture(tex0, uv + vec2(t.x, 0.0)));\n"    \
    "}\n"

const char* const kVertex = R"(#version 450
layout(location = 0) in vec3 inPosition;
layout(location = 2) in vec2 inTexCoord0;
out vec2 uv;
void main() {
    uv = inTexCoord0;
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
}
)";
const char* const kFlat = R"(#version 450
layout(location = 0) out vec4 outColor;
void main() { outColor = vec4(0.2, 0.4, 0.6, 1.0); }
)";
const char* const kTextured = SAMPLING_HEADER R"(void main() { outColor = texture(tex0, uv); }
)";
// The shader work the effects are made of, each drawn over the screen and priced as its difference
// from a plain pass. Every read is a neighbour's, so the texture cache serves them as it serves a blur.
const char* const kNineReads = SAMPLING_HEADER R"(void main() {
    vec2 texel = 1.0 / vec2(textureSize(tex0, 0));
    vec4 sum = vec4(0.0);
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) sum += texture(tex0, uv + vec2(i, j) * texel);
    outColor = sum / 9.0;
}
)";
// Whole texels: one, and nine neighbours.
const char* const kOneTexel = SAMPLING_HEADER R"(void main() {
    ivec2 size = textureSize(tex0, 0);
    outColor = texelFetch(tex0, clamp(ivec2(uv * vec2(size)), ivec2(0), size - 1), 0);
}
)";
const char* const kNineTexels = SAMPLING_HEADER R"(void main() {
    ivec2 size = textureSize(tex0, 0);
    ivec2 at = ivec2(uv * vec2(size));
    vec4 sum = vec4(0.0);
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) sum += texelFetch(tex0, clamp(at + ivec2(i, j), ivec2(0), size - 1), 0);
    outColor = sum / 9.0;
}
)";
// Nine reads, each placed by the texel the one before it read.
const char* const kNineDependentReads = SAMPLING_HEADER R"(void main() {
    vec2 texel = 1.0 / vec2(textureSize(tex0, 0));
    vec4 c = texture(tex0, uv);
    for (int i = 0; i < 8; ++i) c = texture(tex0, uv + (c.xy - 0.5) * 2.0 * texel);
    outColor = c;
}
)";
// 64 vec4 multiply-adds on values that differ from pixel to pixel (nothing to fold), then one read.
const char* const kArithmetic = SAMPLING_HEADER R"(void main() {
    const vec4 a = vec4(1.0001, 0.9999, 1.0002, 0.9998), b = vec4(0.001, 0.002, 0.003, 0.004);
    vec4 v = vec4(uv, uv.yx);
    // Written out: a loop this long would stay a loop, and pay its counter and mask on every turn.
#define MAD4 v = v * a + b; v = v * a + b; v = v * a + b; v = v * a + b;
#define MAD16 MAD4 MAD4 MAD4 MAD4
    MAD16 MAD16 MAD16 MAD16
    outColor = texture(tex0, uv) + v * 1e-6;
}
)";
// The same 64 multiply-adds as eight chains of eight that do not wait on each other, as most of a shader's
// arithmetic is (a colour's channels, the terms of a sum of lights).
const char* const kSpreadArithmetic = SAMPLING_HEADER R"(void main() {
    const vec4 a = vec4(1.0001, 0.9999, 1.0002, 0.9998), b = vec4(0.001, 0.002, 0.003, 0.004);
    vec4 v0 = vec4(uv, uv.yx), v1 = v0 + 0.1, v2 = v0 + 0.2, v3 = v0 + 0.3;
    vec4 v4 = v0 + 0.4, v5 = v0 + 0.5, v6 = v0 + 0.6, v7 = v0 + 0.7;
#define MAD8 v0 = v0 * a + b; v1 = v1 * a + b; v2 = v2 * a + b; v3 = v3 * a + b; \
             v4 = v4 * a + b; v5 = v5 * a + b; v6 = v6 * a + b; v7 = v7 * a + b;
    MAD8 MAD8 MAD8 MAD8 MAD8 MAD8 MAD8 MAD8
    outColor = texture(tex0, uv) + (v0 + v1 + v2 + v3 + v4 + v5 + v6 + v7) * 1e-6;
}
)";
// Sixteen exponentials of single values that differ from pixel to pixel, as a blur's weights are.
const char* const kExponentials = SAMPLING_HEADER R"(void main() {
    float x = uv.x - uv.y, sum = 0.0;
#define EXP4 sum += exp(x); sum += exp(x + 0.25); sum += exp(x - 0.25); sum += exp(x * 0.5); x += 0.01;
    EXP4 EXP4 EXP4 EXP4
    outColor = texture(tex0, uv) + sum * 1e-6;
}
)";
// Four reads on each side of a branch, and the same four reads alone.
const char* const kFourReads = SAMPLING_HEADER R"(void main() {
    vec2 texel = 1.0 / vec2(textureSize(tex0, 0));
    outColor = diagonals(texel);
}
)";
// `side` picks the branch: below 0.5 a checkerboard of pixels, so every block of pixels takes both
// sides; otherwise the whole draw the first side.
const char* const kBranch = SAMPLING_HEADER R"(
uniform float side = 0.0;
void main() {
    vec2 texel = 1.0 / vec2(textureSize(tex0, 0));
    bool first = side < 0.5 ? ((int(gl_FragCoord.x) + int(gl_FragCoord.y)) & 1) == 0 : side < 1.5;
    if (first) {
        outColor = diagonals(texel);
    } else {
        outColor = crosses(texel);
    }
}
)";
const char* const kGlyph =
    SAMPLING_HEADER R"(void main() { outColor = vec4(1.0, 0.9, 0.6, texture(tex0, uv).a); }
)";

struct Vertex {
    float x, y, z, u, v;
};

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class Harness {
  public:
    Harness(Device& device, uint32_t width, uint32_t height) : d_(device), width_(width), height_(height) {
        const VertexElement layout[] = {{0, 0, DeclTypeFloat3, DeclMethodDefault, DeclUsagePosition, 0},
                                        {0, 12, DeclTypeFloat2, DeclMethodDefault, DeclUsageTexCoord, 0},
                                        VertexElementEnd};
        d_.createVertexDeclaration(layout, declaration_.put());
        flat_ = program("limit flat", kFlat);
        textured_ = program("limit textured", kTextured);
        glyph_ = program("limit glyph", kGlyph);
        nineReads_ = program("limit nine reads", kNineReads);
        oneTexel_ = program("limit one texel", kOneTexel);
        nineTexels_ = program("limit nine texels", kNineTexels);
        dependentReads_ = program("limit dependent reads", kNineDependentReads);
        arithmetic_ = program("limit arithmetic", kArithmetic);
        spreadArithmetic_ = program("limit spread arithmetic", kSpreadArithmetic);
        exponentials_ = program("limit exponentials", kExponentials);
        fourReads_ = program("limit four reads", kFourReads);
        branch_ = program("limit branch", kBranch);
        d_.createGpuTimer(timer_.put());
        screenQuad_ = geometry({{-1, -1, 0, 0, 1}, {1, -1, 0, 1, 1}, {-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0}});

        // The target every pass draws into, with a depth-stencil surface of its size.
        d_.createTexture(width, height, 1, UsageRenderTarget, FormatX8R8G8B8, PoolDefault, target_.put());
        target_->getSurfaceLevel(0, targetSurface_.put());
        d_.createDepthStencilSurface(width, height, FormatD24S8, MultisampleNone, 0, true, depth_.put());
        // A picture of the screen's size, and an atlas like the glyph atlas (512 x 256, full mip chain).
        picture_ = noiseTexture(width, height, 1);
        atlas_ = noiseTexture(512, 256, 0);
    }

    Limits run() {
        Limits limits;
        limits.width = width_;
        limits.height = height_;
        LimitPasses& l = limits.gpu;
        LimitPasses& w = limits.work;
        bindTarget(targetSurface_.get());
        time(&l.flatFill, &w.flatFill, [&] { drawQuad(flat_.get(), nullptr, false); });
        time(&l.texturedPass, &w.texturedPass, [&] { drawQuad(textured_.get(), picture_.get(), false); });
        time(&l.blendedPass, &w.blendedPass, [&] { drawQuad(textured_.get(), picture_.get(), true); });
        Geometry grid = screenGrid(80, 60);
        time(&l.gridPass, &w.gridPass, [&] {
            setBlend(false);
            d_.setProgram(textured_.get());
            bindTexture(picture_.get(), false);
            draw(grid);
        });
        // Two colours in turn: the device skips a clear that repeats the last one.
        uint32_t clears = 0;
        time(&l.clear, &w.clear, [&] {
            d_.clear(ClearTarget | ClearZBuffer | ClearStencil, ++clears & 1 ? 0 : 0xFF102030, 1.0f, 0);
        });
        priceShaderWork(l, w);

        Ref<Surface> plain;
        d_.createRenderTarget(width_, height_, FormatX8R8G8B8, MultisampleNone, 0, false, plain.put());
        bindTarget(plain.get());
        drawQuad(flat_.get(), nullptr, false);
        time(&l.copy, &w.copy,
             [&] { d_.stretchRect(plain.get(), nullptr, targetSurface_.get(), nullptr, TextureFilterNone); });

        Ref<Surface> samples, sampleDepth;
        d_.createRenderTarget(width_, height_, FormatX8R8G8B8, Multisample4, 0, false, samples.put());
        d_.createDepthStencilSurface(width_, height_, FormatD24S8, Multisample4, 0, true, sampleDepth.put());
        d_.setRenderTarget(0, samples.get());
        d_.setDepthStencilSurface(sampleDepth.get());
        time(&l.multisampled, &w.multisampled, [&] {
            drawQuad(flat_.get(), nullptr, false);
            d_.stretchRect(samples.get(), nullptr, targetSurface_.get(), nullptr, TextureFilterNone);
        });

        bindTarget(targetSurface_.get());
        Geometry field = particleField(limits.particleSide);
        time(&l.particles, &w.particles, [&] {
            setBlend(true);
            d_.setProgram(glyph_.get());
            bindTexture(atlas_.get(), true);
            draw(field);
        });

        Ref<Surface> backBuffer;
        d_.getRenderTarget(0, backBuffer.put());
        Pixels pixels;
        // The frame is finished before the clock starts: only the copy into memory is timed.
        std::vector<double> waits, works;
        for (int i = 0; i < kRepeats; ++i) {
            d_.clear(ClearTarget, 0xFF996633, 1.0f, 0);
            d_.present();
            d_.readPixels(nullptr, &pixels);
            auto start = std::chrono::steady_clock::now();
            const double cpu = processCpuMs();
            d_.readPixels(nullptr, &pixels);
            works.push_back(processCpuMs() - cpu);
            waits.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        l.readBack = median(waits);
        w.readBack = median(works);
        return limits;
    }

  private:
    struct Cost {
        double gpu = 0, work = 0;
    };

    // What each kind of shader work adds to the plain textured pass (measured before this).
    void priceShaderWork(LimitPasses& l, LimitPasses& w) {
        auto pass = [&](Program* p) {
            Cost c;
            time(&c.gpu, &c.work, [&] { drawQuad(p, picture_.get(), false); });
            return c;
        };
        const Cost plain{l.texturedPass, w.texturedPass};
        auto price = [&](Cost more, Cost base, double units, double LimitPasses::*field) {
            l.*field = std::max(0.0, more.gpu - base.gpu) / units;
            w.*field = std::max(0.0, more.work - base.work) / units;
        };
        price(pass(nineReads_.get()), plain, 8, &LimitPasses::textureRead);
        price(pass(nineTexels_.get()), pass(oneTexel_.get()), 8, &LimitPasses::texelRead);
        price(pass(dependentReads_.get()), plain, 8, &LimitPasses::dependentRead);
        price(pass(arithmetic_.get()), plain, 4, &LimitPasses::arithmetic);
        price(pass(spreadArithmetic_.get()), plain, 4, &LimitPasses::spreadArithmetic);
        price(pass(exponentials_.get()), plain, 16, &LimitPasses::exponential);
        const Cost fourReads = pass(fourReads_.get());
        const float bothWays = 0.0f, oneWay = 1.0f;
        d_.setProgramFloats(branch_.get(), "side", &bothWays, 1);
        price(pass(branch_.get()), fourReads, 1, &LimitPasses::branchBothWays);
        d_.setProgramFloats(branch_.get(), "side", &oneWay, 1);
        price(pass(branch_.get()), fourReads, 1, &LimitPasses::branchOneWay);
    }

    struct Geometry {
        Ref<VertexBuffer> vertices;
        Ref<IndexBuffer> indices;
        uint32_t vertexCount = 0, triangles = 0;
    };

    Ref<Program> program(const char* name, const char* fragment) {
        Ref<Program> p;
        std::string errors;
        d_.createProgram({name, kVertex, fragment}, p.put(), &errors);
        // A pass without its program would be skipped, and price its work at nothing.
        if (!p) std::fprintf(stderr, "limits: %s does not compile:\n%s\n", name, errors.c_str());
        if (p) d_.setProgramSampler(p.get(), "tex0", 0);
        return p;
    }

    Geometry geometry(const std::vector<Vertex>& quads) {
        Geometry g;
        g.vertexCount = uint32_t(quads.size());
        g.triangles = g.vertexCount / 2;
        std::vector<uint16_t> indices;
        for (uint32_t q = 0; q < g.vertexCount / 4; ++q) {
            uint16_t b = uint16_t(4 * q);
            for (uint16_t i :
                 {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3)})
                indices.push_back(i);
        }
        d_.createVertexBuffer(uint32_t(quads.size() * sizeof(Vertex)), UsageWriteOnly, 0, PoolDefault,
                              g.vertices.put());
        d_.createIndexBuffer(uint32_t(indices.size() * 2), UsageWriteOnly, FormatIndex16, PoolManaged,
                             g.indices.put());
        void* data = nullptr;
        if (g.vertices && g.vertices->lock(0, 0, &data, 0) >= 0) {
            std::memcpy(data, quads.data(), quads.size() * sizeof(Vertex));
            g.vertices->unlock();
        }
        if (g.indices && g.indices->lock(0, 0, &data, 0) >= 0) {
            std::memcpy(data, indices.data(), indices.size() * 2);
            g.indices->unlock();
        }
        return g;
    }

    // The screen as a grid of columns x rows cells, two triangles each, the picture spread over it.
    Geometry screenGrid(int columns, int rows) {
        std::vector<Vertex> quads;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const float x0 = -1.0f + 2.0f * c / columns, x1 = -1.0f + 2.0f * (c + 1) / columns;
                const float y0 = -1.0f + 2.0f * r / rows, y1 = -1.0f + 2.0f * (r + 1) / rows;
                const float u0 = float(c) / columns, u1 = float(c + 1) / columns;
                const float v0 = 1.0f - float(r) / rows, v1 = 1.0f - float(r + 1) / rows;
                quads.push_back({x0, y0, 0, u0, v0});
                quads.push_back({x1, y0, 0, u1, v0});
                quads.push_back({x0, y1, 0, u0, v1});
                quads.push_back({x1, y1, 0, u1, v1});
            }
        return geometry(quads);
    }

    // 4,000 squares of `side` pixels spread evenly (by a fixed hash) over the screen.
    Geometry particleField(uint32_t side) {
        std::vector<Vertex> quads;
        const float w = 2.0f * float(side) / float(width_), h = 2.0f * float(side) / float(height_);
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        for (int i = 0; i < 4000; ++i) {
            float x = -1.0f + next() * (2.0f - w), y = -1.0f + next() * (2.0f - h);
            // A glyph cell of the 8 x 4 atlas.
            float u = float(i % 8) / 8.0f, v = float((i / 8) % 4) / 4.0f;
            quads.push_back({x, y, 0, u, v + 0.25f});
            quads.push_back({x + w, y, 0, u + 0.125f, v + 0.25f});
            quads.push_back({x, y + h, 0, u, v});
            quads.push_back({x + w, y + h, 0, u + 0.125f, v});
        }
        return geometry(quads);
    }

    Ref<Texture> noiseTexture(uint32_t width, uint32_t height, uint32_t levels) {
        std::vector<uint8_t> bgra(size_t(width) * height * 4);
        uint32_t seed = 99;
        for (uint8_t& byte : bgra) {
            seed = seed * 1103515245u + 12345u;
            byte = uint8_t(seed >> 16);
        }
        Ref<Texture> t;
        d_.createTexture(width, height, levels, 0, FormatA8R8G8B8, PoolManaged, t.put());
        if (t) d_.updateTexture(t.get(), bgra.data(), width * 4);
        return t;
    }

    void bindTarget(Surface* surface) {
        d_.setRenderTarget(0, surface);
        d_.setDepthStencilSurface(depth_.get());
    }

    void setBlend(bool on) {
        d_.setRenderState(RenderStateAlphaBlendEnable, on ? 1 : 0);
        d_.setRenderState(RenderStateSrcBlend, BlendSrcAlpha);
        d_.setRenderState(RenderStateDestBlend, BlendInvSrcAlpha);
        d_.setRenderState(RenderStateCullMode, CullNone);
        d_.setRenderState(RenderStateZEnable, 0);
    }

    void bindTexture(Texture* texture, bool mipmapped) {
        SamplerState sampler;
        sampler.minFilter = sampler.magFilter = TextureFilterLinear;
        sampler.mipFilter = mipmapped ? TextureFilterLinear : TextureFilterNone;
        sampler.addressU = sampler.addressV = TextureAddressClamp;
        d_.setTexture(0, texture);
        d_.setSamplerState(0, sampler);
    }

    void draw(const Geometry& g) {
        d_.setStreamSource(0, g.vertices.get(), 0, sizeof(Vertex));
        d_.setVertexDeclaration(declaration_.get());
        d_.setIndices(g.indices.get());
        d_.drawIndexedPrimitive(PrimitiveTriangleList, 0, 0, g.vertexCount, 0, g.triangles);
    }

    void drawQuad(Program* p, Texture* texture, bool blend) {
        setBlend(blend);
        d_.setProgram(p);
        if (texture) bindTexture(texture, false);
        draw(screenQuad_);
    }

    // GPU and CPU milliseconds of one run of `pass`: the medians over the repeats (each a batch), after
    // two to warm up.
    template <class Pass>
    void time(double* gpu, double* work, Pass pass) {
        std::vector<double> spans, works;
        for (int i = 0; i < kRepeats + 2; ++i) {
            const double cpu = processCpuMs();
            timer_->begin();
            for (int b = 0; b < kBatch; ++b) pass();
            d_.present();
            timer_->end();
            uint64_t nanoseconds = 0;
            timer_->elapsed(&nanoseconds, true);
            if (i < 2) continue;
            works.push_back((processCpuMs() - cpu) / kBatch);
            spans.push_back(nanoseconds / 1e6 / kBatch);
        }
        *gpu = median(spans);
        *work = median(works);
    }

    Device& d_;
    uint32_t width_, height_;
    Ref<VertexDeclaration> declaration_;
    Ref<Program> flat_, textured_, glyph_, nineReads_, oneTexel_, nineTexels_, dependentReads_, arithmetic_,
        spreadArithmetic_, exponentials_, fourReads_, branch_;
    Ref<GpuTimer> timer_;
    Geometry screenQuad_;
    Ref<Texture> target_, picture_, atlas_;
    Ref<Surface> targetSurface_, depth_;
};

}  // namespace

const LimitRow kLimitRows[] = {{"flat fill", &LimitPasses::flatFill},
                               {"textured pass", &LimitPasses::texturedPass},
                               {"textured pass as an 80 x 60 grid (9,600 triangles)", &LimitPasses::gridPass},
                               {"blended pass", &LimitPasses::blendedPass},
                               {"clear (colour, depth, stencil)", &LimitPasses::clear},
                               {"copy (a resolve without samples)", &LimitPasses::copy},
                               {"4x multisampled fill and resolve", &LimitPasses::multisampled},
                               {"read-back (wall)", &LimitPasses::readBack},
                               {"4,000 particle quads", &LimitPasses::particles},
                               {"+ a texture read a pixel", &LimitPasses::textureRead},
                               {"+ a whole-texel read a pixel", &LimitPasses::texelRead},
                               {"+ a dependent texture read a pixel", &LimitPasses::dependentRead},
                               {"+ 16 vec4 multiply-adds a pixel, one chain", &LimitPasses::arithmetic},
                               {"+ 16 vec4 multiply-adds a pixel, 8 chains", &LimitPasses::spreadArithmetic},
                               {"+ an exponential a pixel", &LimitPasses::exponential},
                               {"+ a branch of 4 reads, both ways in a block", &LimitPasses::branchBothWays},
                               {"+ a branch of 4 reads, one way (uniform)", &LimitPasses::branchOneWay}};
const int kLimitRowCount = int(sizeof kLimitRows / sizeof kLimitRows[0]);

Limits measureLimits(Device& device, uint32_t width, uint32_t height) {
    Harness harness(device, width, height);
    return harness.run();
}

}  // namespace bench
