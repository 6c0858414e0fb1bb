// The crew's styles.
#include "tools/texgen/Crew.h"

#include "tools/texgen/Palette.h"

namespace texgen {

using namespace palette;

// Each style gives a name, three colours, then a face shape, hair and feature; in every style here
// the three colours run from lightest to darkest, with the member's hue in the middle.
const PortraitStyle kPellin{U"PELLIN",        hex(0xFF9CC8), kMagenta,        hex(0x8A0F50),
                            FaceShape::Round, Hair::Spikes,  Feature::Glasses};
const PortraitStyle kOrvel{U"ORVEL",          hex(0xFFC890), kOrange,       hex(0xA8400C),
                           FaceShape::Square, Hair::FlatTop, Feature::Beard};
const PortraitStyle kTessary{U"TESSARY",      hex(0xA8E8FF), kCyan,         hex(0x0A5C8C),
                             FaceShape::Oval, Hair::Bob,     Feature::Hoops};
const PortraitStyle kOf{U"OF",           hex(0xD2B4FF), hex(0x9A5AF0),      hex(0x4A1C7A),
                        FaceShape::Wide, Hair::Mohawk,  Feature::Headphones};
const PortraitStyle kUndress{U"UNDRESS",       hex(0xFFF0B8), hex(0xFFC830), hex(0xB8700C),
                             FaceShape::Heart, Hair::Curls,   Feature::Cap};

}  // namespace texgen
