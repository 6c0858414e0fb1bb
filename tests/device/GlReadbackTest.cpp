// Read-backs that do not wait, and GPU timers, on the GL device.
#include <cstring>

#include "tests/device/GlFixture.h"

namespace platform::device {
namespace {

using GlReadbackTest = GlFixture;

// Green 0.5 reads back as 128, and alpha 0.25 as 64 where the format keeps alpha.
const float Teal[4] = {0.0f, 0.5f, 0.75f, 0.25f};

// The pixels a read-back started now gives when mapped.
std::vector<uint8_t> landed(Device& device, Surface* surface, uint32_t width, uint32_t height) {
    // Maps right after starting, so the copy must be complete when map returns. A null mapping
    // yields an empty vector, which then fails the caller's size check.
    Ref<Readback> readback;
    EXPECT_EQ(device.createReadback(width, height, readback.put()), ResultOk);
    EXPECT_EQ(device.startReadback(surface, readback.get()), ResultOk);
    const uint8_t* rgba = nullptr;
    EXPECT_EQ(readback->map(&rgba), ResultOk);
    std::vector<uint8_t> copy;
    if (rgba) copy.assign(rgba, rgba + size_t(width) * height * 4);
    EXPECT_EQ(readback->unmap(), ResultOk);
    return copy;
}

// Each surface is cleared with ARGB 0x80200000 (alpha 0x80, red 0x20) and has its upper half drawn
// teal. The readback must match readPixels byte for byte. The first pixel's alpha is 64 only on
// the A8R8G8B8 level, its green is 128, and the first byte of the bottom row is the clear's red,
// 32.
TEST_F(GlReadbackTest, GivesWhatReadPixelsGivesForEverySurfaceKind) {
    // The back buffer and the levels of textures with and without alpha: top row first, alpha 255 where
    // the format has none.
    Ref<Texture> opaque, translucent;
    ASSERT_EQ(
        device->createTexture(Width, Height, 1, UsageRenderTarget, FormatX8R8G8B8, PoolDefault, opaque.put()),
        ResultOk);
    ASSERT_EQ(device->createTexture(Width, Height, 1, UsageRenderTarget, FormatA8R8G8B8, PoolDefault,
                                    translucent.put()),
              ResultOk);
    Ref<Surface> opaqueLevel, translucentLevel;
    opaque->getSurfaceLevel(0, opaqueLevel.put());
    translucent->getSurfaceLevel(0, translucentLevel.put());
    Ref<Surface> backBuffer;
    device->getRenderTarget(0, backBuffer.put());
    for (Surface* surface : {backBuffer.get(), opaqueLevel.get(), translucentLevel.get()}) {
        device->setRenderTarget(0, surface);
        device->clear(ClearTarget, 0x80200000, 1.0f, 0);
        drawColored(quad(-1, 0, 1, 1), QuadIndices, Teal);  // the upper half
        Pixels expected = picture(surface);
        std::vector<uint8_t> got = landed(*device, surface, Width, Height);
        ASSERT_EQ(got.size(), expected.rgba.size());
        EXPECT_EQ(std::memcmp(got.data(), expected.rgba.data(), got.size()), 0) << surface->format();
        EXPECT_EQ(got[3], surface == translucentLevel.get() ? 64 : 255);
        EXPECT_EQ(got[1], 128);                        // top row: teal
        // (Height - 1) * Width * 4 = 63 * 64 * 4 = 16128, the red byte of the bottom-left pixel.
        EXPECT_EQ(got[(Height - 1) * Width * 4], 32);  // bottom row: the clear
    }
}

// The readback starts on an opaque blue clear. The red clear that follows before the map must not
// appear, so red reads 0 and blue 255. While it is mapped, a second map or start is refused, and a
// second unmap is refused as well.
TEST_F(GlReadbackTest, CopyKeepsThePictureOfWhenItStarted) {
    device->clear(ClearTarget, 0xFF0000FF, 1.0f, 0);
    Ref<Readback> readback;
    ASSERT_EQ(device->createReadback(Width, Height, readback.put()), ResultOk);
    ASSERT_EQ(device->startReadback(nullptr, readback.get()), ResultOk);
    device->clear(ClearTarget, 0xFFFF0000, 1.0f, 0);  // the next frame, drawn before the map
    const uint8_t* rgba = nullptr;
    ASSERT_EQ(readback->map(&rgba), ResultOk);
    EXPECT_EQ(rgba[0], 0);
    EXPECT_EQ(rgba[2], 255);
    EXPECT_EQ(readback->map(&rgba), ResultInvalidCall);  // mapped already
    EXPECT_EQ(device->startReadback(nullptr, readback.get()), ResultInvalidCall);
    EXPECT_EQ(readback->unmap(), ResultOk);
    EXPECT_EQ(readback->unmap(), ResultInvalidCall);
}

// Refused cases: mapping before any start, a readback half the source's width, a multisampled or
// depth source, a zero width, and a null readback.
TEST_F(GlReadbackTest, RefusesWhatItCannotCopy) {
    Ref<Readback> readback, small;
    ASSERT_EQ(device->createReadback(Width, Height, readback.put()), ResultOk);
    ASSERT_EQ(device->createReadback(Width / 2, Height, small.put()), ResultOk);
    const uint8_t* rgba = nullptr;
    EXPECT_EQ(readback->map(&rgba), ResultInvalidCall);  // nothing started
    EXPECT_EQ(device->startReadback(nullptr, small.get()), ResultInvalidCall);
    Ref<Surface> multisampled;
    ASSERT_EQ(
        device->createRenderTarget(Width, Height, FormatX8R8G8B8, Multisample4, 0, false, multisampled.put()),
        ResultOk);
    EXPECT_EQ(device->startReadback(multisampled.get(), readback.get()), ResultInvalidCall);
    // The temporary depth surface lives until the end of the full expression, so it exists during
    // the call.
    EXPECT_EQ(device->startReadback(makeDepthSurface().get(), readback.get()), ResultInvalidCall);
    EXPECT_EQ(device->createReadback(0, Height, small.put()), ResultInvalidCall);
    EXPECT_EQ(device->startReadback(nullptr, nullptr), ResultInvalidCall);
}

// elapsed is refused before any span and while one is running; end without begin and a second
// begin are refused too. After end, elapsed with true returns ResultOk, while with false it may
// still report ResultNotReady. Twenty full-screen draws give the span some GPU work.
TEST_F(GlReadbackTest, GpuTimerAnswersForItsLastFinishedSpan) {
    Ref<GpuTimer> timer;
    ASSERT_EQ(device->createGpuTimer(timer.put()), ResultOk);
    uint64_t nanoseconds = 1;
    EXPECT_EQ(timer->elapsed(&nanoseconds, true), ResultInvalidCall);  // no span yet
    EXPECT_EQ(timer->end(), ResultInvalidCall);
    ASSERT_EQ(timer->begin(), ResultOk);
    EXPECT_EQ(timer->begin(), ResultInvalidCall);
    for (int i = 0; i < 20; ++i) drawColored(quad(-1, -1, 1, 1), QuadIndices, Teal);
    EXPECT_EQ(timer->elapsed(&nanoseconds, true), ResultInvalidCall);  // still running
    ASSERT_EQ(timer->end(), ResultOk);
    ASSERT_EQ(timer->elapsed(&nanoseconds, true), ResultOk);
    // 10'000'000'000 ns is ten seconds.
    EXPECT_LT(nanoseconds, 10'000'000'000ull);  // a span of this run, not a clock reading
    Result early = timer->elapsed(&nanoseconds, false);
    EXPECT_TRUE(early == ResultOk || early == ResultNotReady) << early;
}

}  // namespace
}  // namespace platform::device
