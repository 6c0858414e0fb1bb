// The show on a headless GL device with its real data: the device, filters, assets and tracks brought
// up as a run brings them up, and frames drawn at chosen moments and read back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "app/FrameLoop.h"
#include "app/ShowTracks.h"
#include "core/DisplaySettings.h"
#include "gfx/DeviceGlobals.h"
#include "gfx/GraphicsDevice.h"
#include "math/Camera.h"
#include "platform/device/gl/GlAdapter.h"
#include "platform/notice/Notice.h"
#include "post/FilterSetup.h"
#include "resources/EffectManager.h"
#include "resources/MeshProxy.h"
#include "resources/TextureStack.h"
#include "scenes/AssetManifest.h"
#include "scenes/PointSprites.h"
#include "sync/PlayerDevice.h"
#include "tests/sync/StillTimer.h"

class ShowGl : public testing::Test {
  protected:
    ShowGl(uint32_t width, uint32_t height) : width_(width), height_(height) {}

    void SetUp() override { start(); }
    void TearDown() override { stop(); }

    // Everything as a new run has it: a new device, the filters and assets loaded, the tracks bound and
    // the camera as the program starts with it.
    void start() {
        ASSERT_EQ(chdir(SHOW_DATA_DIR), 0);
        core::DisplaySettings = core::DisplaySettingsRecord{};
        core::DisplaySettings.screenWidth = width_;
        core::DisplaySettings.screenHeight = height_;
        core::DisplaySettings.refreshRate = 60;
        core::DisplaySettings.aspect = core::aspect16by9;
        core::computeRenderSize(core::DisplaySettings);
        graphics_ = std::make_unique<gfx::GraphicsDevice>([](std::string* error) {
            return platform::device::makeGlAdapter(platform::device::GlSurfaceKind::Headless, error);
        });
        ASSERT_TRUE(graphics_->createWindowAndDevice()) << "no headless GL device";
        post::InitFilters();
        scenes::LoadAssets();
        for (const auto& n : notices_.notices) ADD_FAILURE() << n.caption << ": " << n.text;
        syncDevice_ = show::sync::createPlayerDevice("synced", timer_);
        ASSERT_TRUE(syncDevice_);
        tracks_ = app::bindShowTracks(*syncDevice_);
        math::camera.up = math::Camera().up;
    }

    void stop() {
        syncDevice_.reset();
        resources::SceneEffects.release();
        resources::SceneEffects.select(nullptr);
        resources::FilterEffects.select(nullptr);
        resources::meshProxy.release();
        resources::textureStack.release();
        scenes::SceneParticles.release();
        post::ReleaseFilters();
        if (graphics_) graphics_->release();
        graphics_.reset();
    }

    // The frame the show draws at `seconds`, as read back.
    platform::device::Pixels frameAt(double seconds) {
        const float row = float(seconds * 153.0 / 60.0 * 5.0);
        const float time = float(seconds);
        syncDevice_->update(row);
        app::drawFrame(tracks_, row, [time] { return time; });
        gfx::device->present();
        platform::device::Pixels pixels;
        EXPECT_EQ(gfx::device->readPixels(nullptr, &pixels), platform::device::ResultOk);
        return pixels;
    }

    app::ShowTracks tracks_{};

  private:
    uint32_t width_, height_;
    platform::ScopedNoticeRecorder notices_;
    std::unique_ptr<gfx::GraphicsDevice> graphics_;
    show::sync::StillTimer timer_;  // the tracks are read at whatever row a test asks for
    std::unique_ptr<show::sync::Device> syncDevice_;
};
