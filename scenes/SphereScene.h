// Scene 5: a glowing dome overhead and a faceted green sphere tumbling in front of the viewer.
#pragma once

namespace scenes {

// The dome under the track camera (PolarCamera), the sphere under a fixed camera circling the origin.
void SphereScene(float time);

}  // namespace scenes
