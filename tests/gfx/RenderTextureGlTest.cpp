// A multisampled render texture on the OpenGL back end (llvmpipe, headless): the picture drawn between
// begin and end reaches the texture, smoothed at its edges, and the back buffer's bindings come back.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/DisplaySettings.h"
#include "gfx/DeviceGlobals.h"
#include "gfx/GraphicsDevice.h"
#include "gfx/RenderTexture.h"
#include "platform/device/gl/GlAdapter.h"
#include "platform/device/gl/GlDevice.h"
#include "platform/notice/Notice.h"
#include "tests/gfx/RecordingGraphics.h"

namespace {

using namespace platform::device;

// The vertex shader passes each position through unchanged as clip coordinates, so the corners in
// drawTriangle are given directly in the -1..1 range of the bound target.
const char* const kVertexGlsl = R"(#version 450
layout(location = 0) in vec3 position;
void main() { gl_Position = vec4(position, 1.0); }
)";

// Every covered fragment is opaque red, so after the resolve an edge pixel's red share comes only
// from how many of its samples the triangle covered.
const char* const kRedGlsl = R"(#version 450
out vec4 fragment;
void main() { fragment = vec4(1.0, 0.0, 0.0, 1.0); }
)";

struct Rgba {
    int r, g, b, a;
};

