// InitFilters on the recording device: order and sizes of what it makes, the grids' extents on two
// screens, the filter effects, a failed target that does not stop the rest; the render-state operations;
// the cleared scene.
#include "post/FilterSetup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "post/RenderStates.h"
#include "resources/EffectManager.h"
#include "tests/post/PostFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using namespace platform::device;
using Lines = std::vector<std::string>;

// The bounds of a grid's base vertices in screen units, with the origin at the centre.
struct Extent {
    float left, right, bottom, top;
};

Extent extentOf(const post::ScreenGrid& grid) {
    // Starts from ±1e9, so the first vertex sets all four bounds. An empty grid would return these
    // starting values.
    Extent e{1e9f, -1e9f, 1e9f, -1e9f};
    for (const post::GridVertex& v : grid.baseVertices) {
        e.left = std::min(e.left, v.position.x);
        e.right = std::max(e.right, v.position.x);
        e.bottom = std::min(e.bottom, v.position.y);
        e.top = std::max(e.top, v.position.y);
    }
    return e;
}

// Compares floats exactly, so the grid coordinates must be whole numbers.
MATCHER_P4(Spans, left, right, bottom, top, "") {
    return arg.left == left && arg.right == right && arg.bottom == bottom && arg.top == top;
}

// The first word and sizes of each creation call, e.g. "createTexture 1280 720".
Lines creations(const CallLog& log) {
    // For example, "createTexture 1280 720 ..." becomes "createTexture 1280 720",
    // "createVertexBuffer 128 ..." becomes "createVertexBuffer 128", and "Effect::create path"
    // keeps only the path.
    Lines out;
    for (const std::string& entry : log.entries()) {
        std::istringstream words(entry);
        std::string call, a, b;
        words >> call >> a >> b;
        if (call == "createTexture" || call == "createVertexBuffer") out.push_back(call + " " + a + " " + b);
        // Overwrites the entry pushed just above, so a vertex buffer keeps only its first word
        // after the call name.
        if (call == "createVertexBuffer") out.back() = call + " " + a;
        if (call == "Effect::create") out.push_back(call + " " + a);
    }
    return out;
}

class FilterSetupTest : public posttest::PostFixture {};

TEST_F(FilterSetupTest, MakesTexturesGridsTargetsAndEffectsInOrder) {
    // The fixture does not run InitFilters, so this test sees every creation call InitFilters
    // makes.
    log().clear();
    post::InitFilters();
    EXPECT_THAT(shown(), ElementsAreArray(Lines{}));
    EXPECT_THAT(
        creations(log()),
        ElementsAre("createTexture 1280 720",  // SpareTexture
                    "createVertexBuffer 128", "createVertexBuffer 128", "createVertexBuffer 128",
                    "createVertexBuffer 128",  // OutputGrid, TargetGrid, EdgeStrip, SpareOverlayGrid
                    "createTexture 1024 576", "createTexture 1024 576",  // SceneTarget, FullTarget
                    "createTexture 512 288", "createTexture 512 288", "createTexture 512 288",
                    "createTexture 512 288",  // the spares
                    "createTexture 512 288", "createTexture 512 288", "createTexture 256 144",
                    "Effect::create DefaultFilters/DefaultFilter.fx",
                    "Effect::create DefaultFilters/Guassian.fx",
                    "Effect::create DefaultFilters/NearestEdge.fx",
                    "Effect::create DefaultFilters/BlurFilter.fx", "Effect::create DefaultFilters/color.fx"));
    EXPECT_EQ(post::HalfTargetB.texture->width(), 512u);
    EXPECT_EQ(post::HalfTargetA.texture->height(), 288u);
    EXPECT_EQ(post::QuarterTarget.width, 256);
    // The scene target is multisampled, with a 4x multisample surface matching the fixture's
    // Multisample4 setting.
    EXPECT_TRUE(post::SceneTarget.multisampled);
    EXPECT_EQ(post::SceneTarget.multisampleSurface->multisample(), Multisample4);
    EXPECT_EQ(post::SpareTexture.width, 1280);

    // The band is 1024 x 576 with bars of 96 above and below: the strip is its lowest two rows.
    EXPECT_THAT(extentOf(post::OutputGrid), Spans(-513.0f, 511.0f, -288.0f, 288.0f));
    // TargetGrid covers the whole 1024 x 768 screen, ±512 by ±384.
    EXPECT_THAT(extentOf(post::TargetGrid), Spans(-512.0f, 512.0f, -384.0f, 384.0f));
    // From -288 to -286: two units at the bottom edge of the 576-high band.
    EXPECT_THAT(extentOf(post::EdgeStrip), Spans(-512.0f, 512.0f, -288.0f, -286.0f));
    // SpareOverlayGrid spans 800 x 450 units.
    EXPECT_THAT(extentOf(post::SpareOverlayGrid), Spans(-400.0f, 400.0f, -225.0f, 225.0f));

    // Registry names as the passes select them, with the passes they begin.
    const resources::EffectManager& effects = resources::FilterEffects;
    // Effects are registered in load order, so nameAt(i) and objectAt(i) line up with the creation
    // calls above.
    ASSERT_EQ(effects.size(), 5u);
    const char* names[] = {"DefaultFilter", "Guassian", "NearestEgde", "Blur", "color"};
    // Blur has three passes and the other effects have one each.
    const uint32_t passes[] = {1, 1, 1, 3, 1};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_STREQ(effects.nameAt(i), names[i]);
        EXPECT_EQ(effects.objectAt(i)->passCount(), passes[i]) << names[i];
    }
    // Every effect has a 16-float "matProjection". Only the effects that the passes feed per-pixel
    // values to have "offset", "radius" or "power".
    for (const char* effect : {"DefaultFilter", "Guassian", "NearestEgde", "Blur", "color"})
        EXPECT_EQ(effects.find(effect)->floats("matProjection").size(), 16u) << effect;
    for (const char* effect : {"Guassian", "NearestEgde"})
        EXPECT_EQ(effects.find(effect)->floats("offset").size(), 2u) << effect;
    EXPECT_EQ(effects.find("Guassian")->floats("radius").size(), 1u);
    EXPECT_EQ(effects.find("NearestEgde")->floats("power").size(), 1u);
    EXPECT_EQ(effects.find("Blur")->floats("radius").size(), 1u);
}

