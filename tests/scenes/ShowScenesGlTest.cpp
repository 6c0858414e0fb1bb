// The five scenes with the show's own data on llvmpipe: each draws a picture with something in it, and the
// sphere scene's dome stands the right way up (its sky-blue rim at the top of the band, the warm middle of
// its light below).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "math/Camera.h"
#include "resources/EffectManager.h"
#include "resources/MeshProxy.h"
#include "resources/TextureStack.h"
#include "scenes/AssetManifest.h"
#include "scenes/GooglyScene.h"
#include "scenes/ParticleScene.h"
#include "scenes/PointSprites.h"
#include "scenes/SphereScene.h"
#include "scenes/TerrainScene.h"
#include "scenes/WaveScene.h"
#include "tests/post/PostGlFixture.h"

namespace {

using posttest::Rgb;

class ShowScenesGl : public posttest::PostGlFixture {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists("brumvale/meshes/base4.SCENEBox01.mesh") ||
            !std::filesystem::exists("brumvale/textures/font.png"))
            GTEST_SKIP() << "the show's meshes and textures are made by the release build";
        PostGlFixture::SetUp();
        scenes::LoadAssets();
        for (const auto& n : notices.notices) ADD_FAILURE() << n.caption << ": " << n.text;
    }
    void TearDown() override {
        resources::SceneEffects.release();
        resources::meshProxy.release();
        resources::textureStack.release();
        scenes::SceneParticles.release();
        PostGlFixture::TearDown();
    }

    // Draws a scene under a polar camera (radius, height, angle) and shows SceneTarget on the back buffer.
    void draw(float radius, float height, float angle, const std::function<void()>& scene) {
        math::camera.set(radius, height, angle, 0.0f, 0.0f, 0.0f, 1.0f);
        scene();
        runFilter(0, 0.0f);
    }

    // The largest difference of a channel between any pixel of the band and its first one.
    int spread() const {
        int most = 0;
        const Rgb first = inBand(0, 0);
        for (uint32_t y = 0; y < Band - 2; ++y)
            for (uint32_t x = 0; x + 1 < Width; ++x) {
                const Rgb c = inBand(x, y);
                most = std::max(
                    {most, std::abs(c.r - first.r), std::abs(c.g - first.g), std::abs(c.b - first.b)});
            }
        return most;
    }

    // Mean of the rows [from, to) of the band, per channel.
    Rgb mean(uint32_t from, uint32_t to) const {
        long r = 0, g = 0, b = 0, n = 0;
        for (uint32_t y = from; y < to; ++y)
            for (uint32_t x = 0; x + 1 < Width; ++x, ++n) {
                const Rgb c = inBand(x, y);
                r += c.r, g += c.g, b += c.b;
            }
        return {int(r / n), int(g / n), int(b / n)};
    }
};

TEST_F(ShowScenesGl, EverySceneDrawsAPicture) {
    struct Case {
        const char* name;
        float radius, height, angle;
        std::function<void()> scene;
    };
    const Case cases[] = {
        {"waves", 26, 4, 0.5f, [] { scenes::WaveScene(3.0f, 0, 12, 10, 1, 1, 8, 0.03f, 100, 100, true); }},
        {"terrain", 26, 0, 2.4f, [] { scenes::TerrainScene(30.0f, 12.0f); }},
        {"particles", 160, 20, 3.0f, [] { scenes::ParticleScene(45.0f, 0.0f, 0.5f, 0.0f); }},
        {"googly", 150, 0, 0.0f, [] { scenes::GooglyScene(55.0f); }},
        {"sphere", 100, -40, 5.0f, [] { scenes::SphereScene(70.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        draw(c.radius, c.height, c.angle, c.scene);
        EXPECT_GT(spread(), 40) << "the picture is (nearly) one flat colour";
    }
    for (const auto& n : notices.notices) ADD_FAILURE() << n.caption << ": " << n.text;
}

TEST_F(ShowScenesGl, TheDomeStandsUpright) {
    draw(100, -40, 5.0f, [] { scenes::SphereScene(70.0f); });
    const Rgb top = mean(0, Band / 4), bottom = mean(3 * Band / 4, Band - 2);
    EXPECT_GT(top.b, bottom.b + 30) << "sky blue at the top";
    EXPECT_GT(bottom.r, top.r + 30) << "the warm light below";
}

}  // namespace
