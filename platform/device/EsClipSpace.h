// The end of every vertex program on ES devices, which have no clip control.
#pragma once

namespace platform::device {

// Moves a clip position written for the device's conventions (clip y = +1 is row 0, depth 0..1) into ES's
// own (y = +1 is the last row, depth -1..1): the window coordinates, the winding and the rows in memory are
// then what desktop GL makes with its clip control.
constexpr const char* kEsClipSpaceMove =
    "gl_Position.y = -gl_Position.y; gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;";

}  // namespace platform::device