TEST_F(FilterSetupTest, AFailedTargetIsReportedAndTheRestAreMade) {
    // The second createTexture belongs to SceneTarget, because SpareTexture's texture is created
    // first.
    log().failCall("createTexture", 2);  // SceneTarget's texture
    post::InitFilters();
    // One failure gives exactly one notice. Later targets and all five effects are still made.
    EXPECT_THAT(shown(), ElementsAre("RenderTexture|CreateTexture"));
    EXPECT_EQ(post::SceneTarget.texture, nullptr);
    EXPECT_NE(post::FullTarget.texture, nullptr);
    EXPECT_NE(post::QuarterTarget.texture, nullptr);
    EXPECT_EQ(resources::FilterEffects.size(), 5u);
}

// After a release, the device's live object count returns to its value before InitFilters, and a
// second InitFilters builds working globals again.
TEST_F(FilterSetupTest, ReleaseGivesBackEverythingAndInitRunsAgain) {
    const uint32_t before = device()->liveObjects();
    post::InitFilters();
    post::ReleaseFilters();
    EXPECT_EQ(device()->liveObjects(), before);
    post::InitFilters();
    EXPECT_TRUE(post::OutputGrid.drawable());
    EXPECT_EQ(resources::FilterEffects.size(), 5u);
}

TEST_F(FilterSetupTest, ClearedSceneIsPureGreenWithZeroAlphaInSceneTarget) {
    post::InitFilters();
    learnNames();
    // The trace starts after InitFilters' own calls.
    const size_t from = log().entries().size();
    post::ClearSceneTarget(12.5f);
    // The clear colour is pure green with zero alpha. The time argument of 12.5 leaves no trace.
    EXPECT_THAT(trace(from), ElementsAre("target SceneTarget", "scene", "clear 1 0x0000FF00 1 0", "end scene",
                                         "target back buffer", "resolve SceneTarget"));
}

TEST_F(FilterSetupTest, ClearOfAFailedSceneTargetLeavesTheBackBufferAlone) {
    log().failCall("createTexture", 2);
    post::InitFilters();
    log().clear();
    // With SceneTarget's texture missing, the clear logs no clear call and leaves no scene open.
    post::ClearSceneTarget(0.0f);
    EXPECT_TRUE(log().entriesOf("clear").empty());
    EXPECT_FALSE(device()->inScene());
}

TEST_F(FilterSetupTest, RenderStateOperationsSetOnlyWhatTheyOwn) {
    log().clear();
    // The blend call with `true` logs four states, and its arguments 1, 2 and 9 appear as the
    // values of the second to fourth states. The call with `false` logs only the first state.
    post::SetBlendMode(true, 1, 2, 9);
    post::SetBlendMode(false, 1, 5, 6);
    // Each SetCullAndDepth call logs two states: its first argument as a value, then 1 or 0 for
    // the bool.
    post::SetCullAndDepth(3, true);
    post::SetCullAndDepth(1, false);
    EXPECT_THAT(log().entries(),
                ElementsAre("setRenderState 27 1", "setRenderState 171 1", "setRenderState 19 2",
                            "setRenderState 20 9", "setRenderState 27 0", "setRenderState 22 3",
                            "setRenderState 7 1", "setRenderState 22 1", "setRenderState 7 0"));
    // Blending off left the factors of the last blend on.
    EXPECT_EQ(device()->renderState(RenderStateSrcBlend), 2u);
    EXPECT_EQ(device()->renderState(RenderStateDestBlend), 9u);
}

// 1280 x 720 shows the band on the whole screen; the band grid sits one unit left.
class FilterSetupWideTest : public posttest::PostFixture {
  protected:
    // A 1280 x 720 screen with a render height of 720, so there are no bars.
    FilterSetupWideTest() : PostFixture(1280, 720, 720) {}
};

TEST_F(FilterSetupWideTest, GridsAndTargetsFollowTheRenderSize) {
    post::InitFilters();
    // As on the smaller screen, OutputGrid's left and right edges are one unit left of ±640. The
    // strip covers the band's lowest two rows at -360.
    EXPECT_THAT(extentOf(post::OutputGrid), Spans(-641.0f, 639.0f, -360.0f, 360.0f));
    EXPECT_THAT(extentOf(post::EdgeStrip), Spans(-640.0f, 640.0f, -360.0f, -358.0f));
    // Each half target is half of 1280 x 720.
    for (gfx::RenderTexture* half :
         {&post::HalfTargetA, &post::HalfTargetB, &post::SpareHalfTarget1, &post::SpareHalfTarget2,
          &post::SpareHalfTarget3, &post::SpareHalfTarget4}) {
        EXPECT_EQ(half->width, 640);
        EXPECT_EQ(half->height, 360);
    }
    // The quarter target is a quarter of the render size in each direction: 320 x 180.
    EXPECT_EQ(post::QuarterTarget.width, 320);
    EXPECT_EQ(post::QuarterTarget.height, 180);
    EXPECT_EQ(post::SceneTarget.width, 1280);
}

}  // namespace
