// What a frame takes over from the frames before it, put as the uninterrupted show has it at the
// frame's row: a run started there, moved there by a seek or played from the start at any frame rate
// draws the same picture.
#pragma once

#include "app/ShowTracks.h"
#include "math/Vector.h"

namespace app {

// The camera's up at the start of a frame at `row`: the one left by the scene last shown before it among
// those that set it (terrain and sphere -y, googly +y); the waves and the particles keep it.
math::Vector3 inheritedCameraUp(const ShowTracks& tracks, float row);

// Sets what earlier frames would have left: the camera's up, the depth states the stencil carve ends
// with, and the one-pixel offsets the chained filters' stages draw with. Everything else a frame draws
// with, it sets itself.
void restoreInheritedState(const ShowTracks& tracks, float row);

}  // namespace app
