// The sphere scene on the recording device: its order of calls, the dome under the track camera and the
// sphere under its own, and the sphere's two turning rates.
#include "scenes/SphereScene.h"

#include <cmath>

#include "tests/scenes/SceneFixture.h"

namespace scenetest {
namespace {

using SphereSceneTest = SceneFixture;

// At time 0 the sphere's camera sits at (0, 0, 80).
TEST_F(SphereSceneTest, DrawsTheDomeThenTheSphereWithDepthAndCulling) {
    math::camera.up = {0, 1, 0};
    scenes::SphereScene(0.0f);
    const Lines expected =
        beginTarget("SceneTarget") + Lines{"clear colour 0x00000000, depth 1"} + blend(5, 6) +
        cullAndDepth(1, 0) + pass("sky 0", "alpha=1 matWorldViewProjection tex0=lightmap", {"draw sky"}) +
        blend(9, 2) + cullAndDepth(3, 1) +
        pass("colordiffuse 0",
             "color=0 1 0 0 matWorldViewProjection matWorld matRotation LightPosition=0 0 80",
             {"draw fucksphere"}) +
        endTarget("SceneTarget");
    EXPECT_THAT(sceneTrace(), ElementsAreArray(expected));
    EXPECT_THAT(shown(), ElementsAreArray(Lines{}));
    EXPECT_EQ(math::camera.eye, math::Vector3(0, 0, 80));
    EXPECT_EQ(math::camera.target, math::Vector3(0, 0, 0));
    EXPECT_NEAR(math::camera.fov, 1.0471976, 1e-7);
    EXPECT_EQ(math::camera.up, math::Vector3(0, -1, 0));
}

// The sphere turns by (0.2t, 1.1t, 1.5t), its normals by (0.2t, 0.1t, 0.5t): both the identity at time 0.
TEST_F(SphereSceneTest, SphereAndItsNormalsTurnAtTheirOwnRates) {
    for (float t : {0.0f, 1.0f, 2.5f}) {
        SCOPED_TRACE(t);
        scenes::SphereScene(t);
        math::Matrix world, rotation;
        math::composeTransformUniform(world, 0, 0, 0, 0.2f * t, 1.1f * t, 1.5f * t, 1);
        math::rotationYawPitchRoll(rotation, 0.2f * t, 0.1f * t, 0.5f * t);
        if (t == 0) world = rotation = identityMatrix();
        EXPECT_TRUE(matrixNear(parameter("colordiffuse", "matWorld"), world));
        EXPECT_TRUE(matrixNear(parameter("colordiffuse", "matRotation"), rotation));
        math::Matrix vp;
        EXPECT_TRUE(matrixNear(parameter("colordiffuse", "matWorldViewProjection"),
                               world * math::camera.viewProjection(vp)));
    }
}

// The dome (scaled 20, -20, 20 and lifted 1200) follows the track camera; the sphere does not.
TEST_F(SphereSceneTest, TrackCameraMovesTheDomeButNotTheSphere) {
    std::vector<float> dome[2], sphere[2];
    const float radius[2] = {100, 300};
    for (int i = 0; i < 2; ++i) {
        math::camera.set(radius[i], 20, 0, 0, 0, 0, 1.0f);
        math::camera.up = {0, -1, 0};
        scenes::SphereScene(0.5f);
        dome[i] = parameter("sky", "matWorldViewProjection");
        sphere[i] = parameter("colordiffuse", "matWorldViewProjection");

        math::Camera track;
        track.set(0, 20, radius[i], 0, 0, 0, 1.0f);
        math::Matrix world, vp;
        math::composeTransform(world, 0, 1200, 0, 0, 0, 0, 20, -20, 20);
        EXPECT_TRUE(matrixNear(dome[i], world * track.viewProjection(vp))) << radius[i];
    }
    EXPECT_NE(dome[0], dome[1]);
    EXPECT_EQ(sphere[0], sphere[1]);
}

}  // namespace
}  // namespace scenetest
