// The surfaces of the boxes ("base1" to "base4"): one face's picture, framed so that edges read.
#pragma once

#include "tools/texgen/Canvas.h"
#include "tools/texgen/Font.h"

namespace texgen {

// "base1": an indigo panel in a magenta frame, studded with violet rivets.
Canvas paintPanelBox();

// "base2": a cyan grid on deep teal.
Canvas paintGridBox();

// "base3": the carved slab: diagonal magenta and orange stripes in a night frame with a gold line.
Canvas paintStripeBox();

// "base4": the tower and the tumbling box: a big bold "b" in night ink on a gold-to-orange face.
Canvas paintLetterBox(const Font& font);

}  // namespace texgen
