// The sky dome's light ("lightmap").
#pragma once

#include "tools/texgen/Canvas.h"

namespace texgen {

// A round sky: the dome maps the picture's inscribed circle with the zenith in the middle and the rim
// on the circle, the horizon at 0.56 of the radius. A gold sun glow overhead with soft rays, heat
// colours down the dome, a band of cyan light at the horizon and teal below it, and the dome's frame of
// glowing rings and ribs over it all.
Canvas paintLightmap();

}  // namespace texgen
