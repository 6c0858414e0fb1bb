// Effects on the OpenGL back end: generated GLSL compiles, draws show the parameters, errors map to lines.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/device/gl/GlAdapter.h"
#include "platform/device/gl/GlDevice.h"
#include "platform/effect/Effect.h"
#include "platform/image/Image.h"
#include "platform/image/TextureFile.h"

namespace {

using namespace platform::device;
using namespace platform::effect;

constexpr uint32_t kSize = 64;

const char* kEffect = R"(// a quad: textured in pass 0, one colour in pass 1
float4x4 matWorldViewProjection = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1};
float4 color = {1, 1, 1, 1};
float alpha = 1;
texture tex0 { filter = point; address = clamp; }
vertex {
    out vec2 uv;
    void vs() { gl_Position = matWorldViewProjection * inPosition; uv = inTexCoord0.xy; }
}
fragment {
    in vec2 uv;
    void psTexture() { outColor = texture(tex0, uv) * color * alpha; }
    void psSolid() { outColor = color; }
}
technique Quad {
    pass 0 { vertex = vs; fragment = psTexture; CullMode = None; }
    pass 1 { vertex = vs; fragment = psSolid; CullMode = None; }
}
)";

class EffectGlTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_EQ(createGlAdapter(GlAdapterOptions(), adapter_.put(), &error), ResultOk) << error;
        PresentParameters params;
        params.backBufferWidth = kSize;
        params.backBufferHeight = kSize;
        params.backBufferFormat = FormatX8R8G8B8;
        params.windowed = true;
        ASSERT_EQ(
            adapter_->createDevice(DeviceTypeHal, CreateHardwareVertexProcessing, params, device_.put()),
            ResultOk)
            << adapter_->lastError();
        static_cast<gl::GlDevice*>(device_.get())->setErrorChecks(true);
    }

    void TearDown() override {
        if (device_) {
            EXPECT_EQ(static_cast<gl::GlDevice*>(device_.get())->errorCount(), 0u)
                << "GL errors were reported";
        }
    }

    // A full-screen quad: position (x, y, z) and texture coordinate, (0, 0) at the top left.
    void makeQuad() {
        const float vertices[] = {-1, 1, 0.5f, 0, 0, 1, 1, 0.5f, 1, 0, -1, -1, 0.5f, 0, 1, 1, -1, 0.5f, 1, 1};
        const uint16_t indices[] = {0, 1, 2, 2, 1, 3};
        void* data = nullptr;
        ASSERT_EQ(
            device_->createVertexBuffer(sizeof vertices, UsageWriteOnly, 0, PoolDefault, vertices_.put()),
            ResultOk);
        ASSERT_EQ(vertices_->lock(0, 0, &data, 0), ResultOk);
        std::memcpy(data, vertices, sizeof vertices);
        vertices_->unlock();
        ASSERT_EQ(device_->createIndexBuffer(sizeof indices, UsageWriteOnly, FormatIndex16, PoolDefault,
                                             indices_.put()),
                  ResultOk);
        ASSERT_EQ(indices_->lock(0, 0, &data, 0), ResultOk);
        std::memcpy(data, indices, sizeof indices);
        indices_->unlock();
        const VertexElement elements[] = {{0, 0, DeclTypeFloat3, DeclMethodDefault, DeclUsagePosition, 0},
                                          {0, 12, DeclTypeFloat2, DeclMethodDefault, DeclUsageTexCoord, 0},
                                          VertexElementEnd};
        ASSERT_EQ(device_->createVertexDeclaration(elements, declaration_.put()), ResultOk);
    }

    void drawQuad() {
        device_->setVertexDeclaration(declaration_.get());
        device_->setStreamSource(0, vertices_.get(), 0, 20);
        device_->setIndices(indices_.get());
        EXPECT_EQ(device_->drawIndexedPrimitive(PrimitiveTriangleList, 0, 0, 4, 0, 2), ResultOk);
    }

    // A render texture of the test's size, bound as the target.
    void bindTarget() {
        ASSERT_EQ(device_->createTexture(kSize, kSize, 1, UsageRenderTarget, FormatA8R8G8B8, PoolDefault,
                                         target_.put()),
                  ResultOk);
        ASSERT_EQ(target_->getSurfaceLevel(0, surface_.put()), ResultOk);
        ASSERT_EQ(device_->setRenderTarget(0, surface_.get()), ResultOk);
    }

    // One frame into the target: cleared to `clearColour`, then the quad in `pass`, drawn after
    // `inPass` has run within the pass.
    template <class InPass>
    Pixels frame(Effect& effect, uint32_t pass, uint32_t clearColour, InPass inPass) {
        device_->clear(ClearTarget, clearColour, 1.0f, 0);
        device_->beginScene();
        uint32_t passes = 0;
        effect.begin(&passes, 0);
        EXPECT_EQ(effect.beginPass(pass), ResultOk);
        inPass();
        drawQuad();
        effect.endPass();
        effect.end();
        device_->endScene();
        Pixels p;
        EXPECT_EQ(device_->readPixels(surface_.get(), &p), ResultOk);
        return p;
    }

    Ref<Effect> compile(const std::string& text, const char* path = "quad.fx") {
        Ref<Effect> effect;
        std::string errors;
        EXPECT_EQ(createEffect(*device_.get(), text, path, effect.put(), &errors), ResultOk) << errors;
        return effect;
    }

    std::array<int, 4> pixel(const Pixels& p, uint32_t x, uint32_t y) {
        const uint8_t* px = &p.rgba[(size_t(y) * p.width + x) * 4];
        return {px[0], px[1], px[2], px[3]};
    }

    Ref<Adapter> adapter_;
    Ref<Device> device_;
    Ref<VertexBuffer> vertices_;
    Ref<IndexBuffer> indices_;
    Ref<VertexDeclaration> declaration_;
    Ref<Texture> target_;
    Ref<Surface> surface_;
};

