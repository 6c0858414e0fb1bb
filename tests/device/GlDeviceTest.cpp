// The GL device's handling of missing pieces, programs and uniforms, geometry layouts and the adapter.
#include <cstdlib>
#include <cstring>

#include "tests/device/GlFixture.h"

namespace platform::device {
namespace {

using GlDeviceTest = GlFixture;

const float Red[4] = {1, 0, 0, 1};

// Each pass leaves exactly one of the four draw inputs null and binds the other three, so a
// refusal shows that the device checks that input on its own. The streamed enum value names the
// failing pass. The buffers are never written, so only the bindings decide the result.
TEST_F(GlDeviceTest, DrawWithAMissingPieceIsSkipped) {
    enum Missing { Stream, Declaration, Indices, Program };
    for (Missing missing : {Stream, Declaration, Indices, Program}) {
        device->clear(ClearTarget, 0xFF000000, 1.0f, 0);
        Ref<VertexBuffer> vertices;
        Ref<IndexBuffer> indices;
        // Four 20-byte vertices, and 12 bytes of 16-bit indices, which is six indices or two
        // triangles; this matches the vertex count 4 and the primitive count 2 in the draw below.
        device->createVertexBuffer(4 * sizeof(TestVertex), UsageWriteOnly, 0, PoolDefault, vertices.put());
        device->createIndexBuffer(12, UsageWriteOnly, FormatIndex16, PoolManaged, indices.put());
        device->setStreamSource(0, missing == Stream ? nullptr : vertices.get(), 0, sizeof(TestVertex));
        device->setVertexDeclaration(missing == Declaration ? nullptr : declaration.get());
        device->setIndices(missing == Indices ? nullptr : indices.get());
        device->setProgram(missing == Program ? nullptr : colorProgram.get());
        // The arguments are the primitive type, two zero offsets, the vertex count (4), the start
        // index (0) and the triangle count (2), the same order that drawGeometry uses.
        EXPECT_EQ(device->drawIndexedPrimitive(PrimitiveTriangleList, 0, 0, 4, 0, 2), ResultInvalidCall)
            << missing;
    }
}

// The sampler tex0 is pointed at unit 3, not 0, so the draws depend only on what unit 3 holds:
// nothing at first, then an un-uploaded 2 x 2 texture, then nothing again.
TEST_F(GlDeviceTest, DrawSamplingAUnitWithoutATextureIsSkipped) {
    device->clear(ClearTarget, 0xFF000000, 1.0f, 0);
    device->setProgram(textureProgram.get());
    device->setProgramSampler(textureProgram.get(), "tex0", 3);
    // drawGeometry supplies fresh buffers and the fixture's declaration, so the unbound sampler
    // unit is the only thing missing here.
    EXPECT_EQ(drawGeometry(quad(-1, -1, 1, 1), QuadIndices), ResultInvalidCall);
    Ref<Texture> texture;
    device->createTexture(2, 2, 1, 0, FormatA8R8G8B8, PoolManaged, texture.put());
    device->setTexture(3, texture.get());
    EXPECT_EQ(drawGeometry(quad(-1, -1, 1, 1), QuadIndices), ResultOk);
    texture.reset();  // unbinds it
    EXPECT_EQ(drawGeometry(quad(-1, -1, 1, 1), QuadIndices), ResultInvalidCall);
}

// Everything a draw needs is bound, then the test drops its reference to the vertex buffer; the
// draw that follows is refused rather than reading a released buffer.
TEST_F(GlDeviceTest, ReleasedBoundObjectsAreNotDrawnWith) {
    device->setProgram(colorProgram.get());
    Ref<VertexBuffer> vertices;
    Ref<IndexBuffer> indices;
    device->createVertexBuffer(4 * sizeof(TestVertex), UsageWriteOnly, 0, PoolDefault, vertices.put());
    device->createIndexBuffer(12, UsageWriteOnly, FormatIndex16, PoolManaged, indices.put());
    device->setStreamSource(0, vertices.get(), 0, sizeof(TestVertex));
    device->setVertexDeclaration(declaration.get());
    device->setIndices(indices.get());
    vertices.reset();
    EXPECT_EQ(device->drawIndexedPrimitive(PrimitiveTriangleList, 0, 0, 4, 0, 2), ResultInvalidCall);
}

// With three 16-bit indices in the buffer, one triangle from start 0 fits. Two triangles need
// indices 0..5, and one triangle from start 1 needs indices 1..3, so both overrun and are refused.
TEST_F(GlDeviceTest, DrawPastTheIndexBufferIsRefused) {
    device->setProgram(colorProgram.get());
    EXPECT_EQ(drawGeometry(quad(-1, -1, 1, 1), {0, 1, 2}), ResultOk);
    EXPECT_EQ(device->drawIndexedPrimitive(PrimitiveTriangleList, 0, 0, 4, 0, 2), ResultInvalidCall);
    EXPECT_EQ(device->drawIndexedPrimitive(PrimitiveTriangleList, 0, 0, 4, 1, 1), ResultInvalidCall);
}

TEST_F(GlDeviceTest, CompileErrorsNameTheProgram) {
    Ref<Program> program;
    std::string errors;
    Result result =
        device->createProgram({"DefaultFilters/broken.fx", forDevice(PassThroughVertexGlsl, true),
                               forDevice("#version 450\nvoid main() { undefined = 1.0; }\n", false)},
                              program.put(), &errors);
    EXPECT_EQ(result, ResultInvalidData);
    EXPECT_EQ(program.get(), nullptr);
    // rfind with position 0 can only match at the very start, so this checks that the message
    // begins with the program name and the failing stage.
    EXPECT_EQ(errors.rfind("DefaultFilters/broken.fx: fragment: ", 0), 0u) << errors;
    EXPECT_NE(errors.find("undefined"), std::string::npos) << errors;
}

// The fragment stage writes alpha, offset.y and light[1].z into red, green and blue. The centre
// pixel therefore reads 0.25 * 255 ≈ 64, 0.5 * 255 ≈ 128 and 255, and the tolerance of 1 covers
// rounding. Names the program does not declare must be accepted with ResultOk for both floats and
// matrices.
TEST_F(GlDeviceTest, UniformsTakeFloatsVectorsArraysAndIgnoreUnknownNames) {
    Ref<Program> program = makeProgram("uniforms", PassThroughVertexGlsl, R"(#version 450
uniform float alpha;
uniform vec2 offset;
uniform vec3 light[2];
out vec4 fragment;
void main() { fragment = vec4(alpha, offset.y, light[1].z, 1.0); }
)");
    // light packs its two vec3s back to back, so only the sixth float, light[1].z, is non-zero.
    const float alpha = 0.25f, offset[2] = {0.0f, 0.5f}, light[6] = {0, 0, 0, 0, 0, 1.0f};
    device->setProgram(program.get());
    EXPECT_EQ(device->setProgramFloats(program.get(), "alpha", &alpha, 1), ResultOk);
    EXPECT_EQ(device->setProgramFloats(program.get(), "offset", offset, 2), ResultOk);
    EXPECT_EQ(device->setProgramFloats(program.get(), "light", light, 6), ResultOk);
    EXPECT_EQ(device->setProgramFloats(program.get(), "notDeclared", &alpha, 1), ResultOk);
    EXPECT_EQ(device->setProgramMatrix(program.get(), "notDeclared", light), ResultOk);
    device->clear(ClearTarget, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(drawGeometry(quad(-1, -1, 1, 1), QuadIndices), ResultOk);
    // (32, 32) is the centre of the 64 x 64 back buffer, well inside the full-screen quad.
    Rgba got = pixel(32, 32);
    EXPECT_NEAR(got[0], 64, 1);
    EXPECT_NEAR(got[1], 128, 1);
    EXPECT_EQ(got[2], 255);
}

TEST_F(GlDeviceTest, MeshLayoutWithRepeatedTexCoordsAndPackedColours) {
#ifdef SHOW_GL_ES
    GTEST_SKIP() << "ES has no BGRA vertex attributes; no mesh of the show has packed colours";
#endif
    // Position, texcoord (2 floats) at 12, another texcoord index 0 (3 floats) at 20, a packed colour at 32:
    // the first texcoord takes location 2, the repeated one is left out, the colour takes location 4.
    const VertexElement elements[] = {{0, 0, DeclTypeFloat3, 0, DeclUsagePosition, 0},
                                      {0, 12, DeclTypeFloat2, 0, DeclUsageTexCoord, 0},
                                      {0, 20, DeclTypeFloat3, 0, DeclUsageTexCoord, 0},
                                      {0, 32, DeclTypeColor, 0, DeclUsageColor, 0},
                                      VertexElementEnd};
    Ref<VertexDeclaration> layout;
    ASSERT_EQ(device->createVertexDeclaration(elements, layout.put()), ResultOk);
    Ref<Program> program = makeProgram("colour", R"(#version 450
layout(location = 0) in vec3 position;
layout(location = 2) in vec2 texcoord;
layout(location = 4) in vec4 colour;
out vec4 tint;
void main() { tint = vec4(colour.rgb, texcoord.x); gl_Position = vec4(position, 1.0); }
)",
                                       R"(#version 450
in vec4 tint;
out vec4 fragment;
void main() { fragment = vec4(tint.rgb, 1.0) * tint.a; }
)");
    // Eight floats (32 bytes) followed by four colour bytes give 36 bytes per vertex. The 32-byte
    // float block matches the declaration's offsets 0, 12, 20 and 32, and sizeof(Vertex) is the
    // stride used below.
    struct Vertex {
        float x, y, z, u, v, s, t, r;
        uint8_t bgra[4];
    };
    const uint8_t orange[4] = {0x00, 0x80, 0xFF, 0xFF};  // B, G, R, A
    Vertex vertices[4] = {};
    // Top left, top right, bottom left, bottom right, the same order as quad(), so the indices 0,
    // 1, 2, 2, 1, 3 cover the screen.
    const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    for (int i = 0; i < 4; ++i) {
        // u is 1 on every vertex, so texcoord.x scales the output by 1. If the repeated texcoord
        // (s, t, r = 0.25) reached location 2 instead, the result would be dimmed to a quarter.
        // The empty braces zero bgra before the copy.
        vertices[i] = {corners[i][0], corners[i][1], 0.5f, 1.0f, 0, 0.25f, 0.25f, 0.25f, {}};
        std::memcpy(vertices[i].bgra, orange, 4);
    }
    Ref<VertexBuffer> buffer;
    device->createVertexBuffer(sizeof vertices, UsageDynamic | UsageWriteOnly, 0, PoolDefault, buffer.put());
    void* data = nullptr;
    ASSERT_EQ(buffer->lock(0, 0, &data, LockDiscard), ResultOk);
    std::memcpy(data, vertices, sizeof vertices);
    buffer->unlock();
    Ref<IndexBuffer> indices;
    // Six 32-bit indices, 4 bytes each.
    device->createIndexBuffer(6 * 4, UsageWriteOnly, FormatIndex32, PoolManaged, indices.put());
    const uint32_t quadIndices[6] = {0, 1, 2, 2, 1, 3};
    ASSERT_EQ(indices->lock(0, 0, &data, 0), ResultOk);
    std::memcpy(data, quadIndices, sizeof quadIndices);
    indices->unlock();
    device->setProgram(program.get());
    device->setStreamSource(0, buffer.get(), 0, sizeof(Vertex));
    device->setVertexDeclaration(layout.get());
    device->setIndices(indices.get());
    device->clear(ClearTarget, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(device->drawIndexedPrimitive(PrimitiveTriangleList, 0, 0, 4, 0, 2), ResultOk);
    // The packed bytes B 0x00, G 0x80, R 0xFF, A 0xFF must reach the shader as rgb (1, 0.5, 0), so
    // they read back as red 255, green 128, blue 0.
    EXPECT_EQ(pixel(32, 32), (Rgba{255, 128, 0, 255}));
}

// The back buffer reports the fixture's 64-pixel width. A depth surface, null, or slot 1 are all
// refused as the colour target, while a plain 16 x 8 render target in slot 0 is accepted.
TEST_F(GlDeviceTest, RenderTargetBindingAndReferences) {
    Ref<Surface> backBuffer;
    ASSERT_EQ(device->getRenderTarget(0, backBuffer.put()), ResultOk);
    EXPECT_EQ(backBuffer->width(), Width);
    Ref<Surface> depth = makeDepthSurface();
    EXPECT_EQ(device->setRenderTarget(0, depth.get()), ResultInvalidCall);
    EXPECT_EQ(device->setRenderTarget(0, nullptr), ResultInvalidCall);
    EXPECT_EQ(device->setRenderTarget(1, backBuffer.get()), ResultInvalidCall);
    Ref<Surface> target;
    device->createRenderTarget(16, 8, FormatX8R8G8B8, MultisampleNone, 0, false, target.put());
    ASSERT_EQ(device->setRenderTarget(0, target.get()), ResultOk);
    // The viewport follows the target: a full-screen quad fills all 16 x 8 pixels.
    drawColored(quad(-1, -1, 1, 1), QuadIndices, Red);
    Pixels pixels = picture(target.get());
    // (7 * 16 + 15) * 4 is the red byte of the last pixel, row 7 column 15, of the 16-wide
    // picture.
    EXPECT_EQ(pixels.rgba[(7 * 16 + 15) * 4], 255);
    // The device keeps working when a bound target goes away; the next draw is refused until a new one.
    target.reset();
    EXPECT_EQ(device->clear(ClearTarget, 0, 1.0f, 0), ResultInvalidCall);
    // Rebinding the back buffer held since the start of the test makes clear succeed again.
    EXPECT_EQ(device->setRenderTarget(0, backBuffer.get()), ResultOk);
    EXPECT_EQ(device->clear(ClearTarget, 0, 1.0f, 0), ResultOk);
}

// A 4 x 4 texture with 0 levels gets a full chain of 4 x 4, 2 x 2 and 1 x 1, which is 3 levels.
// After the device and every fixture object created from it are released, level 2 can still be
// fetched and is 1 pixel wide.
TEST_F(GlDeviceTest, ResourcesOutliveTheCallersDeviceReference) {
    Ref<Texture> texture;
    device->createTexture(4, 4, 0, 0, FormatA8R8G8B8, PoolManaged, texture.put());
    EXPECT_EQ(texture->levels(), 3u);
    glDevice = nullptr;  // the fixture's error check needs the device, which goes now
    // Dropping device, both programs and the declaration leaves texture as the test's only handle
    // on anything the device made.
    device.reset();
    colorProgram.reset();
    textureProgram.reset();
    declaration.reset();
    Ref<Surface> level;
    EXPECT_EQ(texture->getSurfaceLevel(2, level.put()), ResultOk);
    EXPECT_EQ(level->width(), 1u);
}

// The headless adapter reports exactly the two listed modes for this format. enumMode index 1
// gives the second mode (800 wide), and the current mode is the first one listed (1280). Four
// samples are available and sixteen are not, and the caps include hardware transform and lighting.
TEST(GlAdapterTest, HeadlessAdapterReportsItsModesAndSampleCounts) {
    GlAdapterOptions options;
    options.headlessModes = {{1280, 720, 60, FormatX8R8G8B8}, {800, 600, 60, FormatX8R8G8B8}};
    Ref<Adapter> adapter;
    std::string error;
    ASSERT_EQ(createGlAdapter(options, adapter.put(), &error), ResultOk) << error;
    EXPECT_EQ(adapter->modeCount(FormatX8R8G8B8), 2u);
    DisplayMode mode;
    ASSERT_EQ(adapter->enumMode(FormatX8R8G8B8, 1, &mode), ResultOk);
    EXPECT_EQ(mode.width, 800u);
    ASSERT_EQ(adapter->currentDisplayMode(&mode), ResultOk);
    EXPECT_EQ(mode.width, 1280u);
    EXPECT_EQ(adapter->checkMultisampleType(DeviceTypeHal, FormatX8R8G8B8, false, MultisampleNone, nullptr),
              ResultOk);
    // llvmpipe renders 4 samples; 16 is beyond it.
    EXPECT_EQ(adapter->checkMultisampleType(DeviceTypeHal, FormatX8R8G8B8, false, Multisample4, nullptr),
              ResultOk);
    EXPECT_EQ(adapter->checkMultisampleType(DeviceTypeHal, FormatX8R8G8B8, false, Multisample16, nullptr),
              ResultNotAvailable);
    DeviceCaps caps;
    ASSERT_EQ(adapter->deviceCaps(DeviceTypeHal, &caps), ResultOk);
    EXPECT_TRUE(caps.devCaps & DevCapHwTransformAndLight);
}

// The test is skipped when DISPLAY or WAYLAND_DISPLAY is set to a non-empty value; an empty
// variable counts as absent. A window adapter must then fail, leave the adapter null and mention
// "display" in its error.
TEST(GlAdapterTest, WindowAdapterWithoutADisplaySaysSo) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display && *display) || (wayland && *wayland)) GTEST_SKIP() << "a display is present";
    GlAdapterOptions options;
    options.surface = GlSurfaceKind::Window;
    Ref<Adapter> adapter;
    std::string error;
    // Any negative result counts as failure here, not one particular code.
    EXPECT_LT(createGlAdapter(options, adapter.put(), &error), 0);
    EXPECT_EQ(adapter.get(), nullptr);
    EXPECT_NE(error.find("display"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform::device
