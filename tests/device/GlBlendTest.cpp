// Blending on GL: each blend operation and factor the engine uses, and the colour write mask.
#include <algorithm>
#include <cmath>

#include "tests/device/GlFixture.h"

namespace platform::device {
namespace {

// Destination 0x80402000 cleared into an A8R8G8B8 target, source (0.25, 0.5, 1.0, 0.75) drawn over it.
constexpr float Dst[4] = {0x40 / 255.0f, 0x20 / 255.0f, 0x00 / 255.0f, 0x80 / 255.0f};
constexpr float Src[4] = {0.25f, 0.5f, 1.0f, 0.75f};

// Computes on the CPU the blend factor for one channel, the way the device should. The alpha
// factors use Src[3] or Dst[3] for every channel. Any factor not listed, BlendBothSrcAlpha among
// them, gives -1.
float factor(uint32_t blend, int channel) {
    float srcAlpha = Src[3], dstAlpha = Dst[3];
    switch (blend) {
        case BlendZero:
            return 0;
        case BlendOne:
            return 1;
        case BlendSrcColor:
            return Src[channel];
        case BlendInvSrcColor:
            return 1 - Src[channel];
        case BlendSrcAlpha:
            return srcAlpha;
        case BlendInvSrcAlpha:
            return 1 - srcAlpha;
        case BlendDestAlpha:
            return dstAlpha;
        case BlendInvDestAlpha:
            return 1 - dstAlpha;
        case BlendDestColor:
            return Dst[channel];
        case BlendInvDestColor:
            return 1 - Dst[channel];
    }
    return -1;
}

// Applies one blend operation to the already weighted source and destination. Min and max are not
// handled here and give -1; they have their own test.
float combine(uint32_t op, float source, float destination) {
    switch (op) {
        case BlendOpAdd:
            return source + destination;
        case BlendOpSubtract:
            return source - destination;
        case BlendOpRevSubtract:
            return destination - source;
    }
    return -1;
}

class GlBlendTest : public GlFixture {
  protected:
    // Each call first turns blending off and clears the target to 0x80402000, so every case starts
    // from the same destination. It then turns blending on with the given state, draws Src over
    // the whole target and returns the centre pixel.
    Rgba blend(uint32_t op, uint32_t source, uint32_t destination) {
        device->setRenderState(RenderStateAlphaBlendEnable, 0);
        device->clear(ClearTarget, 0x80402000, 1.0f, 0);
        device->setRenderState(RenderStateAlphaBlendEnable, 1);
        device->setRenderState(RenderStateBlendOp, op);
        device->setRenderState(RenderStateSrcBlend, source);
        device->setRenderState(RenderStateDestBlend, destination);
        drawColored(quad(-1, -1, 1, 1), QuadIndices, Src);
        return pixel(32, 32, target.get());
    }
    void SetUp() override {
        GlFixture::SetUp();
        // The target format keeps an alpha channel, which is where the DestAlpha factors read
        // Dst[3] from.
        device->createRenderTarget(Width, Height, FormatA8R8G8B8, MultisampleNone, 0, false, target.put());
        device->setRenderTarget(0, target.get());
    }
    Ref<Surface> target;
};

TEST_F(GlBlendTest, OperationsAndFactors) {
    struct Case {
        uint32_t op, source, destination;
    };
    // Every pair the engine passes, plus the other operations and factors.
    const Case cases[] = {
        {BlendOpAdd, BlendSrcAlpha, BlendInvSrcAlpha},   {BlendOpAdd, BlendOne, BlendDestColor},
        {BlendOpAdd, BlendOne, BlendInvDestColor},       {BlendOpAdd, BlendDestColor, BlendOne},
        {BlendOpAdd, BlendDestColor, BlendInvDestColor}, {BlendOpAdd, BlendSrcColor, BlendOne},
        {BlendOpAdd, BlendSrcColor, BlendInvDestColor},  {BlendOpAdd, BlendInvSrcColor, BlendOne},
        {BlendOpAdd, BlendInvSrcColor, BlendSrcColor},   {BlendOpAdd, BlendSrcAlpha, BlendInvDestColor},
        {BlendOpAdd, BlendDestAlpha, BlendInvDestAlpha}, {BlendOpAdd, BlendZero, BlendOne},
        {BlendOpSubtract, BlendOne, BlendOne},           {BlendOpRevSubtract, BlendOne, BlendSrcAlpha},
    };
    for (const Case& c : cases) {
        Rgba got = blend(c.op, c.source, c.destination);
        for (int channel = 0; channel < 4; ++channel) {
            // For example, Add with SrcAlpha and InvSrcAlpha on red gives 0.25 × 0.75 + (64/255) ×
            // 0.25 ≈ 0.2502, which scales to 63.8 and rounds to 64.
            float value = combine(c.op, Src[channel] * factor(c.source, channel),
                                  Dst[channel] * factor(c.destination, channel));
            // Clamping matters for the subtract operations. For Subtract One One, red gives 0.25 −
            // 0.251 < 0, which stores as 0, and blue gives 1.0 − 0 = 1, which stores as 255. A
            // tolerance of 2 allows for rounding on the device.
            int expected = int(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
            EXPECT_NEAR(got[channel], expected, 2)
                << "op " << c.op << " source " << c.source << " destination " << c.destination << " channel "
                << channel;
        }
    }
}

TEST_F(GlBlendTest, MinAndMaxIgnoreTheFactors) {
    Rgba min = blend(BlendOpMin, BlendZero, BlendZero);
    Rgba max = blend(BlendOpMax, BlendZero, BlendZero);
    for (int channel = 0; channel < 4; ++channel) {
        // For red, min(0.25, 64/255) is 0.25, which scales to 63.75 and rounds to 64. The factors,
        // left at BlendZero, would give 0 if they were applied.
        EXPECT_NEAR(min[channel], std::lround(std::min(Src[channel], Dst[channel]) * 255), 1);
        EXPECT_NEAR(max[channel], std::lround(std::max(Src[channel], Dst[channel]) * 255), 1);
    }
}

TEST_F(GlBlendTest, BothSrcAlphaSetsTheDestinationFactorToo) {
    // Only the source factor is set to BothSrcAlpha and the destination is left at Zero. The pixel
    // must still match SrcAlpha with InvSrcAlpha, so the destination factor is replaced as well.
    Rgba both = blend(BlendOpAdd, BlendBothSrcAlpha, BlendZero);
    Rgba plain = blend(BlendOpAdd, BlendSrcAlpha, BlendInvSrcAlpha);
    EXPECT_EQ(both, plain);
}

TEST_F(GlBlendTest, BlendingOffWritesTheSourceAsItIs) {
    // This leaves additive One/One state set, which the unblended draw that follows must ignore.
    // Src alpha 0.75 × 255 = 191.25 is stored as 191.
    blend(BlendOpAdd, BlendOne, BlendOne);
    device->setRenderState(RenderStateAlphaBlendEnable, 0);
    drawColored(quad(-1, -1, 1, 1), QuadIndices, Src);
    EXPECT_EQ(pixel(32, 32, target.get()), (Rgba{64, 128, 255, 191}));
}

TEST_F(GlBlendTest, ColorWriteMaskKeepsTheMaskedChannels) {
    device->clear(ClearTarget, 0x80402000, 1.0f, 0);
    // White reaches only red and alpha. Green and blue keep the 0x20 and 0x00 from the clear.
    device->setRenderState(RenderStateColorWriteEnable, ColorWriteRed | ColorWriteAlpha);
    const float white[4] = {1, 1, 1, 1};
    drawColored(quad(-1, -1, 1, 1), QuadIndices, white);
    EXPECT_EQ(pixel(32, 32, target.get()), (Rgba{255, 0x20, 0x00, 255}));
    // A mask of 0 writes no channel at all, so drawing Src leaves the pixel as it was.
    device->setRenderState(RenderStateColorWriteEnable, 0);
    drawColored(quad(-1, -1, 1, 1), QuadIndices, Src);
    EXPECT_EQ(pixel(32, 32, target.get()), (Rgba{255, 0x20, 0x00, 255}));
}

}  // namespace
}  // namespace platform::device
