// The show's palette: every texture takes its colours from here, so that any two layers combine well.
#pragma once

#include "tools/texgen/Color.h"

namespace texgen::palette {

// Night: the ground of most frames.
constexpr Color kNight = hex(0x120A2A);
constexpr Color kViolet = hex(0x3A1457);
constexpr Color kPlum = hex(0x7A2A9A);
// Heat: gradients, glows and flashes.
constexpr Color kMagenta = hex(0xE0207A);
constexpr Color kOrange = hex(0xFF7A1A);
constexpr Color kGold = hex(0xFFE8A0);
// Sky: the terrain scene's cyan and a cooler teal.
constexpr Color kCyan = hex(0x08BCF7);
constexpr Color kTeal = hex(0x148C9E);
constexpr Color kDeepTeal = hex(0x0B3F5C);
// Accent, used sparingly.
constexpr Color kGreen = hex(0x3CF06E);
// Paper: the neutral ground of the pictures drawn with colour-inverting blends.
constexpr Color kPaper = hex(0xFFFFFF);
constexpr Color kClear = {0, 0, 0, 0};

}  // namespace texgen::palette
