// The filters on the OpenGL back end (llvmpipe, headless): a 128 x 96 screen showing a 128 x 72 band
// (bars of 12 rows), the filter set-up made, and helpers to put a picture into SceneTarget and read the
// back buffer.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gfx/DeviceGlobals.h"
#include "gfx/GraphicsDevice.h"
#include "platform/device/gl/GlAdapter.h"
#include "platform/device/gl/GlDevice.h"
#include "post/FilterGlobals.h"
#include "post/FilterPasses.h"
#include "post/FilterSetup.h"
#include "post/RenderStates.h"
#include "tests/post/PostFixture.h"

namespace posttest {

using namespace platform::device;

struct Rgb {
    int r, g, b;
};

class PostGlFixture : public testing::Test {
  protected:
    static constexpr uint32_t Width = 128;
    static constexpr uint32_t Height = 96;
    static constexpr uint32_t Band = 72;
    static constexpr uint32_t Bar = 12;

    void SetUp() override {
        ASSERT_TRUE(graphics.createWindowAndDevice()) << "no headless GL device";
        glDevice = dynamic_cast<gl::GlDevice*>(gfx::device);
        ASSERT_NE(glDevice, nullptr);
        glDevice->setErrorChecks(true);
        notices.notices.clear();
        post::InitFilters();
        for (const auto& n : notices.notices) ADD_FAILURE() << n.caption << ": " << n.text;
    }
    void TearDown() override {
        post::ReleaseFilters();
        if (glDevice) {
            EXPECT_EQ(glDevice->errorCount(), 0u) << "GL errors were reported";
        }
    }

    // A band-sized picture from a function of the pixel (top row first), drawn into SceneTarget.
    void showPicture(const std::function<Rgb(uint32_t x, uint32_t y)>& at) {
        std::vector<uint8_t> bgra(Width * Band * 4);
        for (uint32_t y = 0; y < Band; ++y) {
            for (uint32_t x = 0; x < Width; ++x) {
                Rgb c = at(x, y);
                uint8_t* p = &bgra[(y * Width + x) * 4];
                p[0] = uint8_t(c.b);
                p[1] = uint8_t(c.g);
                p[2] = uint8_t(c.r);
                p[3] = 255;
            }
        }
        ASSERT_EQ(gfx::device->createTexture(Width, Band, 1, 0, FormatX8R8G8B8, PoolManaged, picture_.put()),
                  ResultOk);
        ASSERT_EQ(gfx::device->updateTexture(picture_.get(), bgra.data(), Width * 4), ResultOk);
        post::SceneTarget.begin();
        post::SetBlendMode(false, 1, 5, 6);
        post::SetCullAndDepth(1, false);
        post::DefaultFilterPass(false, picture_.get());
        post::SceneTarget.end();
    }

    // Runs a filter and reads the back buffer.
    void runFilter(int filter, float strength, float secondStrength = 0.0f) {
        post::RunFilter(filter, strength, secondStrength);
        ASSERT_EQ(gfx::device->readPixels(nullptr, &screen), ResultOk);
        ASSERT_EQ(screen.width, Width);
        ASSERT_EQ(screen.height, Height);
    }

    Rgb at(uint32_t x, uint32_t y) const {
        const uint8_t* p = &screen.rgba[(y * Width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // A pixel of the band, row 0 at its top.
    Rgb inBand(uint32_t x, uint32_t row) const { return at(x, Bar + row); }

    gfxtest::ScopedSettings settings{gfxtest::settingsFor(Width, Height, true, Multisample4, Band)};
    ScopedDataFolder dataFolder;
    platform::ScopedNoticeRecorder notices;
    gfx::GraphicsDevice graphics{
        [](std::string* error) { return makeGlAdapter(GlSurfaceKind::Headless, error); }};
    gl::GlDevice* glDevice = nullptr;
    Pixels screen;

  private:
    Ref<Texture> picture_;
};

}  // namespace posttest
