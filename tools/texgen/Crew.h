// The five crew members whose portraits the show strobes: each with a hue, a face, hair and a feature.
#pragma once

#include "tools/texgen/Portrait.h"

namespace texgen {

extern const PortraitStyle kPellin;   // magenta, round face, spiky hair, glasses
extern const PortraitStyle kOrvel;    // orange, square jaw, flat top, beard
extern const PortraitStyle kTessary;  // cyan, oval face, a bob, gold hoops
extern const PortraitStyle kOf;       // violet, wide face, a mohawk, headphones
extern const PortraitStyle kUndress;  // gold, heart-shaped face, curls, a cap

}  // namespace texgen
