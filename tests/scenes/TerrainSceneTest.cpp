// The terrain scene on the recording device: the carved boxes refreshed in FullTarget, then the tumbling
// box, the gradient band and the terrain in SceneTarget, with their matrices.
#include "scenes/TerrainScene.h"

#include <cmath>

#include "tests/scenes/CarveSteps.h"

namespace scenetest {
namespace {

using TerrainSceneTest = SceneFixture;

// The frame loop's camera (100, 20, 0) is polar for the boxes: eye (0, 20, 100). The scene's own camera
// sits at sin(pi) x 80, 0, cos(pi) x 80 with pi in single precision.
TEST_F(TerrainSceneTest, DrawsTheBoxesIntoFullTargetThenBoxBandAndTerrain) {
    math::camera.up = {0, 1, 0};
    scenes::TerrainScene(1.0f, 2.0f);
    const float pi = 3.1415927f;
    const std::string eye = floats3(static_cast<float>(std::sin(double(pi))) * 80, 0,
                                    static_cast<float>(std::cos(double(pi))) * 80);
    const Lines expected =
        beginTarget("FullTarget") + Lines{"clear colour 0x00000000, depth 1, stencil 0"} +
        carveTrace("base3", "base3", "base4", "base4", "1", "0 20 100") + endTarget("FullTarget") +
        beginTarget("SceneTarget") + Lines{"clear colour 0x0008BCF7, depth 1"} + noBlend +
        cullAndDepth(1, 0) +
        pass("brannik 1", "matWorldViewProjection tex0=base4 LightPosition=" + eye + " fade=3",
             {"draw base4"}) +
        blend(5, 10) + cullAndDepth(1, 0) +
        pass("texture 6", "matWorldViewProjection tex0=grad4 inv=0 fade=0.5", {"draw OutputGrid"}) +
        blend(4, 2) + cullAndDepth(1, 0) +
        pass("bumpgrid 0",
             "CameraPosition=" + eye + " tex0=FullTarget matWorldViewProjection matWorld alpha=1",
             {"upload BumpGrid", "draw BumpGrid"}) +
        endTarget("SceneTarget");
    EXPECT_THAT(sceneTrace(), ElementsAreArray(expected));
    EXPECT_THAT(shown(), ElementsAreArray(Lines{}));
    EXPECT_EQ(math::camera.up, math::Vector3(0, -1, 0));
    EXPECT_NEAR(math::camera.eye.z, -80.0, 1e-5);
    EXPECT_NEAR(math::camera.fov, 1.0471976, 1e-7);
}

// The boxes at scale 10; the tumbling box placed by "base2"'s keys and turned and scaled 40; the band 1400
// units high over the screen's width; the terrain scaled by 3.
TEST_F(TerrainSceneTest, MatricesOfEachDraw) {
    const float time = 1.5f;
    math::camera.set(100, 20, 0.3f, 5, 0, 1.0f, 1.1f);
    scenes::TerrainScene(time, 2.0f);
    const std::vector<math::Matrix> wvp = matricesSet("matWorldViewProjection");
    ASSERT_EQ(wvp.size(), 7u + 3u);

    // The boxes under the polar camera.
    math::Camera boxes;
    boxes.set(std::sin(0.3f) * 100, 20, std::cos(0.3f) * 100, std::sin(1.0f) * 5, 0, std::cos(1.0f) * 5,
              1.1f);
    math::Matrix vp, world, move, spin;
    boxes.viewProjection(vp);
    EXPECT_TRUE(matrixNear(wvp[0], math::scaling(world, 10, 10, 10) * vp));

    math::camera.viewProjection(vp);
    const math::Matrix tumble =
        math::translation(move, kBase2Move) *
        math::composeTransformUniform(spin, 0, 0, 0, time * 0.6f, time * 1.2f, time * 0.9f, 40);
    EXPECT_TRUE(matrixNear(wvp[7], tumble * vp));
    math::Matrix band;
    EXPECT_TRUE(matrixNear(wvp[8], math::orthoProjection(band, 1024, 1400)));
    math::scaling(world, 3, 3, 3);
    EXPECT_TRUE(matrixNear(wvp[9], world * vp));
    EXPECT_TRUE(matrixNear(parameter("bumpgrid", "matWorld"), world));
}

}  // namespace
}  // namespace scenetest
