// The particle scene.
#include "scenes/ParticleScene.h"

#include <cmath>

#include "math/Camera.h"
#include "math/Procedural.h"
#include "math/Scalar.h"
#include "post/FilterGlobals.h"
#include "post/RenderStates.h"
#include "scenes/EffectDraw.h"
#include "scenes/GradientLayer.h"
#include "scenes/MeshDraws.h"
#include "scenes/PointSprites.h"
#include "scenes/PolarCamera.h"
#include "scenes/SceneFrame.h"

namespace scenes {

using namespace platform::device;

namespace {

struct Light {
    const char* name;
    math::Vector3 position;
};
const Light kLights[] = {{"Light1", {-150.0f, 5.0f, 10.0f}}, {"Light2", {-50.0f, 40.0f, 0.0f}},
                         {"Light3", {50.0f, 8.0f, 30.0f}},   {"Light4", {100.0f, 15.0f, 15.0f}},
                         {"Light5", {150.0f, 6.0f, 3.0f}},   {"Light6", {0.0f, 19.0f, 8.0f}}};

// One of the big boxes: opaque, no culling or depth test, so the later one paints over the earlier.
void tumblingBox(const char* name, float yaw, float pitch, float roll) {
    post::SetBlendMode(false, BlendOpAdd, BlendSrcAlpha, BlendInvSrcAlpha);
    post::SetCullAndDepth(CullNone, false);
    math::Matrix spin;
    math::composeTransformUniform(spin, 0, 0, 0, yaw, pitch, roll, 40.0f);
    DrawMeshTextured(sceneMesh(name), sceneTexture(name), meshPlacement("base2") * spin, 3.0f);
}

// One noise curve read at rising points: the four hashes around the last lattice index are kept, since
// the cloud's neighbouring particles lie a thirtieth of a lattice step apart and mostly share them.
class NoiseCurve {
  public:
    explicit NoiseCurve(int32_t seed) : seed_(static_cast<uint32_t>(seed)) {}

    float at(float x, float period) {
        const float d = x / period;
        // The lattice index wraps as 32-bit integers do, for any finite d (casting one outside the int
        // range would be undefined); past 2^24 a float has no fraction. A d that is not finite (a track
        // value gone wrong) reads at index 0.
        uint32_t k = 0;
        float f = 0.0f;
        if (std::fabs(d) < 2147483648.0f) {
            const int32_t whole = static_cast<int32_t>(d);
            k = static_cast<uint32_t>(whole);
            f = d - static_cast<float>(whole);
        } else if (std::isfinite(d)) {
            k = static_cast<uint32_t>(static_cast<int64_t>(std::fmod(static_cast<double>(d), 4294967296.0)));
        }
        const uint32_t m = k + seed_;
        if (!known_ || m != m_) {
            for (uint32_t step = 0; step < 4; ++step)
                hashes_[step] = math::integerNoise(static_cast<int32_t>(m + step - 1u));
            m_ = m;
            known_ = true;
        }
        return math::cubicInterpolate(hashes_[0], hashes_[1], hashes_[2], hashes_[3], f);
    }

  private:
    uint32_t seed_;
    uint32_t m_ = 0;
    bool known_ = false;
    float hashes_[4] = {};
};

}  // namespace

void PlaceParticles(PointSprites& sprites, float q) {
    NoiseCurve height(1), depth(43);
    for (uint32_t i = 0; i < sprites.count(); ++i) {
        const float fi = static_cast<float>(i);
        const float drift = fi * 0.3f + q * 9.0f;
        Particle& p = sprites.particles[i];
        p.position.x = 200.0f - math::wrapAbove(fi * 1.1f + q * 7.0f, 0.0f, 400.0f);
        p.position.y = height.at(drift, 10.1f) * 60.0f;
        p.position.z = depth.at(drift, 10.1f) * 60.0f;
        p.attribute = {
            4.0f, 1.0f,
            math::fabs(math::integerNoise(static_cast<int32_t>(static_cast<uint32_t>(i) * 345u))) * 30.0f};
    }
}

float smoothNoise1D(float x, float period, int32_t seed) {
    return NoiseCurve(seed).at(x, period);
}

void ParticleScene(float time, float particleAlpha, float spin, float smile) {
    const float k = spin * 2.5f;
    const float q = time * 3.0f + spin * 2.5f;

    PolarCamera();
    if (beginTarget(post::SceneTarget)) {
        clearTarget(ClearTarget | ClearZBuffer, 0);
        post::SetBlendMode(false, BlendOpAdd, BlendSrcAlpha, BlendInvSrcAlpha);
        post::SetCullAndDepth(CullNone, false);
        EffectDraw("sky")
            .value("alpha", 1.0f)
            .matrix("matWorldViewProjection", ortho(800.0f, 450.0f))
            .texture("tex0", sceneTexture("grad2"))
            .draw(0, &post::BackdropGrid);

        tumblingBox("base4", k - 0.6f * time, 0.2f * time, 1.2f * time + k);
        tumblingBox("base3", k - 0.6f * time, -0.2f * time - k, 0.7f * time);

        gradientLayer(BlendOne, BlendInvDestColor, "grad2", math::sin(time) * 0.5f + 0.5f - 1.0f, -1.0f);

        post::SetBlendMode(true, BlendOpAdd, BlendSrcAlpha, BlendInvSrcAlpha);
        post::SetCullAndDepth(CullNone, false);
        PlaceParticles(SceneParticles, q);
        math::Matrix view;
        EffectDraw particles("partikkel");
        particles.texture("tex0", sceneTexture("font"))
            .matrix("matViewProjection", cameraViewProjection())
            .matrix("matView", math::camera.viewMatrix(view))
            .value("FogEnd", 35.0f)
            .value("alpha", particleAlpha)
            .value("const_rot", 1.0f)
            .vector("CameraPosition", math::camera.eye);
        for (const Light& light : kLights) particles.vector(light.name, light.position);
        particles.drawWith(0, [] { SceneParticles.draw(); });

        // Strength "3_smile": 0 gives the layer zero "inv" and "fade".
        gradientLayer(BlendSrcColor, BlendInvDestColor, "grad2", smile, smile);
    }
    post::SceneTarget.end();
}

}  // namespace scenes
