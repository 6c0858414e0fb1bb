// Poster portraits of the crew, built from distance-field shapes.
#pragma once

#include "tools/texgen/Canvas.h"
#include "tools/texgen/Color.h"
#include "tools/texgen/Font.h"

namespace texgen {

enum class FaceShape { Round, Square, Oval, Wide, Heart };
enum class Hair { Spikes, FlatTop, Bob, Mohawk, Curls };
enum class Feature { Glasses, Beard, Hoops, Headphones, Cap };

// What tells one crew member from another; everything else (framing, eyes, light) is shared, so that
// the portraits flickering in turn read as one face changing.
struct PortraitStyle {
    const char32_t* name;      // set in capitals at the top left
    Color light, mid, shadow;  // the three tones of the face in this person's hue
    FaceShape face;
    Hair hair;
    Feature feature;
};

// Night-ink hair and features and a face in three tones, lit from the left, on white paper with a pale
// halo in the person's hue. White is the neutral colour of the blends the portraits are laid over the
// picture with. Stored 1024 x 512, drawn for a 16:9 screen.
Canvas paintPortrait(const PortraitStyle& style, const Font& font);

}  // namespace texgen
