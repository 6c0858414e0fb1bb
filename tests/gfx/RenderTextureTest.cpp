// Render textures and the dynamic texture on the recording back end: call order, references, failures.
#include "gfx/RenderTexture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/notice/Notice.h"
#include "tests/gfx/RecordingGraphics.h"

namespace {

using namespace platform::device;
using gfxtest::RecordingGraphics;
using gfxtest::ScopedSettings;
using gfxtest::settingsFor;
using ::testing::ElementsAre;

// A 1280 x 720 window with 4x multisampling chosen, the device made and its log cleared.
class RenderTextureTest : public ::testing::Test {
  protected:
    // baseline is the number of live objects once the device and the back-buffer reference exist;
    // tests compare against it to show a target left nothing behind, and clearing the log keeps
    // only their own calls in it.
    void SetUp() override {
        ASSERT_TRUE(graphics.holder.createWindowAndDevice());
        device()->getRenderTarget(0, backBuffer.put());
        baseline = device()->liveObjects();
        log().clear();
    }
    CallLog& log() { return graphics.log(); }
    RecordingDevice* device() { return graphics.device(); }
    Surface* backDepth() { return graphics.holder.depthStencil(); }

    // Every binding is as the device had it and every object of the target is gone.
    void expectReleasedAndRestored(const gfx::RenderTexture& target) {
        EXPECT_EQ(target.texture, nullptr);
        EXPECT_EQ(target.surface, nullptr);
        EXPECT_EQ(target.depthStencil, nullptr);
        EXPECT_EQ(target.multisampleSurface, nullptr);
        EXPECT_EQ(target.savedRenderTarget, nullptr);
        EXPECT_EQ(target.savedDepthStencil, nullptr);
        EXPECT_EQ(device()->liveObjects(), baseline);
        EXPECT_EQ(RecordingDevice::nameOf(device()->renderTarget()), "backBuffer");
        EXPECT_EQ(device()->depthStencilSurface(), backDepth());
        // A count of 1 means the target no longer holds the reference to the device's
        // depth-stencil surface that begin took through getDepthStencilSurface.
        EXPECT_EQ(backDepth()->references(), 1u);
        EXPECT_FALSE(device()->inScene());
    }

