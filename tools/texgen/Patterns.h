// Tiling patterns and the test card, in the show's colours.
#pragma once

#include "tools/texgen/Canvas.h"
#include "tools/texgen/Font.h"

namespace texgen {

// "test": a card of the palette's swatches, a grey ramp, a circle and a cross, with its name.
Canvas paintTestCard(const Font& font);

// "linjer": horizontal lines of varied weight in heat colours on night; tiles.
Canvas paintLines();

// "p1": diamonds of magenta and violet edged with gold; tiles.
Canvas paintDiamonds();

// "p2": cyan dots on indigo in a hexagonal lattice; tiles.
Canvas paintDots();

// "p3": orange and gold zigzags on violet; tiles.
Canvas paintZigzags();

}  // namespace texgen
