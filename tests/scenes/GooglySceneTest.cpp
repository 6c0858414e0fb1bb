// The googly scene on the recording device: its order of calls, the portrait that flickers fifteen times a
// second, the hills' height, the matrices of its four draws, and the wobble of the sphere's vertices.
#include "scenes/GooglyScene.h"

#include <cmath>

#include "post/FilterGlobals.h"
#include "tests/scenes/NoiseReference.h"
#include "tests/scenes/SceneFixture.h"

namespace scenetest {
namespace {

using GooglySceneTest = SceneFixture;

TEST_F(GooglySceneTest, DrawsHillsGradientSphereAndBackdropInOrder) {
    scenes::GooglyScene(0.0f);
    const Lines expected =
        beginTarget("SceneTarget") + Lines{"clear colour 0x00000000, depth 1"} + blend(4, 2) +
        cullAndDepth(1, 0) +
        pass("bumpgrid 0", "CameraPosition=0 0 120 tex0=pellin matWorldViewProjection matWorld alpha=1",
             {"upload BumpGrid", "draw BumpGrid"}) +
        blend(2, 9) + cullAndDepth(1, 0) +
        pass("texture 6", "matWorldViewProjection tex0=grad4 inv=0 fade=-1", {"draw OutputGrid"}) +
        blend(3, 2) +
        pass("colordiffuse 0",
             "color=1 1 1 0 matWorldViewProjection matWorld matRotation LightPosition=0 0 200",
             {"upload googly", "draw googly"}) +
        blend(3, 10) + cullAndDepth(1, 0) +
        pass("bumpgrid 0", "CameraPosition=0 0 200 tex0=pellin matWorldViewProjection matWorld alpha=1",
             {"draw BackdropGrid"}) +
        endTarget("SceneTarget");
    EXPECT_THAT(sceneTrace(), ElementsAreArray(expected));
    EXPECT_THAT(shown(), ElementsAreArray(Lines{}));
    EXPECT_EQ(math::camera.up, math::Vector3(0, 1, 0));
}

// Index = wrapAbove(15 t, 0, 4) truncated: 0 "pellin", 1 "orvel", 2 "tessary", 3 "of", and "undress" for
// exactly 4, which the wrap leaves as it is. Hills and backdrop carry the same portrait.
TEST_F(GooglySceneTest, PortraitChangesFifteenTimesASecond) {
    struct Case {
        float time;
        const char* portrait;
    };
    const Case cases[] = {{0.0f, "pellin"},  {0.1f, "orvel"},        {0.2f, "of"}, {0.3f, "pellin"},
                          {0.7f, "tessary"}, {4.0f / 15, "undress"}, {1.0f, "of"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        log().clear();
        scenes::GooglyScene(c.time);
        Lines portraits;
        for (const std::string& line : sceneTrace()) {
            const size_t at = line.find("tex0=");
            if (line.rfind("bumpgrid 0:", 0) == 0 && at != std::string::npos)
                portraits.push_back(line.substr(at + 5, line.find(' ', at) - at - 5));
        }
        EXPECT_THAT(portraits, ElementsAreArray({c.portrait, c.portrait}));
    }
}

// The hills' amplitude is the hash of the whole second times 20: integerNoise(0) x 20 at 0.5 s,
// integerNoise(1) x 20 at 1.5 s.
TEST_F(GooglySceneTest, HillHeightJumpsEverySecond) {
    struct Case {
        float time;
        double amplitude;
    };
    for (const Case& c : {Case{0.5f, -5.635819}, Case{1.5f, -4.527461}}) {
        SCOPED_TRACE(c.time);
        scenes::GooglyScene(c.time);
        ASSERT_EQ(post::BumpGrid.workingVertices.size(), 2500u);
        for (int r = 0; r < 50; ++r)
            for (int col = 0; col < 50; ++col)
                ASSERT_NEAR(post::BumpGrid.workingVertices[r * 50 + col].position.z,
                            (terrainHeight(c.time * 40, r, col) + 1) * c.amplitude, 1e-4)
                    << r << " " << col;
    }
}

// Hills scaled by 5 under the radius-120 camera, the gradient over the screen, the sphere scaled 6.3 and
// turned by (-0.15t, 0.2t, -0.35t) under the radius-200 camera, the backdrop on the design grid.
TEST_F(GooglySceneTest, MatricesOfEachDraw) {
    const float t = 1.0f;
    scenes::GooglyScene(t);
    math::Camera near, far;
    near.set(std::sin(t) * 120, 0, std::cos(t) * 120, 0, 0, 0, 1.2566371f);
    far.set(std::sin(t) * 200, 0, std::cos(t) * 200, 0, 0, 0, 1.3659099f);
    near.up = far.up = {0, 1, 0};
    math::Matrix nearVp, farVp, hills, sphere, rotation, backdrop, screen, design;
    near.viewProjection(nearVp);
    far.viewProjection(farVp);
    math::scaling(hills, 5, 5, 5);
    math::composeTransformUniform(sphere, 0, 0, 0, -0.15f * t, 0.2f * t, -0.35f * t, 6.3f);
    math::rotationYawPitchRoll(rotation, -0.15f * t, 0.2f * t, -0.35f * t);
    math::scaling(backdrop, 2, 2, 2);

    const std::vector<math::Matrix> wvp = matricesSet("matWorldViewProjection");
    const std::vector<math::Matrix> world = matricesSet("matWorld");
    ASSERT_EQ(wvp.size(), 4u);
    ASSERT_EQ(world.size(), 3u);
    EXPECT_TRUE(matrixNear(wvp[0], hills * nearVp));
    EXPECT_TRUE(matrixNear(wvp[1], math::orthoProjection(screen, 1024, 768)));
    EXPECT_TRUE(matrixNear(wvp[2], sphere * farVp));
    EXPECT_TRUE(matrixNear(wvp[3], math::orthoProjection(design, 800, 450)));
    EXPECT_TRUE(matrixNear(world[0], hills));
    EXPECT_TRUE(matrixNear(world[1], sphere));
    EXPECT_TRUE(matrixNear(world[2], backdrop));
    EXPECT_TRUE(matrixNear(parameter("colordiffuse", "matRotation"), rotation));
}

// Each working vertex is its base position b times 1 - 0.1 sin(0.2 b.x + t) - 0.1 sin(0.3 b.y + t)
// - 0.1 sin(0.2 b.z + t); normals, texture coordinates and the base copy stay.
TEST(WobbleMesh, MovesEachVertexAlongItsLineThroughTheOrigin) {
    struct Case {
        math::Vector3 base;
        float time;
    };
    const Case cases[] = {
        {{10, 0, 0}, 0.0f}, {{0, 0, 0}, 0.0f}, {{0, 0, 0}, 2.0f}, {{1, 2, 3}, 0.5f}, {{-4, 7, 2}, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.base.x << " " << c.base.y << " " << c.base.z << " at " << c.time);
        resources::Mesh mesh;
        mesh.vertexCount = 1;
        mesh.baseVertices = {{c.base, {0, 1, 0}, {0.25f, 0.75f}}};
        mesh.workingVertices = {{{9, 9, 9}, {0, 0, 1}, {0.5f, 0.5f}}};
        scenes::WobbleMesh(mesh, c.time);
        const math::Vector3 b = c.base;
        const double factor = 1 - 0.1 * std::sin(0.2 * b.x + c.time) - 0.1 * std::sin(0.3 * b.y + c.time) -
                              0.1 * std::sin(0.2 * b.z + c.time);
        const resources::MeshVertex& w = mesh.workingVertices[0];
        EXPECT_NEAR(w.position.x, b.x * factor, 1e-5);
        EXPECT_NEAR(w.position.y, b.y * factor, 1e-5);
        EXPECT_NEAR(w.position.z, b.z * factor, 1e-5);
        EXPECT_EQ(w.normal, math::Vector3(0, 0, 1));
        EXPECT_EQ(w.texCoord.x, 0.5f);
        EXPECT_EQ(mesh.baseVertices[0].position, c.base);
    }
    // The two examples worked out by hand.
    resources::Mesh mesh;
    mesh.vertexCount = 2;
    mesh.baseVertices = {{{10, 0, 0}, {}, {}}, {{0, 0, 0}, {}, {}}};
    mesh.workingVertices = mesh.baseVertices;
    scenes::WobbleMesh(mesh, 0.0f);
    EXPECT_NEAR(mesh.workingVertices[0].position.x, 9.0907, 1e-4);
    EXPECT_EQ(mesh.workingVertices[1].position, math::Vector3(0, 0, 0));
}

// A mesh without both vertex copies whole is left alone: no copy, only a working copy, and a full base
// copy with a short working one.
TEST(WobbleMesh, MeshWithoutCopiesIsLeftAlone) {
    resources::Mesh mesh;
    mesh.vertexCount = 3;
    scenes::WobbleMesh(mesh, 1.0f);
    mesh.workingVertices = {{{1, 2, 3}, {}, {}}};
    scenes::WobbleMesh(mesh, 1.0f);
    EXPECT_EQ(mesh.workingVertices[0].position, math::Vector3(1, 2, 3));
    mesh.baseVertices.assign(3, {{10, 0, 0}, {}, {}});
    scenes::WobbleMesh(mesh, 1.0f);
    EXPECT_EQ(mesh.workingVertices[0].position, math::Vector3(1, 2, 3));
}

}  // namespace
}  // namespace scenetest
