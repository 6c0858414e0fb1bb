// The headless GL device for pixel tests.
#include "tests/device/GlFixture.h"

#include <cstring>

#include "platform/device/EsClipSpace.h"

namespace platform::device {

// Attribute locations 0 and 2 are where the device puts a position and the first texture
// coordinate, as the mesh-layout test relies on. uv feeds the texture fragment stage.
const char* const PassThroughVertexGlsl = R"(#version 450
layout(location = 0) in vec3 position;
layout(location = 2) in vec2 texcoord;
out vec2 uv;
void main() {
    uv = texcoord;
    gl_Position = vec4(position, 1.0);
}
)";

namespace {

// Writes the color uniform unchanged; drawColored sets it through setProgramFloats as four floats.
const char* const ColorFragmentGlsl = R"(#version 450
uniform vec4 color;
out vec4 fragment;
void main() { fragment = color; }
)";

// Samples tex0 at the interpolated uv; drawTextured points tex0 at unit 0.
const char* const TextureFragmentGlsl = R"(#version 450
uniform sampler2D tex0;
in vec2 uv;
out vec4 fragment;
void main() { fragment = texture(tex0, uv); }
)";

}  // namespace

// Over quad()'s order (top left, top right, bottom left, bottom right), these are the triangles
// TL-TR-BL and BL-TR-BR.
const std::vector<uint16_t> GlFixture::QuadIndices = {0, 1, 2, 2, 1, 3};

// Builds a headless adapter and a windowed 64 x 64 X8R8G8B8 device, turns on GL error checks so
// TearDown can require a count of zero, then makes the two shared programs and the
// position-plus-texcoord declaration. A fatal assertion here makes gtest skip the test body.
void GlFixture::SetUp() {
    std::string error;
    GlAdapterOptions options;
    options.surface = GlSurfaceKind::Headless;
    ASSERT_EQ(createGlAdapter(options, adapter.put(), &error), ResultOk) << error;
    PresentParameters params;
    params.backBufferWidth = Width;
    params.backBufferHeight = Height;
    params.backBufferFormat = FormatX8R8G8B8;
    params.windowed = true;
    ASSERT_EQ(adapter->createDevice(DeviceTypeHal, CreateHardwareVertexProcessing, params, device.put()),
              ResultOk)
        << adapter->lastError();
    // glDevice only borrows the object owned by device and must be nulled by any test that
    // releases device.
    glDevice = static_cast<gl::GlDevice*>(device.get());
    glDevice->setErrorChecks(true);
    colorProgram = makeProgram("color", PassThroughVertexGlsl, ColorFragmentGlsl);
    textureProgram = makeProgram("texture", PassThroughVertexGlsl, TextureFragmentGlsl);
    // Position float3 at offset 0 and texcoord float2 at offset 12 match TestVertex's 20-byte
    // layout.
    const VertexElement elements[] = {{0, 0, DeclTypeFloat3, DeclMethodDefault, DeclUsagePosition, 0},
                                      {0, 12, DeclTypeFloat2, DeclMethodDefault, DeclUsageTexCoord, 0},
                                      VertexElementEnd};
    ASSERT_EQ(device->createVertexDeclaration(elements, declaration.put()), ResultOk);
}

void GlFixture::TearDown() {
    // The check is skipped when a test has already nulled glDevice, because the device may be gone
    // by then.
    if (glDevice) {
        EXPECT_EQ(glDevice->errorCount(), 0u) << "GL errors were reported";
    }
}

std::string GlFixture::forDevice(const std::string& glsl, bool vertex) {
#ifdef SHOW_GL_ES
    std::string text = glsl;
    size_t line = text.find('\n');
    // Only the first line, the #version line, is replaced by the ES header and a float precision;
    // the rest of the source is kept.
    text.replace(0, line, "#version 300 es\nprecision highp float;");
    if (vertex) {
        size_t main = text.find("void main()");
        // "void main()" is 11 characters, so only that name is renamed. The appended main calls
        // testMain and then runs kEsClipSpaceMove. Fragment stages get only the header swap.
        if (main != std::string::npos) text.replace(main, 11, "void testMain()");
        text += std::string("\nvoid main() { testMain(); ") + kEsClipSpaceMove + " }\n";
    }
    return text;
#else
    return glsl;
#endif
}

