// One frame of the show and the loop around it.
#include "app/FrameLoop.h"

#include "app/GradientOverlay.h"
#include "app/InheritedState.h"
#include "app/Selection.h"
#include "gfx/DeviceGlobals.h"
#include "math/Camera.h"
#include "platform/quit/QuitRequest.h"
#include "post/FilterPasses.h"
#include "post/FilterSetup.h"
#include "scenes/GooglyScene.h"
#include "scenes/ParticleScene.h"
#include "scenes/SphereScene.h"
#include "scenes/TerrainScene.h"
#include "scenes/WaveScene.h"

namespace app {

// Listed in the order of SceneCalls' fields: wave, terrain, particles, googly, sphere.
const SceneCalls showScenes = {scenes::WaveScene, scenes::TerrainScene, scenes::ParticleScene,
                               scenes::GooglyScene, scenes::SphereScene};

void drawFrame(const ShowTracks& t, float row, const std::function<float()>& seconds,
               const SceneCalls& scenes) {
    // The camera is set from the tracks before the inherited state, which replaces only its up
    // vector.
    math::camera.set(t.camX->getValue(row), t.camY->getValue(row), t.camZ->getValue(row),
                     t.viewX->getValue(row), t.viewY->getValue(row), t.viewZ->getValue(row),
                     t.camFov->getValue(row));
    // What the frames before would have left, so that the frame depends on its row alone.
    restoreInheritedState(t, row);

    // "0_part" picks a scene; any other value clears the scene target. Scenes take seconds, not rows.
    switch (selectorValue(t.part->getValue(row))) {
        case 1:
            // The camera mode comes from "camRot" through selectorValue. The scene is always drawn
            // with its last argument true.
            scenes.wave(seconds(), t.flash->getValue(row), t.st1->getValue(row), t.st2->getValue(row),
                        selectorValue(t.camRot->getValue(row)), t.fade->getValue(row), t.st3->getValue(row),
                        t.st4->getValue(row), t.st5->getValue(row), t.st6->getValue(row), true);
            break;
        case 2:
            scenes.terrain(seconds(), t.st1->getValue(row));
            break;
        case 3:
            scenes.particles(seconds(), t.flash->getValue(row), t.st1->getValue(row), t.smile->getValue(row));
            break;
        case 4:
            scenes.googly(seconds());
            break;
        case 5:
            scenes.sphere(seconds());
            break;
        // Covers 0 and every value outside 1 to 5.
        default:
            post::ClearSceneTarget(seconds());
            break;
    }

    // The filter runs on the scene's result, and the overlay is drawn last over the filtered
    // picture.
    post::RunFilter(selectorValue(t.filter->getValue(row)), t.fp->getValue(row), t.fp2->getValue(row));

    GradientOverlay(selectorValue(t.gradient->getValue(row)), t.st7->getValue(row), t.flash->getValue(row),
                    t.fade->getValue(row));
}

bool drainEvents(platform::window::EventSource& events) {
    bool stop = false;
    platform::window::InputEvent event;
    // Keeps polling after a stop event, so no event is left in the queue for the next frame.
    while (events.poll(&event)) {
        if (event.kind == platform::window::InputEvent::Quit) stop = true;
        if (event.kind == platform::window::InputEvent::KeyDown && event.key == platform::window::keyEscape)
            stop = true;
    }
    return stop;
}

bool stepFrame(const FrameLoop& loop, long frame) {
    bool stop = false;
    auto seconds = [&loop] { return loop.timer.seconds(); };
    // The hook runs before the row is read, so a clock placed here sets the row this frame draws.
    if (loop.beforeFrame) loop.beforeFrame(frame);
    float row = loop.timer.getRow();
    // A failed sync update stops the loop, but this frame is still drawn and presented.
    if (!loop.syncDevice.update(row)) stop = true;
    drawFrame(loop.tracks, row, seconds);
    gfx::device->present();
    if (loop.afterPresent && !loop.afterPresent(frame)) stop = true;
    loop.graphics.endFrame();
    if (loop.updateAudio) loop.updateAudio();
    float now = loop.timer.seconds();
    // Stops 0.05 s before the music's length.
    if (now > loop.timer.lengthSeconds() - 0.05f) stop = true;
    if (loop.endSeconds >= 0.0f && now >= loop.endSeconds) stop = true;
    if (drainEvents(loop.events)) stop = true;
    if (platform::quit::requestedSignal() != 0) stop = true;  // SIGINT or SIGTERM
    return !stop;
}

long runFrameLoop(const FrameLoop& loop) {
    long frame = 0;
    while (stepFrame(loop, frame)) ++frame;
    // The frame on which stepFrame returned false was also drawn. Stopping on the very first step
    // returns 1.
    return frame + 1;
}

}  // namespace app
