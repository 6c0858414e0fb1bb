// Depth and stencil on GL: a 24/8 surface, every compare function and stencil operation, and clears that
// ignore the write masks.
#include "tests/device/GlFixture.h"

namespace platform::device {
namespace {

// SetUp attaches a depth-stencil surface and turns culling off, so the full-screen quads always
// draw, whatever their winding.
class GlDepthStencilTest : public GlFixture {
  protected:
    void SetUp() override {
        GlFixture::SetUp();
        depth = makeDepthSurface();
        device->setDepthStencilSurface(depth.get());
        device->setRenderState(RenderStateCullMode, CullNone);
    }
    // Draws a full-screen quad in green and says whether it reached the picture.
    bool drawPasses(float z = 0.5f) {
        const float green[4] = {0, 1, 0, 1};
        // The colour is cleared to black before each draw, so green at the centre means this draw,
        // and not an earlier one, passed the depth and stencil tests.
        device->clear(ClearTarget, 0xFF000000, 1.0f, 0);
        drawColored(quad(-1, -1, 1, 1, z), QuadIndices, green);
        return pixel(32, 32)[1] == 255;
    }
    Ref<Surface> depth;
};

// The comparisons with a new value against a stored one, as (new < stored, new == stored, new > stored).
struct CompareCase {
    // For depth, "new" is the quad's z and "stored" the cleared depth. For stencil, the reference
    // takes the place of "new" and is compared against the stored value.
    CompareFunc func;
    bool less, equal, greater;
};
const CompareCase CompareCases[] = {
    {CompareNever, false, false, false},      {CompareLess, true, false, false},
    {CompareEqual, false, true, false},       {CompareLessEqual, true, true, false},
    {CompareGreater, false, false, true},     {CompareNotEqual, true, false, true},
    {CompareGreaterEqual, false, true, true}, {CompareAlways, true, true, true},
};

TEST_F(GlDepthStencilTest, DepthCompareFunctions) {
    device->setRenderState(RenderStateZEnable, 1);
    // Depth writes are off, so the 0.5 cleared for each function stays put across its three draws.
    device->setRenderState(RenderStateZWriteEnable, 0);
    for (const CompareCase& c : CompareCases) {
        device->setRenderState(RenderStateZFunc, c.func);
        device->clear(ClearZBuffer, 0, 0.5f, 0);
        EXPECT_EQ(drawPasses(0.25f), c.less) << "function " << c.func << ", nearer";
        EXPECT_EQ(drawPasses(0.5f), c.equal) << "function " << c.func << ", equal";
        EXPECT_EQ(drawPasses(0.75f), c.greater) << "function " << c.func << ", farther";
    }
}

TEST_F(GlDepthStencilTest, StencilCompareFunctionsPutTheReferenceFirst) {
    device->setRenderState(RenderStateStencilEnable, 1);
    for (const CompareCase& c : CompareCases) {
        device->setRenderState(RenderStateStencilFunc, c.func);
        // The stored value is 5. References 4, 5 and 6 test less, equal and greater with the
        // reference on the left, so CompareLess passes only at reference 4.
        device->clear(ClearStencil, 0, 1.0f, 5);
        for (auto [reference, expected] :
             {std::pair{4u, c.less}, std::pair{5u, c.equal}, std::pair{6u, c.greater}}) {
            device->setRenderState(RenderStateStencilRef, reference);
            EXPECT_EQ(drawPasses(), expected) << "function " << c.func << ", reference " << reference;
        }
    }
}

TEST_F(GlDepthStencilTest, StencilOperationsOnEightBits) {
    struct Case {
        StencilOp op;
        uint32_t before, after;
    };
    // Stencil values are eight bits. Invert turns 5 into 255 − 5 = 250, Incr and Decr wrap between
    // 255 and 0, the Sat forms stop at 255 and 0, and Replace writes the reference 9.
    const Case cases[] = {
        {StencilOpKeep, 5, 5},        {StencilOpZero, 5, 0},    {StencilOpReplace, 5, 9},
        {StencilOpIncrSat, 255, 255}, {StencilOpDecrSat, 0, 0}, {StencilOpInvert, 5, 250},
        {StencilOpIncr, 255, 0},      {StencilOpDecr, 0, 255},  {StencilOpIncr, 5, 6},
    };
    device->setRenderState(RenderStateStencilEnable, 1);
    for (const Case& c : cases) {
        device->clear(ClearStencil, 0, 1.0f, c.before);
        device->setRenderState(RenderStateStencilFunc, CompareAlways);
        device->setRenderState(RenderStateStencilRef, 9);
        device->setRenderState(RenderStateStencilPass, c.op);
        // Colour writes are off during the operation's draw, so only the stencil changes. The
        // second draw then passes only if the stored value equals c.after.
        device->setRenderState(RenderStateColorWriteEnable, 0);
        drawPasses();
        device->setRenderState(RenderStateColorWriteEnable, ColorWriteAll);
        device->setRenderState(RenderStateStencilPass, StencilOpKeep);
        device->setRenderState(RenderStateStencilFunc, CompareEqual);
        device->setRenderState(RenderStateStencilRef, c.after);
        EXPECT_TRUE(drawPasses()) << "operation " << c.op << " on " << c.before;
    }
}

TEST_F(GlDepthStencilTest, FailAndDepthFailOperationsApplyToTheirCase) {
    device->setRenderState(RenderStateStencilEnable, 1);
    device->setRenderState(RenderStateZEnable, 1);
    device->setRenderState(RenderStateZFunc, CompareLess);
    // The stencil starts at 1 and the depth at 0.5. The draw at 0.75 fails the Less test and
    // writes 7 through StencilZFail.
    device->clear(ClearStencil | ClearZBuffer, 0, 0.5f, 1);
    // Depth fails (0.75 is behind 0.5): StencilZFail replaces with 7.
    device->setRenderState(RenderStateStencilZFail, StencilOpReplace);
    device->setRenderState(RenderStateStencilRef, 7);
    drawPasses(0.75f);
    // Stencil fails (reference 3 != 7): StencilFail zeroes.
    device->setRenderState(RenderStateStencilFunc, CompareEqual);
    device->setRenderState(RenderStateStencilRef, 3);
    device->setRenderState(RenderStateStencilFail, StencilOpZero);
    EXPECT_FALSE(drawPasses(0.25f));
    device->setRenderState(RenderStateStencilFail, StencilOpKeep);
    device->setRenderState(RenderStateStencilZFail, StencilOpKeep);
    // Reference 0 matches only if the stencil-failing draw zeroed the stored 7. Had it been kept,
    // this draw would fail.
    device->setRenderState(RenderStateStencilRef, 0);
    EXPECT_TRUE(drawPasses(0.25f));
}

TEST_F(GlDepthStencilTest, StencilMasksLimitTestAndWrite) {
    device->setRenderState(RenderStateStencilEnable, 1);
    device->clear(ClearStencil, 0, 1.0f, 0xF0);
    // With a compare mask of 0x0F, the stored 0xF0 becomes 0, which equals the masked reference 0.
    device->setRenderState(RenderStateStencilMask, 0x0F);  // only the low bits compare
    device->setRenderState(RenderStateStencilFunc, CompareEqual);
    device->setRenderState(RenderStateStencilRef, 0);
    EXPECT_TRUE(drawPasses());
    device->setRenderState(RenderStateStencilMask, 0xFF);
    // With a write mask of 0x0F, StencilOpZero can clear only the low four bits, which are already
    // zero.
    device->setRenderState(RenderStateStencilWriteMask, 0x0F);
    device->setRenderState(RenderStateStencilFunc, CompareAlways);
    device->setRenderState(RenderStateStencilPass, StencilOpZero);
    drawPasses();  // clears the low bits only: 0xF0 stays
    device->setRenderState(RenderStateStencilPass, StencilOpKeep);
    device->setRenderState(RenderStateStencilFunc, CompareEqual);
    device->setRenderState(RenderStateStencilRef, 0xF0);
    EXPECT_TRUE(drawPasses());
}

TEST_F(GlDepthStencilTest, ClearsIgnoreTheWriteMasks) {
    device->setRenderState(RenderStateZEnable, 1);
    device->setRenderState(RenderStateZFunc, CompareLess);
    // The depth is first set to 0.1, so a draw at 0.5 can pass later only if the next clear really
    // writes 1.0 while depth writes are off.
    device->clear(ClearZBuffer, 0, 0.1f, 0);
    device->setRenderState(RenderStateZWriteEnable, 0);
    device->setRenderState(RenderStateStencilWriteMask, 0);
    device->setRenderState(RenderStateColorWriteEnable, 0);
    // Depth cleared to 1.0 although depth writes are off, so a draw at 0.5 passes again.
    device->clear(ClearZBuffer | ClearStencil, 0, 1.0f, 3);
    device->setRenderState(RenderStateColorWriteEnable, ColorWriteAll);
    device->setRenderState(RenderStateStencilEnable, 1);
    device->setRenderState(RenderStateStencilFunc, CompareEqual);
    device->setRenderState(RenderStateStencilRef, 3);
    EXPECT_TRUE(drawPasses(0.5f));
    device->setRenderState(RenderStateColorWriteEnable, 0);
    // Colour writes are disabled, but the clear still turns the pixel green.
    device->clear(ClearTarget, 0xFF00FF00, 1.0f, 0);
    EXPECT_EQ(pixel(1, 1), (Rgba{0, 255, 0, 255}));
}

// A clear the same as the last one, with nothing drawn since, is left out; one after a draw, a copy onto
// the target or on other surfaces is not.
TEST_F(GlDepthStencilTest, ARepeatedClearStillClearsWhateverChangedSince) {
    const float green[4] = {0, 1, 0, 1};
    // The second clear is identical to the first with nothing in between. The pixel is red whether
    // or not it runs.
    device->clear(ClearTarget, 0xFFFF0000, 1.0f, 0);
    device->clear(ClearTarget, 0xFFFF0000, 1.0f, 0);
    EXPECT_EQ(pixel(1, 1), (Rgba{255, 0, 0, 255}));
    drawColored(quad(-1, -1, 1, 1), QuadIndices, green);
    // The green draw came after the last identical clear, so this clear must run, or the pixel
    // would stay green.
    device->clear(ClearTarget, 0xFFFF0000, 1.0f, 0);
    EXPECT_EQ(pixel(1, 1), (Rgba{255, 0, 0, 255})) << "after a draw";

    Ref<Surface> blue, backBuffer;
    device->getRenderTarget(0, backBuffer.put());
    device->createRenderTarget(Width, Height, FormatX8R8G8B8, MultisampleNone, 0, false, blue.put());
    device->setRenderTarget(0, blue.get());
    device->clear(ClearTarget, 0xFF0000FF, 1.0f, 0);
    device->setRenderTarget(0, backBuffer.get());
    // Copying the blue target onto the back buffer counts as a change, so the red clear that
    // follows must not be skipped as a repeat.
    device->stretchRect(blue.get(), nullptr, backBuffer.get(), nullptr, TextureFilterNone);
    device->clear(ClearTarget, 0xFFFF0000, 1.0f, 0);
    EXPECT_EQ(pixel(1, 1), (Rgba{255, 0, 0, 255})) << "after a copy onto it";

    // Depth: cleared, drawn at 0.5, cleared again: a draw at 0.75 passes a less-than test once more.
    device->setRenderState(RenderStateZEnable, 1);
    device->setRenderState(RenderStateZFunc, CompareLess);
    device->clear(ClearZBuffer, 0, 1.0f, 0);
    EXPECT_TRUE(drawPasses(0.5f));
    // The first of these clears follows the draw at 0.5 and must run for the 0.75 draw to pass
    // Less. The second is the skippable repeat.
    device->clear(ClearZBuffer, 0, 1.0f, 0);
    device->clear(ClearZBuffer, 0, 1.0f, 0);
    EXPECT_TRUE(drawPasses(0.75f));
}

TEST_F(GlDepthStencilTest, ClearWithoutADepthSurfaceIsRefused) {
    // With no depth-stencil surface attached, a depth clear returns ResultInvalidCall. Querying
    // the surface returns ResultNotAvailable and leaves the out reference null.
    device->setDepthStencilSurface(nullptr);
    EXPECT_EQ(device->clear(ClearZBuffer, 0, 1.0f, 0), ResultInvalidCall);
    Ref<Surface> none;
    EXPECT_EQ(device->getDepthStencilSurface(none.put()), ResultNotAvailable);
    EXPECT_EQ(none.get(), nullptr);
}

}  // namespace
}  // namespace platform::device
