// The guards every scene shares: nothing is drawn into a target that could not be made, nor with a
// texture, mesh or effect that is missing.
#include "scenes/SceneFrame.h"

#include <functional>

#include "post/FilterGlobals.h"
#include "scenes/EffectDraw.h"
#include "scenes/GooglyScene.h"
#include "scenes/ParticleScene.h"
#include "scenes/SphereScene.h"
#include "scenes/TerrainScene.h"
#include "scenes/WaveScene.h"
#include "tests/scenes/SceneFixture.h"

namespace scenetest {
namespace {

using SceneFrameTest = SceneFixture;

// With SceneTarget empty (its creation failed) the back buffer stays bound: each scene clears and draws
// nothing there, though the wave and terrain scenes still draw their boxes into FullTarget.
TEST_F(SceneFrameTest, AnEmptySceneTargetGetsNoClearAndNoDraw) {
    post::SceneTarget.release();
    const struct {
        const char* name;
        std::function<void()> run;
    } scenes[] = {
        {"wave", [] { scenes::WaveScene(1, 0, 2, 3, 0, 1, 0.4f, 0.01f, 50, 50, true); }},
        {"terrain", [] { scenes::TerrainScene(1, 5); }},
        {"particle", [] { scenes::ParticleScene(1, 1, 0.5f, 0.5f); }},
        {"googly", [] { scenes::GooglyScene(1); }},
        {"sphere", [] { scenes::SphereScene(1); }},
    };
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene.name);
        const size_t from = log().entries().size();
        scene.run();
        std::string bound = "back buffer";
        for (const std::string& line : sceneTrace(from)) {
            if (line.rfind("target ", 0) == 0) bound = line.substr(7);
            const bool drawing = line.rfind("draw ", 0) == 0 || line.rfind("clear", 0) == 0;
            EXPECT_FALSE(drawing && bound == "back buffer") << line;
        }
        EXPECT_FALSE(device()->inScene());
    }
}

// A texture, mesh or effect that is missing: the pass is neither begun nor drawn, so nothing is drawn
// with whatever the device still holds.
TEST_F(SceneFrameTest, ADrawWithSomethingMissingBeginsNoPass) {
    const struct {
        const char* name;
        const char* effect;
        platform::device::Texture* texture;
        resources::Mesh* mesh;
    } cases[] = {
        {"texture", "texture", nullptr, &post::OutputGrid},
        {"mesh", "texture", scenes::sceneTexture("grad2"), nullptr},
        {"effect", "nosuch", scenes::sceneTexture("grad2"), &post::OutputGrid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log().clear();
        scenes::EffectDraw(c.effect).texture("tex0", c.texture).value("fade", 1).draw(6, c.mesh);
        EXPECT_TRUE(log().entriesOf("Effect::beginPass").empty());
        EXPECT_TRUE(log().entriesOf("drawIndexedPrimitive").empty());
    }
    // All there: one pass, one draw.
    log().clear();
    scenes::EffectDraw("texture").texture("tex0", scenes::sceneTexture("grad2")).draw(6, &post::OutputGrid);
    EXPECT_EQ(log().entriesOf("Effect::beginPass").size(), 1u);
    EXPECT_EQ(log().entriesOf("drawIndexedPrimitive").size(), 1u);
}

}  // namespace
}  // namespace scenetest
