// One frame of the show and the loop around it.
#include "app/FrameLoop.h"

#include "app/GradientOverlay.h"
#include "app/Selection.h"
#include "gfx/DeviceGlobals.h"
#include "math/Camera.h"
#include "platform/quit/QuitRequest.h"
#include "post/FilterPasses.h"
#include "post/FilterSetup.h"

namespace app {

void drawFrame(const ShowTracks& t, float row, const std::function<float()>& seconds) {
    math::camera.set(t.camX->getValue(row), t.camY->getValue(row), t.camZ->getValue(row),
                     t.viewX->getValue(row), t.viewY->getValue(row), t.viewZ->getValue(row),
                     t.camFov->getValue(row));

    // "0_part" picks a scene; until the scenes are written every value falls to the cleared target.
    switch (selectorValue(t.part->getValue(row))) {
        default:
            post::ClearSceneTarget(seconds());
            break;
    }

    post::RunFilter(selectorValue(t.filter->getValue(row)), t.fp->getValue(row), t.fp2->getValue(row));

    GradientOverlay(selectorValue(t.gradient->getValue(row)), t.st7->getValue(row), t.flash->getValue(row),
                    t.fade->getValue(row));
}

bool drainEvents(platform::window::EventSource& events) {
    bool stop = false;
    platform::window::InputEvent event;
    while (events.poll(&event)) {
        if (event.kind == platform::window::InputEvent::Quit) stop = true;
        if (event.kind == platform::window::InputEvent::KeyDown && event.key == platform::window::keyEscape)
            stop = true;
    }
    return stop;
}

long runFrameLoop(const FrameLoop& loop) {
    bool stop = false;
    long frame = 0;
    auto seconds = [&loop] { return loop.timer.seconds(); };
    while (!stop) {
        if (loop.beforeFrame) loop.beforeFrame(frame);
        float row = loop.timer.getRow();
        if (!loop.syncDevice.update(row)) stop = true;
        drawFrame(loop.tracks, row, seconds);
        gfx::device->present();
        if (loop.afterPresent && !loop.afterPresent(frame)) stop = true;
        loop.graphics.endFrame();
        if (loop.updateAudio) loop.updateAudio();
        float now = loop.timer.seconds();
        if (now > loop.timer.lengthSeconds() - 0.05f) stop = true;
        if (loop.endSeconds >= 0.0f && now >= loop.endSeconds) stop = true;
        if (drainEvents(loop.events)) stop = true;
        if (platform::quit::requestedSignal() != 0) stop = true;  // SIGINT or SIGTERM
        ++frame;
    }
    return frame;
}

}  // namespace app