    // A 1280 x 720 window with 4x multisampling and a render height of 720; every test of this
    // fixture starts from these settings.
    ScopedSettings settings{settingsFor(1280, 720, true, Multisample4, 720)};
    RecordingGraphics graphics;
    Ref<Surface> backBuffer;
    uint32_t baseline = 0;
};

TEST_F(RenderTextureTest, MultisampledTargetIsCreatedDrawnAndResolvedInOrder) {
    gfx::RenderTexture target;
    // createSized takes the size in pixels, whereas create scales the render size by its factors.
    target.createSized(640, 360, true, FormatX8R8G8B8);
    // begin first fetches the current render target and depth-stencil surface, then binds the
    // multisampled surface and the target's own depth-stencil surface, then begins a scene.
    target.begin();
    device()->clear(ClearTarget, 0xFF00FF00, 1.0f, 0);
    // end ends the scene, rebinds the saved back buffer and depth-stencil surface, and only then
    // resolves surface3 into the texture's level 0 with stretchRect.
    target.end();

    // surface1 is the device's own depth-stencil surface.
    EXPECT_THAT(log().entries(),
                ElementsAre("createTexture 640 360 1 1 22 0 -> texture1",
                            "createDepthStencilSurface 640 360 75 4 0 1 -> surface2",
                            "createRenderTarget 640 360 22 4 0 0 -> surface3",
                            "getSurfaceLevel texture1 0 -> surface4", "getRenderTarget 0 -> backBuffer",
                            "getDepthStencilSurface -> surface1", "setRenderTarget 0 surface3",
                            "setDepthStencilSurface surface2", "beginScene", "clear 1 0xFF00FF00 1 0",
                            "endScene", "setRenderTarget 0 backBuffer", "setDepthStencilSurface surface1",
                            "stretchRect surface3 null surface4 null 0"));
    EXPECT_EQ(target.width, 640);
    EXPECT_EQ(target.height, 360);
    EXPECT_TRUE(target.multisampled);
    // Both saved pointers are null again after end, so the references begin took are not held
    // between frames.
    EXPECT_EQ(target.savedRenderTarget, nullptr);
    EXPECT_EQ(target.savedDepthStencil, nullptr);
    EXPECT_EQ(backDepth()->references(), 1u);
    EXPECT_EQ(RecordingDevice::nameOf(device()->renderTarget()), "backBuffer");
    EXPECT_EQ(device()->depthStencilSurface(), backDepth());
}

TEST_F(RenderTextureTest, MultisampledFlagWithNoMultisamplingStillDrawsThroughItsOwnSurface) {
    // With no multisampling chosen, the multisampled flag still makes a separate render target,
    // now with sample type 0, and end still resolves it into the texture.
    core::DisplaySettings.multisampleType = MultisampleNone;  // "No Multisampling" chosen
    gfx::RenderTexture target;
    target.createSized(64, 32, true, FormatX8R8G8B8);
    target.begin();
    target.end();
    EXPECT_THAT(log().entriesOf("createRenderTarget"),
                ElementsAre("createRenderTarget 64 32 22 0 0 0 -> surface3"));
    EXPECT_THAT(log().entriesOf("stretchRect"), ElementsAre("stretchRect surface3 null surface4 null 0"));
}

TEST_F(RenderTextureTest, PlainTargetDrawsIntoItsTextureWithoutResolve) {
    gfx::RenderTexture target;
    // Without the flag, the texture's level 0 is itself bound as the target: no createRenderTarget
    // call, and no stretchRect at end.
    target.createSized(320, 180, false, FormatA8R8G8B8);
    target.begin();
    target.end();
    EXPECT_THAT(log().entries(),
                ElementsAre("createTexture 320 180 1 1 21 0 -> texture1",
                            "createDepthStencilSurface 320 180 75 0 0 1 -> surface2",
                            "getSurfaceLevel texture1 0 -> surface3", "getRenderTarget 0 -> backBuffer",
                            "getDepthStencilSurface -> surface1", "setRenderTarget 0 surface3",
                            "setDepthStencilSurface surface2", "beginScene", "endScene",
                            "setRenderTarget 0 backBuffer", "setDepthStencilSurface surface1"));
}

TEST_F(RenderTextureTest, EachBeginTakesReferencesAndEachEndGivesThemBack) {
    gfx::RenderTexture first, second;
    first.createSized(64, 64, true, FormatX8R8G8B8);
    second.createSized(64, 64, false, FormatX8R8G8B8);
    // live is counted after both targets exist; three frames of begin and end pairs must leave it
    // unchanged.
    uint32_t live = device()->liveObjects();
    for (int frame = 0; frame < 3; ++frame) {
        first.begin();
        EXPECT_NE(first.savedRenderTarget, nullptr);
        // While a begin is open the device's depth-stencil surface has one more reference, the one
        // the target saved.
        EXPECT_EQ(backDepth()->references(), 2u);
        first.end();
        second.begin();
        second.end();
        first.begin();
        first.end();
    }
    EXPECT_EQ(backDepth()->references(), 1u);
    EXPECT_EQ(device()->liveObjects(), live);
    // release gives up every object of each target, bringing the count back to the fixture's
    // baseline.
    first.release();
    second.release();
    EXPECT_EQ(device()->liveObjects(), baseline);
}

// A target that was never created keeps 512 x 512 and no texture, and releasing it makes no device
// call at all.
TEST_F(RenderTextureTest, ATargetNeverCreatedKeepsItsDefaults) {
    gfx::RenderTexture target;
    EXPECT_EQ(target.width, 512);
    EXPECT_EQ(target.height, 512);
    EXPECT_FALSE(target.multisampled);
    EXPECT_EQ(target.texture, nullptr);
    target.release();
    EXPECT_TRUE(log().entries().empty());
}

// Width comes from the screen width and height from the render height, each multiplied by the
// factor and truncated: 945 x 0.5 = 472.5 gives 472, and 945 x 0.25 = 236.25 gives 236.
TEST(RenderTextureSize, IsAFractionOfTheRenderSizeTruncated) {
    struct Row {
        uint32_t screenWidth, screenHeight, renderHeight;
        float factor;
        int32_t width, height;
    };
    const Row rows[] = {
        {1280, 720, 720, 1.0f, 1280, 720}, {1280, 720, 720, 0.5f, 640, 360},
        {1280, 720, 720, 0.25f, 320, 180}, {1024, 768, 576, 1.0f, 1024, 576},
        {1024, 768, 576, 0.5f, 512, 288},  {1024, 768, 576, 0.25f, 256, 144},
        {1680, 1050, 945, 0.5f, 840, 472}, {1680, 1050, 945, 0.25f, 420, 236},
    };
    for (const Row& row : rows) {
        // Each row gets its own settings and recording device, so the first texture of every row
        // is named texture1.
        ScopedSettings settings(
            settingsFor(row.screenWidth, row.screenHeight, true, Multisample2, row.renderHeight));
        RecordingGraphics graphics;
        ASSERT_TRUE(graphics.holder.createWindowAndDevice());
        gfx::RenderTexture target;
        target.create(row.factor, row.factor, true, FormatX8R8G8B8);
        EXPECT_EQ(target.width, row.width) << row.renderHeight << " x " << row.factor;
        EXPECT_EQ(target.height, row.height) << row.renderHeight << " x " << row.factor;
        EXPECT_THAT(graphics.log().entriesOf("createTexture"),
                    ElementsAre("createTexture " + std::to_string(row.width) + " " +
                                std::to_string(row.height) + " 1 1 22 0 -> texture1"));
    }
}

// One row per message: the failing call (its nth occurrence from the start of the step), the notice.
struct FailureRow {
    // The step says which call is armed to fail: one inside createSized, begin or end.
    enum Step { Create, Begin, End } step;
    bool multisampled;
    const char* call;
    uint32_t nth;
    const char* caption;
    const char* text;
};

TEST_F(RenderTextureTest, EachFailureShowsItsNoticeReleasesTheTargetAndRestoresBindings) {
    const FailureRow rows[] = {
        {FailureRow::Create, true, "createTexture", 1, "RenderTexture", "CreateTexture"},
        {FailureRow::Create, true, "createDepthStencilSurface", 1, "RenderTexture",
         "CreateDepthStencil (ms)"},
        {FailureRow::Create, true, "createRenderTarget", 1, "RenderTexture", "CreateRenderTarget (ms)"},
        {FailureRow::Create, false, "createDepthStencilSurface", 1, "RenderTexture", "CreateDepthStencil"},
        {FailureRow::Create, false, "getSurfaceLevel", 1, "RenderTexture", "GetSurfaceLevel"},
        {FailureRow::Begin, true, "getRenderTarget", 1, "RenderTexture", "GetRenderTarget"},
        {FailureRow::Begin, true, "getDepthStencilSurface", 1, "RenderTarget", "GetDepthStencil"},
        {FailureRow::Begin, true, "setRenderTarget", 1, "RenderTexture", "SetRenderTarget (ms)"},
        {FailureRow::Begin, false, "setRenderTarget", 1, "RenderTexture", "SetRenderTarget"},
        {FailureRow::Begin, true, "setDepthStencilSurface", 1, "RenderTexture", "SetDepthStencilSurface"},
        {FailureRow::End, true, "setRenderTarget", 1, "RenderTexture", "SetRenderTarget (End)"},
        {FailureRow::End, false, "setDepthStencilSurface", 1, "RenderTexture", "SetDepthStencil (end)"},
    };
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.text);
        platform::ScopedNoticeRecorder notices;
        {
            gfx::RenderTexture target;
            // Each failure is armed just before its own step, so the steps before it run normally.
            if (row.step == FailureRow::Create) log().failCall(row.call, row.nth);
            target.createSized(128, 64, row.multisampled, FormatX8R8G8B8);
            if (row.step == FailureRow::Begin) log().failCall(row.call, row.nth);
            target.begin();
            if (row.step == FailureRow::End) log().failCall(row.call, row.nth);
            target.end();

            ASSERT_GE(notices.notices.size(), 1u);
            EXPECT_EQ(notices.notices[0].caption, row.caption);
            EXPECT_EQ(notices.notices[0].text, row.text);
            if (row.step == FailureRow::End) {
                EXPECT_EQ(notices.notices.size(), 1u);
            } else {
                // A failed create leaves an empty target, whose begin fails at binding it; the end that
                // follows a failed begin shows nothing and ends no scene.
                EXPECT_TRUE(log().entriesOf("beginScene").empty());
                EXPECT_TRUE(log().entriesOf("endScene").empty());
                // A failed create leaves the target empty, so the begin that follows adds a second
                // notice; a failed begin adds only its own.
                size_t expected = row.step == FailureRow::Create ? 2u : 1u;
                ASSERT_EQ(notices.notices.size(), expected);
                if (row.step == FailureRow::Create) {
                    EXPECT_EQ(notices.notices[1].text,
                              row.multisampled ? "SetRenderTarget (ms)" : "SetRenderTarget");
                }
            }
            // After a create or begin failure the target is fully released and the device's own
            // bindings are back in place.
            if (row.step != FailureRow::End) expectReleasedAndRestored(target);
            // The failed end restored what it could before giving the target up.
            if (row.step == FailureRow::End) {
                EXPECT_EQ(target.texture, nullptr);
                EXPECT_EQ(target.savedRenderTarget, nullptr);
                EXPECT_EQ(target.savedDepthStencil, nullptr);
                EXPECT_EQ(device()->liveObjects(), baseline);
                EXPECT_EQ(backDepth()->references(), 1u);
                EXPECT_FALSE(device()->inScene());
            }
        }
        // A failed end leaves the device bound to what it could not restore; put the window's back.
        device()->setRenderTarget(0, backBuffer.get());
        device()->setDepthStencilSurface(backDepth());
        // Clearing the log resets the call counts, so the next row's nth occurrence is counted
        // from its own start.
        log().clear();
    }
}

