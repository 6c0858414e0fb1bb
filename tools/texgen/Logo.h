// The group's logo ("logoen"): the word "brumvale" set in bold type with a graphic treatment.
#pragma once

#include "tools/texgen/Canvas.h"
#include "tools/texgen/Font.h"

namespace texgen {

// Dark and coloured type on white paper, since the logo is laid over the picture with a blend for which
// white changes nothing: heat-gradient letters cut by slits, a night outline and a deep extruded
// shadow, over a rule and the crew's names. Stored 1024 x 512, drawn for a 16:9 screen.
Canvas paintLogo(const Font& font);

}  // namespace texgen