using Rgba = std::array<int, 4>;

void expectNear(const Rgba& actual, const Rgba& expected, const char* where) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 2) << where << " channel " << i;
}

// A 2 x 2 image file drawn over a render texture through the effect: each texel lands in its quadrant, and
// parameter values keep across passes and frames and apply at once inside a pass.
TEST_F(EffectGlTest, DrawsAnImageFileThroughTheEffect) {
    const uint8_t image[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    ASSERT_EQ(platform::image::writePng("effect_gl_quadrants.png", 2, 2, image), ResultOk);
    Ref<Texture> picture;
    ASSERT_EQ(
        platform::image::createTextureFromFile(*device_.get(), "effect_gl_quadrants.png", picture.put()),
        ResultOk);
    EXPECT_GT(picture->levels(), 1u);  // a full mip chain

    bindTarget();
    makeQuad();
    Ref<Effect> effect = compile(kEffect);
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->passCount(), 2u);
    auto frame = [&](uint32_t pass, auto&& inPass) { return this->frame(*effect, pass, 0xFF000000, inPass); };

    effect->setTexture("tex0", picture.get());
    Pixels p = frame(0, [] {});
    expectNear(pixel(p, 16, 16), {255, 0, 0, 255}, "top left");
    expectNear(pixel(p, 48, 16), {0, 255, 0, 255}, "top right");
    expectNear(pixel(p, 16, 48), {0, 0, 255, 255}, "bottom left");
    expectNear(pixel(p, 48, 48), {255, 255, 255, 255}, "bottom right");

    // Pass 1, half size and moved right by the row-vector translation in the last row.
    const float moved[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1};
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    effect->setMatrix("matWorldViewProjection", moved);
    effect->setFloatArray("color", grey, 4);
    p = frame(1, [] {});
    expectNear(pixel(p, 48, 32), {128, 128, 128, 255}, "moved quad");
    expectNear(pixel(p, 16, 32), {0, 0, 0, 255}, "left of the moved quad");
    expectNear(pixel(p, 48, 8), {0, 0, 0, 255}, "above the moved quad");

    // A later frame in pass 0: matrix and colour are still set; alpha set inside the pass counts at once.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    effect->setMatrix("matWorldViewProjection", identity);
    p = frame(0, [&] { effect->setFloat("alpha", 0.5f); });
    expectNear(pixel(p, 16, 16), {64, 0, 0, 255}, "grey-tinted red at half alpha");
    expectNear(pixel(p, 48, 48), {64, 64, 64, 255}, "grey-tinted white at half alpha");
}

