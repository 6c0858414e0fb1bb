// "smile": a smiling face.
#pragma once

#include "tools/texgen/Canvas.h"

namespace texgen {

// A gold disc with a night outline, two eyes, a wide grin and pink cheeks; clear outside the disc.
Canvas paintSmile();

}  // namespace texgen
