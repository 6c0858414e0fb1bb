// Textures on GL: images upload top row first, (0, 0) is the top-left texel, and a texture drawn into
// through its level 0 samples the right way up; multisampled targets resolve through stretchRect.
#include "tests/device/GlFixture.h"

namespace platform::device {
namespace {

using GlTextureTest = GlFixture;

// Full red for drawColored in the render-target tests.
const float Red[4] = {1, 0, 0, 1};

// A 2 x 2 image, bytes B, G, R, A, top row first: red, green / blue, white.
const uint8_t Checker[16] = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};

// The 2 x 2 texture stretched over 64 x 64 gives each texel a 32 x 32 quarter. Samples at 8 and 56
// sit well inside the quarters, away from filtering near the centre. The pitch 8 is two texels of
// 4 bytes, and the BGRA bytes read back as RGBA.
TEST_F(GlTextureTest, ImageTopRowIsAtTextureCoordinateZero) {
    Ref<Texture> texture;
    ASSERT_EQ(device->createTexture(2, 2, 1, 0, FormatA8R8G8B8, PoolManaged, texture.put()), ResultOk);
    ASSERT_EQ(device->updateTexture(texture.get(), Checker, 8), ResultOk);
    device->setTexture(0, texture.get());
    device->clear(ClearTarget, 0xFF000000, 1.0f, 0);
    drawTextured(quad(-1, -1, 1, 1), QuadIndices);
    EXPECT_EQ(pixel(8, 8), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(56, 8), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixel(8, 56), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixel(56, 56), (Rgba{255, 255, 255, 255}));
}

TEST_F(GlTextureTest, UpdateHonoursThePitchAndBuildsTheMipLevels) {
    // 4 x 4 blue pixels in rows of 20 bytes; the padding is red and must not show.
    std::vector<uint8_t> image(20 * 4, 0);
    for (size_t row = 0; row < 4; ++row) {
        // Bytes 0 and 3 of each pixel are B and A, so the four pixels are opaque blue. Bytes 18
        // and 19 are the R and A of the padding slot, which make it opaque red.
        for (size_t x = 0; x < 4; ++x) image[row * 20 + x * 4 + 0] = image[row * 20 + x * 4 + 3] = 255;
        image[row * 20 + 18] = image[row * 20 + 19] = 255;
    }
    Ref<Texture> texture;
    ASSERT_EQ(device->createTexture(4, 4, 0, 0, FormatA8R8G8B8, PoolManaged, texture.put()), ResultOk);
    ASSERT_EQ(texture->levels(), 3u);
    // The pitch is 20 bytes: 16 bytes of image and 4 of padding.
    ASSERT_EQ(device->updateTexture(texture.get(), image.data(), 20), ResultOk);
    // The bottom-right pixel sits next to the padding on level 0 and is averaged from blue alone
    // on levels 1 and 2, so red here would mean the padding was read.
    for (uint32_t level = 0; level < 3; ++level) {
        Ref<Surface> surface;
        ASSERT_EQ(texture->getSurfaceLevel(level, surface.put()), ResultOk);
        EXPECT_EQ(pixel(surface->width() - 1, surface->height() - 1, surface.get()), (Rgba{0, 0, 255, 255}))
            << "level " << level;
    }
    // A pitch of 12 is below the 16 bytes of one 4-pixel row.
    EXPECT_EQ(device->updateTexture(texture.get(), image.data(), 12),
              ResultInvalidCall);  // shorter than a row
}

TEST_F(GlTextureTest, AddressModesRepeatOrClampOutsideZeroToOne) {
    Ref<Texture> texture;
    device->createTexture(2, 2, 1, 0, FormatA8R8G8B8, PoolManaged, texture.put());
    device->updateTexture(texture.get(), Checker, 8);
    device->setTexture(0, texture.get());
    // u from 0 to 2 across the screen: wrap repeats red on the right half, clamp stretches green.
    std::vector<TestVertex> wide = quad(-1, -1, 1, 1);
    for (TestVertex& v : wide) v.u *= 2;
    struct Case {
        TextureAddress address;
        Rgba rightTop;
    };
    // Pixel (36, 4) sits at u ≈ 36.5 / 64 * 2 ≈ 1.14 near the top. Wrap turns that into 0.14, the
    // left (red) texel. Clamp turns it into 1, and mirror into 0.86, both the right (green) texel.
    for (Case c : {Case{TextureAddressWrap, {255, 0, 0, 255}}, Case{TextureAddressClamp, {0, 255, 0, 255}},
                   Case{TextureAddressMirror, {0, 255, 0, 255}}}) {
        SamplerState state;
        state.addressU = state.addressV = c.address;
        device->setSamplerState(0, state);
        drawTextured(wide, QuadIndices);
        EXPECT_EQ(pixel(36, 4), c.rightTop) << "address mode " << c.address;
    }
}

// Rendering into level 0 must store the picture top row first: the upper-half quad shows up at row
// 2. Sampling the texture full-screen then puts that red at the top of the back buffer and the
// level's black clear at the bottom. The blue back-buffer clear is fully covered by the quad.
TEST_F(GlTextureTest, TextureDrawnIntoThroughItsLevelSamplesTheRightWayUp) {
    Ref<Texture> texture;
    ASSERT_EQ(device->createTexture(32, 32, 1, UsageRenderTarget, FormatX8R8G8B8, PoolDefault, texture.put()),
              ResultOk);
    Ref<Surface> level;
    ASSERT_EQ(texture->getSurfaceLevel(0, level.put()), ResultOk);
    Ref<Surface> backBuffer;
    ASSERT_EQ(device->getRenderTarget(0, backBuffer.put()), ResultOk);

    device->setRenderTarget(0, level.get());
    device->clear(ClearTarget, 0xFF000000, 1.0f, 0);
    drawColored(quad(-1, 0, 1, 1), QuadIndices, Red);  // the top half
    EXPECT_EQ(pixel(16, 2, level.get()), (Rgba{255, 0, 0, 255}));

    device->setRenderTarget(0, backBuffer.get());
    device->setTexture(0, texture.get());
    device->clear(ClearTarget, 0xFF0000FF, 1.0f, 0);
    drawTextured(quad(-1, -1, 1, 1), QuadIndices);
    EXPECT_EQ(pixel(32, 4), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(32, 60), (Rgba{0, 0, 0, 255}));
}

TEST_F(GlTextureTest, MultisampledTargetResolvesIntoTheTexture) {
    Ref<Surface> multisampled;
    ASSERT_EQ(device->createRenderTarget(32, 32, FormatX8R8G8B8, Multisample4, 0, false, multisampled.put()),
              ResultOk);
    Ref<Surface> depth;
    // The depth surface matches the target's size and four samples.
    ASSERT_EQ(device->createDepthStencilSurface(32, 32, FormatD24S8, Multisample4, 0, true, depth.put()),
              ResultOk);
    Ref<Texture> texture;
    device->createTexture(32, 32, 1, UsageRenderTarget, FormatX8R8G8B8, PoolDefault, texture.put());
    Ref<Surface> level;
    texture->getSurfaceLevel(0, level.put());

    device->setRenderTarget(0, multisampled.get());
    device->setDepthStencilSurface(depth.get());
    ASSERT_EQ(device->clear(ClearTarget | ClearZBuffer | ClearStencil, 0xFF000000, 1.0f, 0), ResultOk);
    // A diagonal edge: below-left of it red, the rest black.
    const std::vector<TestVertex> triangle = {{-1, 1, 0.5f, 0, 0}, {1, -1, 0.5f, 0, 0}, {-1, -1, 0.5f, 0, 0}};
    drawColored(triangle, {0, 1, 2}, Red);
    // Null rectangles make the resolve copy the whole 32 x 32 target into the same-sized level.
    ASSERT_EQ(device->stretchRect(multisampled.get(), nullptr, level.get(), nullptr, TextureFilterNone),
              ResultOk);

    Pixels resolved = picture(level.get());
    // Row 28, column 3 lies below the diagonal, while row 3, column 28 lies above it.
    EXPECT_EQ(resolved.rgba[(28 * 32 + 3) * 4], 255);  // bottom left: red
    EXPECT_EQ(resolved.rgba[(3 * 32 + 28) * 4], 0);    // top right: black
    // Pixels on the edge are partly covered: the samples were averaged.
    bool blended = false;
    for (uint32_t x = 0; x < 32; ++x) {
        // Pixel (x, x) lies on the edge, so at least one is expected to average to a red strictly
        // between 0 and 255.
        uint8_t red = resolved.rgba[(x * 32 + x) * 4];
        blended |= red > 0 && red < 255;
    }
    EXPECT_TRUE(blended);
    // A resolve cannot scale.
    Rect half{0, 0, 16, 16};
    EXPECT_EQ(device->stretchRect(multisampled.get(), nullptr, level.get(), &half, TextureFilterNone),
              ResultInvalidCall);
}

// A green 16 x 16 target is stretched into the back buffer's top-left 32 x 32. (16, 16) falls
// inside it and (48, 48) keeps the black clear. A rectangle reaching past the 64-pixel back buffer
// is refused.
TEST_F(GlTextureTest, StretchRectScalesIntoARectangle) {
    Ref<Surface> backBuffer;
    ASSERT_EQ(device->getRenderTarget(0, backBuffer.put()), ResultOk);
    device->clear(ClearTarget, 0xFF000000, 1.0f, 0);
    Ref<Surface> source;
    device->createRenderTarget(16, 16, FormatX8R8G8B8, MultisampleNone, 0, false, source.put());
    device->setRenderTarget(0, source.get());
    device->clear(ClearTarget, 0xFF00FF00, 1.0f, 0);
    Rect topLeft{0, 0, 32, 32};
    ASSERT_EQ(device->stretchRect(source.get(), nullptr, backBuffer.get(), &topLeft, TextureFilterLinear),
              ResultOk);
    EXPECT_EQ(pixel(16, 16), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixel(48, 48), (Rgba{0, 0, 0, 255}));
    Rect outside{48, 48, 80, 80};
    EXPECT_EQ(device->stretchRect(source.get(), nullptr, backBuffer.get(), &outside, TextureFilterLinear),
              ResultInvalidCall);
}

}  // namespace
}  // namespace platform::device
