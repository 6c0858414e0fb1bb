// The pictures the previews draw with: the show's own texture files where the data folder has them,
// otherwise procedural stand-ins in the show's palette (gradients, the tint, the dome's light, a glyph
// atlas, box surfaces, the logo and a portrait).
#pragma once

#include <string>

#include "platform/image/Image.h"

namespace effectpreview {

// One picture by its registry name ("grad2", "grad4", "bluefilter", "lightmap", "font", "base3",
// "base4", "logo", "pellin"); `fromFile` tells whether it came from the data folder.
platform::image::Image pictureNamed(const std::string& dataFolder, const std::string& name, bool* fromFile);

}  // namespace effectpreview
