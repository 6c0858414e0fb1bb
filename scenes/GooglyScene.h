// Scene 4: strobing portraits on rolling hills, a wobbling sphere, everything pulsing.
#pragma once

#include "resources/Mesh.h"

namespace scenes {

void GooglyScene(float time);

// The portrait of index p: "pellin", "orvel", "tessary", "of" for 0 to 3, "undress" for any other.
const char* portraitName(int p);

// Moves each working vertex along the line through the origin by 1 - sx - sy - sz, three sines of the
// base position and time. A mesh without both vertex copies is left alone.
void WobbleMesh(resources::Mesh& mesh, float time);

}  // namespace scenes
