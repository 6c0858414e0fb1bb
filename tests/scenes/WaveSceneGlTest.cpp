// The wave scene on llvmpipe: the carved boxes reach SceneTarget through the wave grid upright, with the
// picture pass of the "texture" effect.
#include "scenes/WaveScene.h"

#include "post/FilterGlobals.h"
#include "tests/scenes/SceneGlFixture.h"

namespace scenetest {
namespace {

using WaveSceneGlTest = SceneGlFixture;

// B behind A, as in the carve test: A shows in the upper half of the overlap. With a flat wave SceneTarget
// holds FullTarget's picture the same way up; the layers are off (alpha 110).
TEST_F(WaveSceneGlTest, CarvedBoxesReachTheSceneTargetUpright) {
    useBoxes({-3, 0, -1}, {1, 3, 1}, {-1, 0, 2}, {3, 3, 4});
    // Polar camera coordinates for the eye (0, 0, -10): radius 10, height 0, angle pi.
    math::camera.set(10, 0, 3.1415927f, 0, 0, 0, math::camera.fov);
    scenes::WaveScene(0.0f, 0.0f, 1.0f, 1.0f, 1, 1.0f, 0.4f, 0.0f, 110.0f, 110.0f, true);
    const platform::device::Pixels full = picture(post::FullTarget), scene = picture(post::SceneTarget);
    ASSERT_EQ(scene.width, Width);
    ASSERT_EQ(scene.height, Band);

    const auto [x, y] = pixelOf(0, 1.5f, -1, Width, Band);
    const auto [lowX, lowY] = pixelOf(0, -1.5f, -1, Width, Band);
    EXPECT_TRUE(isRed(at(full, x, y)));
    EXPECT_TRUE(isRed(at(scene, x, y))) << "upper half";
    EXPECT_TRUE(isBlack(at(scene, lowX, lowY))) << "lower half";
    int red = 0, other = 0;
    for (uint32_t row = 0; row < Band; ++row)
        for (uint32_t col = 0; col < Width; ++col) {
            const Rgb p = at(scene, col, row);
            red += isRed(p);
            other += !isRed(p) && !isBlack(p);
        }
    EXPECT_GT(red, 20);
    EXPECT_LT(other, red / 4) << "only red and black, apart from edges";
}

}  // namespace
}  // namespace scenetest
