// The window and device: the order of creation, the presentation choices, the failure notices, release.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/notice/Notice.h"
#include "tests/gfx/RecordingGraphics.h"

namespace {

using namespace platform::device;
using gfxtest::RecordingGraphics;
using gfxtest::ScopedSettings;
using gfxtest::settingsFor;
using platform::NoticeIcon;
using ::testing::ElementsAre;

// settingsFor gives a 1024×768 screen with a render height of 576, so the back buffer must follow
// the screen size and not the render size.
TEST(GraphicsDevice, WindowedRunMakesWindowDeviceAndDepthInOrder) {
    ScopedSettings settings(settingsFor(1024, 768, false, Multisample4, 576));
    platform::ScopedNoticeRecorder notices;
    RecordingGraphics graphics;
    // createWindowAndDevice reads the global display settings that ScopedSettings replaced for
    // this test.
    ASSERT_TRUE(graphics.holder.createWindowAndDevice());

    // Back buffer of the screen size, never multisampled (the 4x choice is for render textures), three
    // buffers, windowed, no automatic depth, refresh 0 and the default interval.
    EXPECT_THAT(graphics.log().entries(),
                ElementsAre("createWindow BIG 0 0 1024 768", "deviceCaps 1",
                            "createDevice 1 0x40 1024 768 22 3 0 0 1 1 0 75 0 0",
                            "createDepthStencilSurface 1024 768 77 0 0 1 -> surface1",
                            "setDepthStencilSurface surface1"));
    EXPECT_TRUE(notices.notices.empty());
    // The windowed log has no showCursor call, and the cursor stays shown; compare the full-screen
    // test.
    EXPECT_TRUE(graphics.adapter->cursorShown());
    ASSERT_NE(gfx::device, nullptr);
    // The holder keeps the surface it bound as the device's depth-stencil surface, so both report
    // the same object.
    EXPECT_EQ(graphics.device()->depthStencilSurface(), graphics.holder.depthStencil());
    EXPECT_EQ(gfx::adapter, graphics.adapter.get());
}

// Besides the size, the expected device entry differs from the windowed run's in one field only,
// so the refresh of 75 and vsync off chosen here leave no trace in it.
TEST(GraphicsDevice, FullScreenHidesTheCursorAndIgnoresRefreshAndVsync) {
    core::DisplaySettingsRecord chosen = settingsFor(1280, 1024, true, Multisample4, 768);
    chosen.refreshRate = 75;
    chosen.vsync = false;
    ScopedSettings settings(chosen);
    RecordingGraphics graphics;
    ASSERT_TRUE(graphics.holder.createWindowAndDevice());
    // calls() lists names only; here showCursor comes between createWindow and deviceCaps to hide
    // the cursor.
    EXPECT_THAT(graphics.log().calls(),
                ElementsAre("createWindow", "showCursor", "deviceCaps", "createDevice",
                            "createDepthStencilSurface", "setDepthStencilSurface"));
    EXPECT_THAT(graphics.log().entriesOf("createDevice"),
                ElementsAre("createDevice 1 0x40 1280 1024 22 3 0 0 1 0 0 75 0 0"));
    EXPECT_FALSE(graphics.adapter->cursorShown());
}

TEST(GraphicsDevice, ReleaseGivesBackEverythingOnceAndIsSafeToRepeat) {
    ScopedSettings settings(settingsFor(1024, 768, false, MultisampleNone, 576));
    RecordingGraphics graphics;
    ASSERT_TRUE(graphics.holder.createWindowAndDevice());
    graphics.holder.release();
    EXPECT_EQ(gfx::device, nullptr);
    EXPECT_EQ(gfx::adapter, nullptr);
    EXPECT_EQ(graphics.holder.depthStencil(), nullptr);
    EXPECT_EQ(graphics.adapter->references(), 1u);  // the test's own: the device let go of it too
    // A second release must neither fail nor drop the adapter's count below the test's own
    // reference.
    graphics.holder.release();
    EXPECT_EQ(graphics.adapter->references(), 1u);
}

// The factory fails inside the holder's constructor, so the notice is there before
// createWindowAndDevice is called, and its text ignores the factory's error string.
TEST(GraphicsDevice, NullAdapterIsShownAndNothingElseIsTried) {
    ScopedSettings settings(settingsFor(1024, 768, true, MultisampleNone, 576));
    platform::ScopedNoticeRecorder notices;
    gfx::GraphicsDevice holder([](std::string* error) -> Adapter* {
        *error = "no GL 4.5 context";
        return nullptr;
    });
    ASSERT_EQ(notices.notices.size(), 1u);
    EXPECT_EQ(notices.notices[0].caption, "D3D9Init");
    EXPECT_EQ(notices.notices[0].text, "Failed Direct3DCreate9(SDK_VERSION)");
    EXPECT_EQ(notices.notices[0].icon, NoticeIcon::Warning);
    EXPECT_EQ(gfx::adapter, nullptr);

    // Without an adapter, creation fails without adding a notice, and release and endFrame must
    // still be callable on the empty holder.
    EXPECT_FALSE(holder.createWindowAndDevice());
    EXPECT_EQ(notices.notices.size(), 1u);
    holder.release();
    holder.endFrame();
}

// One row per failure: what fails, the notice, the result, and the calls that were made.
struct FailureRow {
    const char* name;
    const char* failingCall;  // planned failure, or "" for the capability row
    bool hasDisplay;
    // Zero leaves out DevCapHwTransformAndLight, which triggers the capability notice instead of a
    // failure.
    uint32_t devCaps;
    const char* caption;
    const char* text;
    NoticeIcon icon;
    bool result;
    bool deviceLeft;  // the device global is set after the call
    // The expected call names, in order, showing where creation stops for that row.
    std::vector<std::string> calls;
};

TEST(GraphicsDevice, EachFailureShowsItsNoticeAndLeavesAReleasableHolder) {
    const std::vector<std::string> all = {
        "createWindow",          "showCursor", "deviceCaps", "createDevice", "createDepthStencilSurface",
        "setDepthStencilSurface"};
    // The "no window" row fails through hasDisplay rather than a planned call, so it stops after
    // showCursor; the depth rows leave the device global set, which release must then clear.
    const FailureRow rows[] = {
        {"no window",
         "",
         false,
         DevCapHwTransformAndLight,
         "ERROR",
         "CreateWindowEx()",
         NoticeIcon::Warning,
         false,
         false,
         {"createWindow", "showCursor"}},
        {"software vertex processing", "", true, 0, "D3D9CAPS",
         "No D3DDEVCAPS_HWTRANSFORMANDLIGHT (May Run Slow)", NoticeIcon::None, true, true, all},
        {"device",
         "createDevice",
         true,
         DevCapHwTransformAndLight,
         "Error::D3D9Init",
         "CreateDevice",
         NoticeIcon::None,
         false,
         false,
         {"createWindow", "showCursor", "deviceCaps", "createDevice"}},
        {"depth",
         "createDepthStencilSurface",
         true,
         DevCapHwTransformAndLight,
         "Error::D3D9Init",
         "CreateDepthStencilSurface",
         NoticeIcon::None,
         false,
         true,
         {"createWindow", "showCursor", "deviceCaps", "createDevice", "createDepthStencilSurface"}},
        {"bind depth", "setDepthStencilSurface", true, DevCapHwTransformAndLight, "Error::D3D9Init",
         "SetDepthStencilSurface", NoticeIcon::None, false, true, all},
    };
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Full screen in every row, so the cursor is hidden even when the window itself fails.
        ScopedSettings settings(settingsFor(800, 600, true, Multisample2, 450));
        platform::ScopedNoticeRecorder notices;
        RecordingAdapterConfig config;
        config.hasDisplay = row.hasDisplay;
        config.devCaps = row.devCaps;
        RecordingGraphics graphics(config);
        // The first character tests for an empty string: an empty failingCall plans no failure.
        if (*row.failingCall) graphics.log().failCall(row.failingCall);

        EXPECT_EQ(graphics.holder.createWindowAndDevice(), row.result);
        ASSERT_EQ(notices.notices.size(), 1u);
        EXPECT_EQ(notices.notices[0].caption, row.caption);
        EXPECT_EQ(notices.notices[0].text, row.text);
        EXPECT_EQ(notices.notices[0].icon, row.icon);
        EXPECT_EQ(graphics.log().calls(), row.calls);
        EXPECT_EQ(gfx::device != nullptr, row.deviceLeft);
        EXPECT_FALSE(graphics.adapter->cursorShown());  // hidden even when the window failed

        // Each row checks that one release is enough to clear the device global and return the
        // adapter to the test's single reference.
        graphics.holder.release();
        EXPECT_EQ(gfx::device, nullptr);
        EXPECT_EQ(graphics.adapter->references(), 1u);
    }
    // The capability row goes on with software vertex processing.
    ScopedSettings settings(settingsFor(800, 600, false, MultisampleNone, 450));
    platform::ScopedNoticeRecorder notices;
    RecordingAdapterConfig config;
    config.devCaps = 0;
    RecordingGraphics graphics(config);
    ASSERT_TRUE(graphics.holder.createWindowAndDevice());
    EXPECT_THAT(graphics.log().entriesOf("createDevice"),
                ElementsAre("createDevice 1 0x20 800 600 22 3 0 0 1 1 0 75 0 0"));
}

}  // namespace