TEST_F(EffectGlTest, ReadmeExampleCompiles) {
    std::ifstream file(SHOW_SOURCE_DIR "/platform/effect/README.md");
    std::string readme((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    size_t start = readme.find("```fx\n") + 6;
    Ref<Effect> effect = compile(readme.substr(start, readme.find("```", start) - start), "README.md");
    ASSERT_TRUE(effect);
    EXPECT_STREQ(effect->currentTechnique(), "Textured");
}

struct BadShader {
    const char* text;
    const char* where;  // the start of the first error line
};

TEST_F(EffectGlTest, CompileAndLinkErrorsNameTheEffectLine) {
    const BadShader cases[] = {
        // An undeclared name in the fragment code, on line 4 of the file.
        {"float4 color;\nvertex { void vs() { gl_Position = inPosition; } }\nfragment {\n"
         "void ps() { outColor = colr; }\n}\ntechnique T { pass 0 { vertex = vs; fragment = ps; } }\n",
         "bad.fx:4:"},
        // A parameter clashing with a vertex input: reported on the parameter's line.
        {"float alpha;\n\nfloat4 inPosition;\nvertex { void vs() { gl_Position = vec4(0); } }\n"
         "fragment { void ps() { outColor = vec4(alpha); } }\n"
         "technique T { pass 0 { vertex = vs; fragment = ps; } }\n",
         "bad.fx:3:"},
        // A pass naming a function that does not exist: reported on the pass's line.
        {"vertex { void vs() { gl_Position = vec4(0); } }\nfragment { void ps() { outColor = vec4(1); } }\n"
         "technique T {\n  pass 0 { vertex = vs; fragment = ps; }\n  pass 1 { vertex = vs; fragment = "
         "nothing; }\n}\n",
         "bad.fx:5:"},
        // A fragment input that no vertex output feeds fails at link time, naming the pass.
        {"vertex { void vs() { gl_Position = vec4(0); } }\nfragment { in vec2 uv; void ps() { outColor = "
         "vec4(uv, 0, 1); } }\n"
         "technique T { pass 0 { vertex = vs; fragment = ps; } }\n",
         "bad.fx: "},
    };
    for (const BadShader& c : cases) {
        Effect* effect = nullptr;
        std::string errors;
        EXPECT_LT(createEffect(*device_.get(), c.text, "bad.fx", &effect, &errors), 0) << c.text;
        EXPECT_EQ(effect, nullptr);
        EXPECT_EQ(errors.rfind(c.where, 0), 0u) << c.where << "\n" << errors;
        EXPECT_NE(errors.find("(pass "), std::string::npos) << errors;
    }
}

// The program of the case the values pick is the one that draws, also after a setter within the pass;
// a broken case fails at load, naming its line and functions.
TEST_F(EffectGlTest, DrawsTheCaseTheValuesPick) {
    makeQuad();
    Ref<Effect> effect = compile(R"(float fade = 1;
float4x4 matWorldViewProjection = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1};
vertex {
    void vs() { gl_Position = matWorldViewProjection * inPosition; }
    void vsHalf() { vs(); gl_Position.x = 0.5 * gl_Position.x - 0.5 * gl_Position.w; }
}
fragment { void red() { outColor = vec4(1.0, 0.0, 0.0, 1.0); } void green() { outColor = vec4(0.0, 1.0, 0.0, 1.0); } }
technique T { pass 0 {
    vertex = vs when orthographic(matWorldViewProjection), vsHalf;
    fragment = red when fade < 0, green; CullMode = None;
} }
)");
    ASSERT_TRUE(effect);
    bindTarget();
    // Perspective-like: w taken from z, so the quad covers only the left half.
    const float perspective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 2, 0, 0, 0, 0};
    auto render = [&](auto duringPass) {
        Pixels p = frame(*effect, 0, 0xFF0000FF, duringPass);
        return std::array<Rgba, 2>{pixel(p, 8, 32), pixel(p, 56, 32)};
    };
    auto shown = render([] {});
    expectNear(shown[0], {0, 255, 0, 255}, "fade 1, left");
    expectNear(shown[1], {0, 255, 0, 255}, "fade 1, right");
    shown = render([&] { effect->setFloat("fade", -1); });
    expectNear(shown[0], {255, 0, 0, 255}, "fade set to -1 in the pass");
    shown = render([&] { effect->setMatrix("matWorldViewProjection", perspective); });
    expectNear(shown[0], {255, 0, 0, 255}, "perspective, left");
    expectNear(shown[1], {0, 0, 255, 255}, "perspective, right: cleared");

    Effect* broken = nullptr;
    std::string errors;
    EXPECT_LT(createEffect(*device_.get(), R"(float fade;
vertex { void vs() { gl_Position = inPosition; } }
fragment {
    void fine() { outColor = vec4(1.0); }
    void wash() { outColor = vec4(fadd); }
}
technique T { pass 0 { vertex = vs; fragment = wash when fade < 0, fine; } }
)",
                           "cases.fx", &broken, &errors),
              0);
    EXPECT_EQ(broken, nullptr);
    EXPECT_EQ(errors.rfind("cases.fx:5:", 0), 0u) << errors;
    EXPECT_NE(errors.find("(pass 0: vs, wash)"), std::string::npos) << errors;
}

}  // namespace
