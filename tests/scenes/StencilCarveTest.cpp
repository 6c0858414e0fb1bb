// The stencil carve on the recording device: its nine steps in order with the draws between them, the
// matrix each draw gets.
#include "scenes/StencilCarve.h"

#include <cmath>

#include "tests/scenes/CarveSteps.h"

namespace scenetest {
namespace {

class StencilCarveTest : public SceneFixture {
  protected:
    // The carve of "base3" at scale 2 and "base4" at scale 3, with fade 0.25, inside FullTarget; the log
    // holds only the carve.
    void carve() {
        post::FullTarget.begin();
        log().clear();
        scenes::StencilCarve(resources::meshProxy.find("base3"), resources::textureStack.find("base3"), 2.0f,
                             resources::meshProxy.find("base4"), resources::textureStack.find("base4"), 3.0f,
                             0.25f);
        post::FullTarget.end();
    }
};

TEST_F(StencilCarveTest, NineStepsSetTheirStatesInOrderAndDrawBetweenThem) {
    math::camera.set(0, 10, -50, 0, 0, 0, 1.0f);
    carve();
    EXPECT_THAT(sceneTrace(),
                ElementsAreArray(carveTrace("base3", "base3", "base4", "base4", "0.25", "0 10 -50") +
                                 endTarget("FullTarget")));
    EXPECT_THAT(shown(), ElementsAreArray(Lines{}));
}

// Draws of A (steps 1, 4, 8) are scaled by A's scale, those of B (steps 2, 3, 5, 7) by B's, each under the
// camera.
TEST_F(StencilCarveTest, EachDrawIsItsMeshScaledUnderTheCamera) {
    math::camera.set(30, 10, -50, 0, 5, 0, 1.2f);
    carve();
    math::Matrix viewProjection;
    math::camera.viewProjection(viewProjection);
    const float scales[] = {2, 3, 3, 2, 3, 3, 2};
    const Lines matrices = log().entriesOf("Effect::setMatrix");
    ASSERT_EQ(matrices.size(), std::size(scales));
    for (size_t d = 0; d < matrices.size(); ++d) {
        SCOPED_TRACE(d);
        std::istringstream in(matrices[d]);
        std::string call, name;
        in >> call >> name;
        EXPECT_EQ(name, "matWorldViewProjection");
        math::Matrix world;
        const math::Matrix expected = math::scaling(world, scales[d], scales[d], scales[d]) * viewProjection;
        for (int k = 0; k < 16; ++k) {
            float value = 0;
            in >> value;
            const float want = expected.data()[k];
            EXPECT_NEAR(value, want, 1e-5f * (1.0f + std::fabs(want))) << "entry " << k;
        }
    }
}

}  // namespace
}  // namespace scenetest
