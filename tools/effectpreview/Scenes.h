// The five scenes as the show draws them (order of draws, blends, culling and depth, parameters and
// passes), on the stand-in meshes, each into the studio's scene target.
#pragma once

#include "tools/effectpreview/Studio.h"

namespace effectpreview {

void waveScene(Studio& studio, const Moment& moment, bool show = true);
void terrainScene(Studio& studio, const Moment& moment);
void particleScene(Studio& studio, const Moment& moment);
void googlyScene(Studio& studio, const Moment& moment);
void sphereScene(Studio& studio, const Moment& moment);

}  // namespace effectpreview
