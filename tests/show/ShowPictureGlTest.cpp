// The show's own frames at chosen moments, from the real data, against reference pictures that the
// show's code rendered and that were reviewed by eye: every scene, every filter and both overlays
// appear among them. Work on the effects, the passes or the device for speed must leave these
// pictures as they are, within the tolerance below. SHOW_WRITE_REFERENCES=1 rewrites the references.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/FrameLoop.h"
#include "app/ShowTracks.h"
#include "core/DisplaySettings.h"
#include "gfx/DeviceGlobals.h"
#include "gfx/GraphicsDevice.h"
#include "math/Camera.h"
#include "platform/device/gl/GlAdapter.h"
#include "platform/image/Image.h"
#include "platform/notice/Notice.h"
#include "post/FilterSetup.h"
#include "resources/EffectManager.h"
#include "resources/MeshProxy.h"
#include "resources/TextureStack.h"
#include "scenes/AssetManifest.h"
#include "scenes/PointSprites.h"
#include "sync/PlayerDevice.h"
#include "sync/Timer.h"

namespace {

constexpr uint32_t Width = 320;
constexpr uint32_t Height = 180;

// The moments, in beats of the music (153 a minute), in the order the show reaches them: the camera's up
// vector carries over from one scene to the next, as in the show.
struct Moment {
    int beat;
    const char* what;  // scene, filter and overlay there
};
const Moment kMoments[] = {
    {8, "wave, plain filter, overlay 2"},
    {40, "wave, highlight glow"},
    {80, "terrain, soft focus"},
    {110, "particles, dreamy glow"},
    {136, "googly, plain, overlay 2"},
    {150, "googly, outlines, overlay 2"},
    {176, "sphere, depth of field"},
    {240, "terrain, neon outlines"},
    {254, "terrain, neon outlines, overlay 1"},
    {280, "googly, soft focus, overlay 2"},
    {300, "particles, dreamy glow"},
    {328, "wave, outlines"},
    {360, "sphere, plain"},
    {400, "particles, highlight glow"},
    {440, "wave, plain, overlay 2"},
};

// The tracks read at whatever row the test asks for; the clock itself is not used.
class StillTimer : public show::sync::Timer {
  public:
    void pause() override {}
    void play() override {}
    float getRow() override { return 0.0f; }
    void setRow(float) override {}
    bool isPlaying() override { return false; }
};

// How far a picture may drift from its reference: rounding in reordered arithmetic moves a channel by
// a step or two; a real change of the look moves many pixels far.
struct Difference {
    double meanChannel = 0.0;  // mean absolute difference over every channel
    double farFraction = 0.0;  // share of pixels with a channel more than 24 steps off
};
constexpr double kMeanChannel = 0.75;
constexpr double kFarFraction = 0.002;

Difference compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    Difference d;
    uint64_t sum = 0, far = 0, pixels = a.size() / 4;
    for (size_t i = 0; i < a.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            int delta = std::abs(int(a[i + c]) - int(b[i + c]));
            sum += uint64_t(delta);
            worst = std::max(worst, delta);
        }
        if (worst > 24) ++far;
    }
    d.meanChannel = double(sum) / double(pixels * 3);
    d.farFraction = double(far) / double(pixels);
    return d;
}

std::string referencePath(int beat) {
    char name[64];
    std::snprintf(name, sizeof name, "/tests/show/reference/beat%03d.png", beat);
    return std::string(SHOW_SOURCE_DIR) + name;
}

class ShowPictures : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(chdir(SHOW_DATA_DIR), 0);
        core::DisplaySettings = core::DisplaySettingsRecord{};
        core::DisplaySettings.screenWidth = Width;
        core::DisplaySettings.screenHeight = Height;
        core::DisplaySettings.refreshRate = 60;
        core::DisplaySettings.aspect = core::aspect16by9;
        core::computeRenderSize(core::DisplaySettings);
        ASSERT_TRUE(graphics_.createWindowAndDevice()) << "no headless GL device";
        post::InitFilters();
        scenes::LoadAssets();
        for (const auto& n : notices_.notices) ADD_FAILURE() << n.caption << ": " << n.text;
        syncDevice_ = show::sync::createPlayerDevice("synced", timer_);
        ASSERT_TRUE(syncDevice_);
        tracks_ = app::bindShowTracks(*syncDevice_);
        math::camera.up = {0.0f, -1.0f, 0.0f};
    }
    void TearDown() override {
        syncDevice_.reset();
        resources::SceneEffects.release();
        resources::SceneEffects.select(nullptr);
        resources::meshProxy.release();
        resources::textureStack.release();
        scenes::SceneParticles.release();
        post::ReleaseFilters();
        graphics_.release();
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
    platform::ScopedNoticeRecorder notices_;
    gfx::GraphicsDevice graphics_{[](std::string* error) {
        return platform::device::makeGlAdapter(platform::device::GlSurfaceKind::Headless, error);
    }};
    StillTimer timer_;
    std::unique_ptr<show::sync::Device> syncDevice_;
};

TEST_F(ShowPictures, EveryMomentMatchesItsReference) {
    const bool write = std::getenv("SHOW_WRITE_REFERENCES") != nullptr;
    for (const Moment& m : kMoments) {
        platform::device::Pixels frame = frameAt(m.beat * 60.0 / 153.0);
        ASSERT_EQ(frame.width, Width);
        const std::string reference = referencePath(m.beat);
        if (write) {
            ASSERT_EQ(platform::image::writePng(reference.c_str(), Width, Height, frame.rgba.data()),
                      platform::device::ResultOk);
            continue;
        }
        platform::image::Image expected;
        ASSERT_EQ(platform::image::loadImage(reference.c_str(), &expected), platform::device::ResultOk)
            << reference << " is missing; SHOW_WRITE_REFERENCES=1 writes it";
        ASSERT_EQ(expected.rgba.size(), frame.rgba.size());
        Difference d = compare(frame.rgba, expected.rgba);
        if (d.meanChannel > kMeanChannel || d.farFraction > kFarFraction) {
            char name[48];
            std::snprintf(name, sizeof name, "/tmp/show-beat%03d.png", m.beat);
            platform::image::writePng(name, Width, Height, frame.rgba.data());
            ADD_FAILURE() << "beat " << m.beat << " (" << m.what << "): mean channel difference "
                          << d.meanChannel << ", far pixels " << d.farFraction * 100.0
                          << " %; the frame is in " << name << ", the reference " << reference;
        }
    }
}

}  // namespace
