// The frame loop: each frame reads the music's row, draws the scene, the filter and the overlay the
// tracks choose, presents, and tests the stop rules.
#pragma once

#include <functional>

#include "app/ShowTracks.h"
#include "gfx/GraphicsDevice.h"
#include "platform/window/Events.h"
#include "sync/BassTimer.h"
#include "sync/Device.h"

namespace app {

// The five scenes the "0_part" values 1 to 5 call; tests put recorders in their place.
struct SceneCalls {
    void (*wave)(float time, float flash, float scaleA, float scaleB, int cameraMode, float fade,
                 float waveFrequency, float waveAmplitude, float logoAlpha, float undressAlpha, bool show);
    void (*terrain)(float time, float amplitude);
    void (*particles)(float time, float particleAlpha, float spin, float smile);
    void (*googly)(float time);
    void (*sphere)(float time);
};
extern const SceneCalls showScenes;

// Draws one frame at `row` into the back buffer: camera, scene (SceneTarget), filter, overlay. The
// picture depends on the row and the seconds alone, not on the frames drawn before it.
// `seconds` reads the music position anew for each use.
void drawFrame(const ShowTracks& tracks, float row, const std::function<float()>& seconds,
               const SceneCalls& scenes = showScenes);

// Whether a stop rule fired in the events drained this frame: a quit request, or Escape pressed
// (released keys and other keys do nothing). The queue is always drained completely.
bool drainEvents(platform::window::EventSource& events);

struct FrameLoop {
    show::sync::BassTimer& timer;
    show::sync::Device& syncDevice;
    const ShowTracks& tracks;
    gfx::GraphicsDevice& graphics;
    platform::window::EventSource& events;
    std::function<void()> updateAudio;  // once per frame, after the frame-end report
    // Capture hooks: before a frame (to place the clock on the frame's time) and after it has been
    // presented (to take the picture); returning false from afterPresent stops the show.
    std::function<void(long frame)> beforeFrame;
    std::function<bool(long frame)> afterPresent;
    float endSeconds = -1.0f;  // stop once the music passes this point; negative: only the music's end
};

// One frame of the loop: draws, presents and tests the stop rules; false when one fired. The browser,
// whose frames are called back one at a time, runs the loop frame by frame through this.
bool stepFrame(const FrameLoop& loop, long frame);

// Runs frames until a stop rule fires (beside the show's own: a quit request by signal); returns the
// number of frames drawn.
long runFrameLoop(const FrameLoop& loop);

}  // namespace app
