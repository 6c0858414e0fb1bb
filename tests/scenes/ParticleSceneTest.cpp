// The particle scene on the recording device: its order of calls, the boxes' matrices, where the
// particles are put, and the smooth noise that moves them.
#include "scenes/ParticleScene.h"

#include <cmath>

#include "tests/scenes/NoiseReference.h"
#include "tests/scenes/SceneFixture.h"

namespace scenetest {
namespace {

using ParticleSceneTest = SceneFixture;

const char* const kLights =
    "Light1=-150 5 10 Light2=-50 40 0 Light3=50 8 30 Light4=100 15 15 Light5=150 6 3 Light6=0 19 8";

// The frame loop's camera (100, 20, 0) is polar: eye (0, 20, 100). The pulsing layer's inv at time 1 is
// sin(1) / 2 - 1 / 2.
TEST_F(ParticleSceneTest, DrawsBackdropBoxesLayersAndParticlesInOrder) {
    scenes::ParticleScene(1.0f, 0.75f, 0.0f, 0.25f);
    char inv[32];
    std::snprintf(inv, sizeof inv, "%g", std::sin(1.0) * 0.5 + 0.5 - 1.0);
    const Lines expected =
        beginTarget("SceneTarget") + Lines{"clear colour 0x00000000, depth 1"} + noBlend +
        cullAndDepth(1, 0) +
        pass("sky 0", "alpha=1 matWorldViewProjection tex0=grad2", {"draw BackdropGrid"}) + noBlend +
        cullAndDepth(1, 0) +
        pass("brannik 1", "matWorldViewProjection tex0=base4 LightPosition=0 20 100 fade=3", {"draw base4"}) +
        noBlend + cullAndDepth(1, 0) +
        pass("brannik 1", "matWorldViewProjection tex0=base3 LightPosition=0 20 100 fade=3", {"draw base3"}) +
        blend(2, 10) + cullAndDepth(1, 0) +
        pass("texture 6", std::string("matWorldViewProjection tex0=grad2 inv=") + inv + " fade=-1",
             {"draw OutputGrid"}) +
        blend(5, 6) + cullAndDepth(1, 0) +
        pass("partikkel 0",
             std::string("tex0=font matViewProjection matView FogEnd=35 alpha=0.75 const_rot=1 "
                         "CameraPosition=0 20 100 ") +
                 kLights,
             {"upload particles", "draw particles"}) +
        blend(3, 10) + cullAndDepth(1, 0) +
        pass("texture 6", "matWorldViewProjection tex0=grad2 inv=0.25 fade=0.25", {"draw OutputGrid"}) +
        endTarget("SceneTarget");
    EXPECT_THAT(sceneTrace(), ElementsAreArray(expected));
    EXPECT_THAT(shown(), ElementsAreArray(Lines{}));
    EXPECT_EQ(math::camera.up, math::Vector3(0, -1, 0));
}

// "3_smile" is both inv and fade of the last layer, 0 included.
TEST_F(ParticleSceneTest, SmileIsTheLastLayersInvAndFade) {
    for (float smile : {0.0f, 0.6f}) {
        log().clear();
        scenes::ParticleScene(2.0f, 1.0f, 0.3f, smile);
        const Lines trace = sceneTrace();
        ASSERT_GE(trace.size(), 6u);
        char line[128];
        std::snprintf(line, sizeof line, "texture 6: matWorldViewProjection tex0=grad2 inv=%g fade=%g", smile,
                      smile);
        EXPECT_EQ(trace[trace.size() - 6], line);
    }
}

// With k = spin x 2.5, both boxes are placed by "base2"'s keys and scaled 40, turned by (k - 0.6t, 0.2t,
// 1.2t + k) and (k - 0.6t, -0.2t - k, 0.7t); the particle effect gets the camera's view and view-projection.
TEST_F(ParticleSceneTest, BoxesTurnWithTimeAndSpin) {
    const float time = 2.0f, spin = 0.4f, k = spin * 2.5f;
    scenes::ParticleScene(time, 1.0f, spin, 0.0f);
    const std::vector<math::Matrix> wvp = matricesSet("matWorldViewProjection");
    ASSERT_EQ(wvp.size(), 5u);
    math::Matrix vp, view, move, spin1, spin2;
    math::camera.viewProjection(vp);
    math::translation(move, kBase2Move);
    math::composeTransformUniform(spin1, 0, 0, 0, k - 0.6f * time, 0.2f * time, 1.2f * time + k, 40);
    math::composeTransformUniform(spin2, 0, 0, 0, k - 0.6f * time, -0.2f * time - k, 0.7f * time, 40);
    EXPECT_TRUE(matrixNear(wvp[1], move * spin1 * vp));
    EXPECT_TRUE(matrixNear(wvp[2], move * spin2 * vp));
    math::Matrix backdrop, screen;
    EXPECT_TRUE(matrixNear(wvp[0], math::orthoProjection(backdrop, 800, 450)));
    EXPECT_TRUE(matrixNear(wvp[3], math::orthoProjection(screen, 1024, 768)));
    EXPECT_TRUE(matrixNear(parameter("partikkel", "matViewProjection"), vp));
    EXPECT_TRUE(matrixNear(parameter("partikkel", "matView"), math::camera.viewMatrix(view)));
}

// x = 200 - wrapAbove(1.1 i + 7 q, 0, 400) with q = 3 time + 2.5 spin; y and z the noise curves of seeds 1
// and 43 at 0.3 i + 9 q over a period of 10.1, times 60; the attribute (4, 1, 30 |noise(345 i)|).
TEST_F(ParticleSceneTest, ParticlesFollowTimeAndSpin) {
    struct Case {
        float time, spin;
        int particle;
        double x;  // 200 less the wrapped drift
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0, 200},
        {0.5f, 0.2f, 7, 200 - (7 * 1.1 + 2.0 * 7)},
        {19.047619f, 0.0f, 0, -200},   // drift exactly 400 stays
        {19.071428f, 0.0f, 0, 199.5},  // drift 400.5 wraps to 0.5
        {1.0f, 0.0f, 3999, 200 - (3999 * 1.1 + 21 - 400 * 11)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time << " " << c.spin << " " << c.particle);
        scenes::ParticleScene(c.time, 1.0f, c.spin, 0.0f);
        ASSERT_EQ(scenes::SceneParticles.count(), 4000u);
        const scenes::Particle& p = scenes::SceneParticles.particles[c.particle];
        const double q = 3.0 * c.time + 2.5 * c.spin;
        const double d = (0.3 * c.particle + 9 * q) / 10.1;
        const int64_t lattice = static_cast<int64_t>(d);
        auto curve = [&](int64_t seed) {
            const int64_t m = lattice + seed;
            return cubic(hashNoise(m - 1), hashNoise(m), hashNoise(m + 1), hashNoise(m + 2), d - lattice) *
                   60;
        };
        EXPECT_NEAR(p.position.x, c.x, 2e-3);
        EXPECT_NEAR(p.position.y, curve(1), 5e-3);
        EXPECT_NEAR(p.position.z, curve(43), 5e-3);
        EXPECT_EQ(p.attribute.x, 4.0f);
        EXPECT_EQ(p.attribute.y, 1.0f);
        EXPECT_FLOAT_EQ(p.attribute.z, static_cast<float>(std::fabs(hashNoise(345 * c.particle)) * 30));
    }
    // At time 0 particle 0 sits at the start of both curves: exactly the hashes of 1 and 43.
    scenes::ParticleScene(0.0f, 1.0f, 0.0f, 0.0f);
    const scenes::Particle& first = scenes::SceneParticles.particles[0];
    EXPECT_EQ(first.position.x, 200.0f);
    EXPECT_EQ(first.position.y, static_cast<float>(hashNoise(1)) * 60.0f);
    EXPECT_EQ(first.position.z, static_cast<float>(hashNoise(43)) * 60.0f);
}

// The cloud reads its two curves particle after particle, reusing the hashes around a lattice index
// while neighbours share it: every particle still gets exactly the curves' values at its own point,
// across lattice steps, for times far into the show and for negative drift.
TEST(PlaceParticles, EveryParticleLiesExactlyOnBothCurves) {
    scenes::PointSprites sprites;
    sprites.particleCount = 4000;
    sprites.particles.assign(4000, scenes::Particle{});
    for (float q : {0.0f, 1.37f, 527.9f, -3.3f}) {
        scenes::PlaceParticles(sprites, q);
        for (uint32_t i = 0; i < 4000; ++i) {
            const float drift = static_cast<float>(i) * 0.3f + q * 9.0f;
            ASSERT_EQ(sprites.particles[i].position.y, scenes::smoothNoise1D(drift, 10.1f, 1) * 60.0f)
                << q << " " << i;
            ASSERT_EQ(sprites.particles[i].position.z, scenes::smoothNoise1D(drift, 10.1f, 43) * 60.0f)
                << q << " " << i;
        }
    }
}

// On a lattice point (x a whole multiple of the period) the noise is the hash of the lattice index plus
// the seed; between points it is the cubic through the hashes around it. Indices past the int range wrap
// as 32-bit integers do; a value that is not finite reads at index 0.
TEST(SmoothNoise1D, HashOnLatticePointsCubicBetween) {
    struct Case {
        float x, period;
        int32_t seed;
        int64_t m;  // lattice index plus seed
        double t;   // place between m and m + 1
    };
    const Case cases[] = {{0, 10.1f, 43, 43, 0},
                          {6, 2, 1, 4, 0},
                          {25, 5, -7, -2, 0},
                          {5, 2, 0, 2, 0.5},
                          {20.1f, 10.1f, 1, 2, 20.1 / 10.1 - 1},
                          {10737421312.0f, 1, 5, 2147486720 + 5, 0},  // 2^33 + 2^31 + 3072
                          {-8589937664.0f, 1, 0, -3072, 0},           // -(2^33 + 3072)
                          {INFINITY, 10.1f, 43, 43, 0},
                          {-INFINITY, 2, 1, 1, 0},
                          {NAN, 2, -7, -7, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.period << " " << c.seed);
        const float value = scenes::smoothNoise1D(c.x, c.period, c.seed);
        if (c.t == 0)
            EXPECT_EQ(value, static_cast<float>(hashNoise(c.m)));
        else
            EXPECT_NEAR(
                value, cubic(hashNoise(c.m - 1), hashNoise(c.m), hashNoise(c.m + 1), hashNoise(c.m + 2), c.t),
                2e-6);
    }
}

}  // namespace
}  // namespace scenetest