// Pixels are packed four bytes per pixel, row after row; for x = 4, y = 4 in a 128-wide picture
// the offset is (4 * 128 + 4) * 4 = 2064. x must be below the width and y below the height.
Rgba at(const Pixels& pixels, uint32_t x, uint32_t y) {
    const uint8_t* p = &pixels.rgba[(y * pixels.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

class RenderTextureGlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(graphics.createWindowAndDevice()) << "no headless GL device";
        // gfx::device is the global that createWindowAndDevice sets up; the cast confirms it is
        // the GL device so its error counting can be switched on.
        glDevice = dynamic_cast<gl::GlDevice*>(gfx::device);
        ASSERT_NE(glDevice, nullptr);
        glDevice->setErrorChecks(true);
    }
    void TearDown() override {
        // glDevice stays null when SetUp stopped before the cast, so the error count is checked
        // only on a device that was made.
        if (glDevice) {
            EXPECT_EQ(glDevice->errorCount(), 0u) << "GL errors were reported";
        }
    }

    // Upper-left half of the target: a triangle whose diagonal edge crosses every row.
    void drawTriangle() {
        Device& device = *gfx::device;
        // Corners (-1, 1), (1, 1) and (-1, -1) cover the upper-left half of clip space, and the
        // diagonal runs from top right to bottom left; z = 0.5 lies inside the depth range cleared
        // to 1.0.
        const float vertices[] = {-1, 1, 0.5f, 1, 1, 0.5f, -1, -1, 0.5f};
        const uint16_t indices[] = {0, 1, 2};
        void* data = nullptr;
        ASSERT_EQ(device.createVertexBuffer(sizeof vertices, UsageWriteOnly, 0, PoolDefault, vertices_.put()),
                  ResultOk);
        vertices_->lock(0, 0, &data, 0);
        std::memcpy(data, vertices, sizeof vertices);
        vertices_->unlock();
        ASSERT_EQ(device.createIndexBuffer(sizeof indices, UsageWriteOnly, FormatIndex16, PoolDefault,
                                           indices_.put()),
                  ResultOk);
        indices_->lock(0, 0, &data, 0);
        std::memcpy(data, indices, sizeof indices);
        indices_->unlock();
        // One element of three floats at offset 0 in stream 0, matching the 12-byte stride given
        // to setStreamSource below.
        const VertexElement layout[] = {{0, 0, DeclTypeFloat3, DeclMethodDefault, DeclUsagePosition, 0},
                                        VertexElementEnd};
        ASSERT_EQ(device.createVertexDeclaration(layout, declaration_.put()), ResultOk);
        std::string errors;
        ASSERT_EQ(device.createProgram({"red", kVertexGlsl, kRedGlsl}, program_.put(), &errors), ResultOk)
            << errors;
        // With culling off, the winding of the three corners does not decide whether the triangle
        // is drawn.
        device.setRenderState(RenderStateCullMode, CullNone);
        device.setProgram(program_.get());
        device.setVertexDeclaration(declaration_.get());
        device.setStreamSource(0, vertices_.get(), 0, 12);
        device.setIndices(indices_.get());
        ASSERT_EQ(device.drawIndexedPrimitive(PrimitiveTriangleList, 0, 0, 3, 0, 1), ResultOk);
    }

    // A 128 x 96 window with 4x multisampling and a render height of 72: the render texture takes
    // its size from the render size, so factors of 1.0 give 128 x 72, while the back buffer stays
    // 128 x 96.
    gfxtest::ScopedSettings settings{gfxtest::settingsFor(128, 96, true, Multisample4, 72)};
    gfx::GraphicsDevice graphics{
        [](std::string* error) { return makeGlAdapter(GlSurfaceKind::Headless, error); }};
    gl::GlDevice* glDevice = nullptr;
    Ref<VertexBuffer> vertices_;
    Ref<IndexBuffer> indices_;
    Ref<VertexDeclaration> declaration_;
    Ref<Program> program_;
};

TEST_F(RenderTextureGlTest, MultisampledTargetHoldsTheResolvedPictureAndBindingsComeBack) {
    platform::ScopedNoticeRecorder notices;
    Device& device = *gfx::device;
    device.clear(ClearTarget, 0xFF0000FF, 1.0f, 0);  // the back buffer: blue

    Ref<Surface> backBuffer;
    ASSERT_EQ(device.getRenderTarget(0, backBuffer.put()), ResultOk);
    Surface* backDepth = graphics.depthStencil();
    // The counts are taken before the target exists, so they can be compared after both passes to
    // show that begin and end gave back every reference they took.
    uint32_t backBufferReferences = backBuffer->references();
    uint32_t backDepthReferences = backDepth->references();

    gfx::RenderTexture target;
    target.create(1.0f, 1.0f, true, FormatX8R8G8B8);
    ASSERT_NE(target.texture, nullptr);
    EXPECT_EQ(target.width, 128);
    EXPECT_EQ(target.height, 72);
    // Two passes show that a second begin and end on the same target draws and restores just as
    // the first did.
    for (int pass = 0; pass < 2; ++pass) {
        target.begin();
        // Between begin and end this clear reaches the target, turning it green, while the back
        // buffer keeps the blue cleared above.
        device.clear(ClearTarget | ClearZBuffer, 0xFF00FF00, 1.0f, 0);  // green
        drawTriangle();
        target.end();
    }
    EXPECT_TRUE(notices.notices.empty());

    Ref<Surface> boundTarget, boundDepth;
    ASSERT_EQ(device.getRenderTarget(0, boundTarget.put()), ResultOk);
    ASSERT_EQ(device.getDepthStencilSurface(boundDepth.put()), ResultOk);
    EXPECT_EQ(boundTarget.get(), backBuffer.get());
    EXPECT_EQ(boundDepth.get(), backDepth);
    // These references were taken by the two getters just above; they are dropped first so the
    // counts can match the ones recorded before the passes.
    boundTarget.reset();
    boundDepth.reset();
    EXPECT_EQ(backBuffer->references(), backBufferReferences);
    EXPECT_EQ(backDepth->references(), backDepthReferences);

    // The texture's level 0: red above the diagonal, green below, blended values along the edge.
    Pixels picture;
    // target.surface is the texture's level 0, the surface the multisampled picture is resolved
    // into.
    ASSERT_EQ(device.readPixels(target.surface, &picture), ResultOk);
    ASSERT_EQ(picture.width, 128u);
    ASSERT_EQ(picture.height, 72u);
    // Both points lie well away from the diagonal, so each must be fully red or fully green.
    Rgba topLeft = at(picture, 4, 4), bottomRight = at(picture, 123, 67);
    EXPECT_GT(topLeft.r, 250);
    EXPECT_LT(topLeft.g, 5);
    EXPECT_LT(bottomRight.r, 5);
    EXPECT_GT(bottomRight.g, 250);
    int blended = 0;
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x) {
            Rgba p = at(picture, x, y);
            // A red value strictly between 20 and 235 marks a pixel the triangle only partly
            // covered; each row crosses the edge once, so a resolved edge yields pixels like this
            // across its 72 rows.
            if (p.r > 20 && p.r < 235) ++blended;
        }
    EXPECT_GT(blended, 20) << "a resolved multisampled edge has partly covered pixels";

    // Nothing was drawn into the back buffer.
    Pixels back;
    ASSERT_EQ(device.readPixels(nullptr, &back), ResultOk);
    // The middle of the 128 x 96 back buffer, which only the blue clear ever reached.
    Rgba middle = at(back, 64, 48);
    EXPECT_EQ(middle.b, 255);
    EXPECT_EQ(middle.r, 0);
}

}  // namespace
