// The limit passes: full-screen quads in clip space, a particle field of fixed-size quads, each timed
// over many repeats with GPU timers (the read-back by the clock, as it waits on the CPU).
#include "bench/limits/Limits.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

namespace bench {
namespace {

using namespace platform::device;

constexpr int kRepeats = 24;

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
const char* const kTextured = R"(#version 450
uniform sampler2D tex0;
in vec2 uv;
layout(location = 0) out vec4 outColor;
void main() { outColor = texture(tex0, uv); }
)";
const char* const kGlyph = R"(#version 450
uniform sampler2D tex0;
in vec2 uv;
layout(location = 0) out vec4 outColor;
void main() { outColor = vec4(1.0, 0.9, 0.6, texture(tex0, uv).a); }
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
        time(&l.clear, &w.clear, [&] { d_.clear(ClearTarget | ClearZBuffer | ClearStencil, 0, 1.0f, 0); });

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
    struct Geometry {
        Ref<VertexBuffer> vertices;
        Ref<IndexBuffer> indices;
        uint32_t vertexCount = 0, triangles = 0;
    };

    Ref<Program> program(const char* name, const char* fragment) {
        Ref<Program> p;
        std::string errors;
        d_.createProgram({name, kVertex, fragment}, p.put(), &errors);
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

    // GPU and CPU milliseconds of one run of `pass`: the medians over the repeats, after two to warm up.
    template <class Pass>
    void time(double* gpu, double* work, Pass pass) {
        std::vector<double> spans, works;
        for (int i = 0; i < kRepeats + 2; ++i) {
            const double cpu = processCpuMs();
            timer_->begin();
            pass();
            d_.present();
            timer_->end();
            uint64_t nanoseconds = 0;
            timer_->elapsed(&nanoseconds, true);
            if (i < 2) continue;
            works.push_back(processCpuMs() - cpu);
            spans.push_back(nanoseconds / 1e6);
        }
        *gpu = median(spans);
        *work = median(works);
    }

    Device& d_;
    uint32_t width_, height_;
    Ref<VertexDeclaration> declaration_;
    Ref<Program> flat_, textured_, glyph_;
    Ref<GpuTimer> timer_;
    Geometry screenQuad_;
    Ref<Texture> target_, picture_, atlas_;
    Ref<Surface> targetSurface_, depth_;
};

}  // namespace

Limits measureLimits(Device& device, uint32_t width, uint32_t height) {
    Harness harness(device, width, height);
    return harness.run();
}

}  // namespace bench
