// The track-driven camera rule of several scenes.
#pragma once

namespace scenes {

// Reads the camera's eye and target, as the frame loop has just set them, as polar coordinates around
// the y axis (radius, height, angle in radians) and sets the points they name; the field of view and
// `up` stay.
void PolarCamera();

}  // namespace scenes