// A begin that fails at getDepthStencilSurface releases the target; the end after it then makes no
// device call and shows no notice.
TEST_F(RenderTextureTest, EndAfterAFailedBeginEndsNoSceneAndRestoresNothing) {
    platform::ScopedNoticeRecorder notices;
    gfx::RenderTexture target;
    target.createSized(64, 64, true, FormatX8R8G8B8);
    log().failCall("getDepthStencilSurface");
    target.begin();
    log().clear();
    target.end();
    EXPECT_TRUE(log().entries().empty());
    ASSERT_EQ(notices.notices.size(), 1u);
    EXPECT_EQ(notices.notices[0].text, "GetDepthStencil");
    // Further pairs on the emptied target fail at binding, each with its notice, and never nest scenes.
    target.begin();
    target.end();
    ASSERT_EQ(notices.notices.size(), 2u);
    // The emptied target keeps its multisampled flag, so its next begin fails at binding with the
    // (ms) message.
    EXPECT_EQ(notices.notices[1].text, "SetRenderTarget (ms)");
    expectReleasedAndRestored(target);
}

// When beginScene fails, begin and end still put the back buffer and depth-stencil back, end calls
// no endScene, and the target keeps its texture.
TEST_F(RenderTextureTest, AFailedBeginSceneStillRestoresTheBindings) {
    gfx::RenderTexture target;
    target.createSized(64, 64, false, FormatX8R8G8B8);
    log().failCall("beginScene");
    target.begin();
    target.end();
    EXPECT_TRUE(log().entriesOf("endScene").empty());
    EXPECT_EQ(RecordingDevice::nameOf(device()->renderTarget()), "backBuffer");
    EXPECT_EQ(device()->depthStencilSurface(), backDepth());
    EXPECT_EQ(backDepth()->references(), 1u);
    EXPECT_NE(target.texture, nullptr);
}