// A failed compile records a non-fatal failure carrying the compiler's errors, and the returned
// Ref is then expected to be null.
Ref<Program> GlFixture::makeProgram(const std::string& name, const std::string& vertex,
                                    const std::string& fragment) {
    Ref<Program> program;
    std::string errors;
    EXPECT_EQ(device->createProgram({name, forDevice(vertex, true), forDevice(fragment, false)},
                                    program.put(), &errors),
              ResultOk)
        << errors;
    return program;
}

Ref<Surface> GlFixture::makeDepthSurface(uint32_t width, uint32_t height) {
    Ref<Surface> depth;
    EXPECT_EQ(
        device->createDepthStencilSurface(width, height, FormatD24S8, MultisampleNone, 0, true, depth.put()),
        ResultOk);
    return depth;
}

std::vector<TestVertex> GlFixture::quad(float x0, float y0, float x1, float y1, float z) {
    // Top left, top right, bottom left, bottom right; y1 is the top edge.
    return {{x0, y1, z, 0, 0}, {x1, y1, z, 1, 0}, {x0, y0, z, 0, 1}, {x1, y0, z, 1, 1}};
}

// Creates buffers sized exactly to the inputs on every call. It binds them with the fixture's
// declaration and draws indices.size() / 3 triangles with whatever program is already bound, so
// any remainder of one or two indices is not drawn.
Result GlFixture::drawGeometry(const std::vector<TestVertex>& vertices,
                               const std::vector<uint16_t>& indices) {
    Ref<VertexBuffer> vertexBuffer;
    Ref<IndexBuffer> indexBuffer;
    // For a quad this gives 4 * 20 = 80 vertex bytes and 6 * 2 = 12 index bytes.
    uint32_t vertexBytes = uint32_t(vertices.size() * sizeof(TestVertex));
    uint32_t indexBytes = uint32_t(indices.size() * sizeof(uint16_t));
    EXPECT_EQ(device->createVertexBuffer(vertexBytes, UsageDynamic | UsageWriteOnly, 0, PoolDefault,
                                         vertexBuffer.put()),
              ResultOk);
    EXPECT_EQ(
        device->createIndexBuffer(indexBytes, UsageWriteOnly, FormatIndex16, PoolManaged, indexBuffer.put()),
        ResultOk);
    void* data = nullptr;
    // LockDiscard fits the dynamic vertex buffer; the index buffer below is locked with no flags.
    EXPECT_EQ(vertexBuffer->lock(0, 0, &data, LockDiscard), ResultOk);
    std::memcpy(data, vertices.data(), vertexBytes);
    vertexBuffer->unlock();
    EXPECT_EQ(indexBuffer->lock(0, 0, &data, 0), ResultOk);
    std::memcpy(data, indices.data(), indexBytes);
    indexBuffer->unlock();
    device->setStreamSource(0, vertexBuffer.get(), 0, sizeof(TestVertex));
    device->setVertexDeclaration(declaration.get());
    device->setIndices(indexBuffer.get());
    // The draw's result is returned rather than checked, so tests can expect refusals.
    return device->drawIndexedPrimitive(PrimitiveTriangleList, 0, 0, uint32_t(vertices.size()), 0,
                                        uint32_t(indices.size() / 3));
}

void GlFixture::drawColored(const std::vector<TestVertex>& vertices, const std::vector<uint16_t>& indices,
                            const float color[4]) {
    device->setProgram(colorProgram.get());
    device->setProgramFloats(colorProgram.get(), "color", color, 4);
    EXPECT_EQ(drawGeometry(vertices, indices), ResultOk);
}

void GlFixture::drawTextured(const std::vector<TestVertex>& vertices, const std::vector<uint16_t>& indices) {
    device->setProgram(textureProgram.get());
    device->setProgramSampler(textureProgram.get(), "tex0", 0);
    EXPECT_EQ(drawGeometry(vertices, indices), ResultOk);
}

Pixels GlFixture::picture(Surface* surface) {
    Pixels pixels;
    EXPECT_EQ(device->readPixels(surface, &pixels), ResultOk);
    return pixels;
}

// Out-of-range coordinates give -1 in every channel, which no real channel equals, so comparisons
// fail instead of reading past the picture.
Rgba GlFixture::pixel(uint32_t x, uint32_t y, Surface* surface) {
    Pixels pixels = picture(surface);
    if (x >= pixels.width || y >= pixels.height) return {-1, -1, -1, -1};
    // Row-major with 4 bytes per pixel: (32, 32) in a 64-wide picture starts at byte (32 * 64 +
    // 32) * 4 = 8320.
    const uint8_t* p = &pixels.rgba[(size_t(y) * pixels.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace platform::device
