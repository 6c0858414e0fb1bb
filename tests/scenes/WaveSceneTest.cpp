// The wave scene on the recording device: its order of calls with and without the show part, the two
// picture layers' "off" value, the camera it chooses, and the rippled texture coordinates of the grid.
#include "scenes/WaveScene.h"

#include <cmath>

#include "tests/scenes/CarveSteps.h"

namespace scenetest {
namespace {

class WaveSceneTest : public SceneFixture {
  protected:
    // The scene at time 0 with flash 0.5, boxes at scales 2 and 3, fade 0.25, the given camera mode,
    // wave amplitude and layer alphas.
    void wave(int cameraMode, float amplitude, float logoAlpha, float undressAlpha, bool show,
              float time = 0) {
        scenes::WaveScene(time, 0.5f, 2.0f, 3.0f, cameraMode, 0.25f, 0.4f, amplitude, logoAlpha, undressAlpha,
                          show);
    }
    // The carved boxes in FullTarget, with the camera's eye as the light.
    static Lines carvedBoxes(const std::string& eye) {
        return beginTarget("FullTarget") + Lines{"clear colour 0x00000000, depth 1, stencil 0"} +
               carveTrace("base3", "base3", "base4", "base4", "0.25", eye) + endTarget("FullTarget");
    }
    // The texture pass lines of the layers drawn.
    Lines layers() const {
        Lines out;
        for (const std::string& line : sceneTrace())
            if (line.rfind("texture 3:", 0) == 0) out.push_back(line);
        return out;
    }
};

// Camera mode 0 at time 0 orbits to (0, 50, 200), which lights the boxes.
TEST_F(WaveSceneTest, ShowDrawsTheCarvedBoxesThroughTheWaveGridAndTheLayersOverThem) {
    wave(0, 0.01f, 50.0f, 60.0f, true);
    const Lines expected =
        carvedBoxes("0 50 200") + beginTarget("SceneTarget") + Lines{"clear colour 0x00000000, depth 1"} +
        noBlend + cullAndDepth(1, 0) +
        pass("texture 5", "tex0=FullTarget inv=0.5 matWorldViewProjection",
             {"upload WaveGrid", "draw WaveGrid"}) +
        blend(4, 3) + cullAndDepth(1, 0) +
        pass("texture 3", "tex0=logo matWorldViewProjection alpha=50", {"draw BackdropGrid"}) + blend(4, 3) +
        pass("texture 3", "tex0=undress matWorldViewProjection alpha=60", {"draw BackdropGrid"}) +
        endTarget("SceneTarget");
    EXPECT_THAT(sceneTrace(), ElementsAreArray(expected));
    EXPECT_THAT(shown(), ElementsAreArray(Lines{}));
    // The grid and both layers on the 800 x 450 design grid.
    const std::vector<math::Matrix> matrices = matricesSet("matWorldViewProjection");
    ASSERT_GE(matrices.size(), 3u);
    math::Matrix ortho;
    math::orthoProjection(ortho, 800, 450);
    for (size_t i = matrices.size() - 3; i < matrices.size(); ++i)
        EXPECT_TRUE(matrixNear(matrices[i], ortho)) << i;
}

// Without the show part only FullTarget is drawn; the wave grid keeps its coordinates.
TEST_F(WaveSceneTest, WithoutShowOnlyFullTargetIsDrawn) {
    for (post::GridVertex& v : post::WaveGrid.workingVertices) v.texCoord = {7, 7};
    wave(0, 0.01f, 50.0f, 60.0f, false);
    EXPECT_THAT(sceneTrace(), ElementsAreArray(carvedBoxes("0 50 200")));
    for (const post::GridVertex& v : post::WaveGrid.workingVertices) {
        ASSERT_EQ(v.texCoord.x, 7.0f);
        ASSERT_EQ(v.texCoord.y, 7.0f);
    }
}

// Each layer is drawn while its alpha is below 100 and gets that alpha as it is.
TEST_F(WaveSceneTest, LayersAreDrawnBelowAlpha100) {
    struct Case {
        float logo, undress;
        Lines drawn;
    };
    const Case cases[] = {
        {99.9f, 100.0f, {"texture 3: tex0=logo matWorldViewProjection alpha=99.9"}},
        {100.0f, 99.9f, {"texture 3: tex0=undress matWorldViewProjection alpha=99.9"}},
        {100.0f, 100.0f, {}},
        {250.0f, 110.0f, {}},
        {0.0f,
         -5.0f,
         {"texture 3: tex0=logo matWorldViewProjection alpha=0",
          "texture 3: tex0=undress matWorldViewProjection alpha=-5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.logo << " " << c.undress);
        log().clear();
        wave(0, 0.01f, c.logo, c.undress, true);
        EXPECT_THAT(layers(), ElementsAreArray(c.drawn));
    }
}

// Mode 1 reads the frame loop's camera as polar coordinates; every other mode orbits (0, 50, 0) at radius
// 200 and 0.6 radians a second, with a field of view of 0.4 pi.
TEST_F(WaveSceneTest, CameraModeOneIsPolarAndAnyOtherOrbits) {
    struct Case {
        int mode;
        float time;
        double eyeX, eyeY, eyeZ, targetX, targetY, targetZ, fov;
    };
    const double halfPi = std::acos(0.0);
    const Case cases[] = {
        {1, 3.0f, 0, 20, 100, 30 * std::sin(halfPi), 5, 30 * std::cos(halfPi), 0.7},
        {0, 0.0f, 0, 50, 200, 0, 50, 0, 1.2566371},
        {0, 1.0f, 200 * std::sin(0.6), 50, 200 * std::cos(0.6), 0, 50, 0, 1.2566371},
        {2, 5.0f, 200 * std::sin(3.0), 50, 200 * std::cos(3.0), 0, 50, 0, 1.2566371},
        {-1, 1.0f, 200 * std::sin(0.6), 50, 200 * std::cos(0.6), 0, 50, 0, 1.2566371},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " time " << c.time);
        math::camera.set(100, 20, 0, 30, 5, static_cast<float>(halfPi), 0.7f);
        wave(c.mode, 0.01f, 100, 100, false, c.time);
        const math::Camera& cam = math::camera;
        EXPECT_NEAR(cam.eye.x, c.eyeX, 1e-4);
        EXPECT_NEAR(cam.eye.y, c.eyeY, 1e-4);
        EXPECT_NEAR(cam.eye.z, c.eyeZ, 1e-4);
        EXPECT_NEAR(cam.target.x, c.targetX, 1e-4);
        EXPECT_NEAR(cam.target.y, c.targetY, 1e-4);
        EXPECT_NEAR(cam.target.z, c.targetZ, 1e-4);
        EXPECT_NEAR(cam.fov, c.fov, 1e-6);
        EXPECT_EQ(cam.up, math::Vector3(0, -1, 0));
    }
}

// Vertex (row r, column c) of the 80 x 60 grid: u = c / 80 always; v = r / 60 moved by
// cos(frequency v + time) x amplitude, frequency 0.4.
TEST_F(WaveSceneTest, WaveMovesOnlyTheVCoordinates) {
    for (float amplitude : {0.0f, 0.01f, -0.3f}) {
        SCOPED_TRACE(amplitude);
        const float time = 2.5f;
        wave(0, amplitude, 100, 100, true, time);
        ASSERT_EQ(post::WaveGrid.workingVertices.size(), 80u * 60u);
        for (int r = 0; r < 60; ++r) {
            for (int c = 0; c < 80; ++c) {
                const math::Vector2 uv = post::WaveGrid.workingVertices[r * 80 + c].texCoord;
                const double v = r / 60.0;
                ASSERT_NEAR(uv.x, c / 80.0, 1e-6) << r << " " << c;
                if (amplitude == 0.0f)
                    ASSERT_FLOAT_EQ(uv.y, static_cast<float>(v)) << r << " " << c;
                else
                    ASSERT_NEAR(uv.y, v + std::cos(0.4 * v + time) * amplitude, 2e-6) << r << " " << c;
            }
        }
    }
}

// u moves by the sine of u, v by the cosine of v, each with its own frequency and amplitude; values that
// repeat from one vertex to the next (a row's v, a column's u) move as much as they did the first time.
// A grid of fewer vertices than columns x rows has only its own moved (the sanitizer build checks).
TEST(WaveTexCoords, SineMovesUAndCosineMovesV) {
    resources::Mesh grid;
    const math::Vector2 start[] = {{0, 0}, {0.5f, 0}, {0.5f, 0.75f}, {0.2f, 0.75f}};
    for (const math::Vector2& uv : start) grid.workingVertices.push_back({{1, 2, 3}, {0, 0, 1}, uv});
    grid.workingVertices.shrink_to_fit();
    scenes::WaveTexCoords(grid, 2, 3, 0.1f, 0.2f, 3.0f, 5.0f, 0.7f);
    for (size_t i = 0; i < std::size(start); ++i) {
        SCOPED_TRACE(i);
        const double u = start[i].x, v = start[i].y;
        EXPECT_NEAR(grid.workingVertices[i].texCoord.x, u + std::sin(3.0 * u + 0.7) * 0.1, 1e-6);
        EXPECT_NEAR(grid.workingVertices[i].texCoord.y, v + std::cos(5.0 * v + 0.7) * 0.2, 1e-6);
        EXPECT_EQ(grid.workingVertices[i].position, math::Vector3(1, 2, 3));
        EXPECT_EQ(grid.workingVertices[i].normal, math::Vector3(0, 0, 1));
    }
}

// Without the boxes' meshes each lookup says so and the carve draws nothing of them; the rest of the
// scene is drawn as usual.
TEST_F(WaveSceneTest, MissingMeshesAreReportedAndSkipped) {
    resources::meshProxy.release();
    wave(0, 0.01f, 100, 100, true);
    Lines drawn;
    for (const std::string& line : sceneTrace())
        if (line.rfind("draw ", 0) == 0) drawn.push_back(line);
    EXPECT_THAT(drawn, ElementsAreArray({"draw WaveGrid"}));
    for (const char* missing : {"No Match|base3", "No Match|base4"})
        EXPECT_THAT(shown(), ::testing::Contains(missing));
    EXPECT_FALSE(device()->inScene());
}

}  // namespace
}  // namespace scenetest