// With no device, create and begin each show one notice and end shows none; the DTexture adds the
// third notice.
TEST(RenderTextureWithoutDevice, FailsWithItsNoticesAndTouchesNothing) {
    ScopedSettings settings(settingsFor(1280, 720, true, Multisample4, 720));
    ASSERT_EQ(gfx::device, nullptr);
    platform::ScopedNoticeRecorder notices;
    gfx::RenderTexture target;
    target.create(1.0f, 1.0f, true, FormatX8R8G8B8);
    target.begin();
    target.end();
    gfx::DTexture spare;
    EXPECT_FALSE(spare.create(1280, 720, FormatX8R8G8B8));
    ASSERT_EQ(notices.notices.size(), 3u);
    EXPECT_EQ(notices.notices[0].text, "CreateTexture");
    EXPECT_EQ(notices.notices[1].text, "GetRenderTarget");
    EXPECT_EQ(notices.notices[2].caption, "DTexture");
}

// The DTexture creates its texture, then its depth-stencil surface, then fetches level 0; leaving
// the scope frees all three, back to the baseline.
TEST_F(RenderTextureTest, DTextureIsMadeInOrderAndFreedWhole) {
    {
        gfx::DTexture spare;
        ASSERT_TRUE(spare.create(1280, 720, FormatX8R8G8B8));
        EXPECT_THAT(log().entries(), ElementsAre("createTexture 1280 720 1 512 22 0 -> texture1",
                                                 "createDepthStencilSurface 1280 720 75 0 0 1 -> surface2",
                                                 "getSurfaceLevel texture1 0 -> surface3"));
        EXPECT_EQ(spare.width, 1280);
        EXPECT_EQ(spare.height, 720);
    }
    EXPECT_EQ(device()->liveObjects(), baseline);
}

// A failed create keeps whatever was made before the failing call, leaves surface null and width
// 0, and the destructor still frees the leftovers.
TEST_F(RenderTextureTest, DTextureFailuresKeepWhatWasMade) {
    struct Row {
        const char* call;
        const char* text;
        bool texture, depthStencil;
    };
    const Row rows[] = {
        {"createTexture", "CreateTexture", false, false},
        {"createDepthStencilSurface", "CreateDepthStencil", true, false},
        {"getSurfaceLevel", "GetSurfaceLevel", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        platform::ScopedNoticeRecorder notices;
        {
            gfx::DTexture spare;
            log().failCall(row.call);
            EXPECT_FALSE(spare.create(256, 128, FormatX8R8G8B8));
            ASSERT_EQ(notices.notices.size(), 1u);
            EXPECT_EQ(notices.notices[0].caption, "DTexture");
            EXPECT_EQ(notices.notices[0].text, row.text);
            EXPECT_EQ(spare.texture != nullptr, row.texture);
            EXPECT_EQ(spare.depthStencil != nullptr, row.depthStencil);
            EXPECT_EQ(spare.surface, nullptr);
            EXPECT_EQ(spare.width, 0);
        }
        EXPECT_EQ(device()->liveObjects(), baseline);
    }
}

}  // namespace
