// JPEG files decoded with libjpeg-turbo, which stands up to damaged files where the all-in-one decoder
// used for the other formats reads and writes out of bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/image/Image.h"

namespace platform::image {


// Decodes a JPEG file into RGBA pixels. Refuses a picture wider or taller than `maxSide` or of more
// than `maxPixels` pixels before any pixel memory is taken, and a progressive file of more scans than
// any real one has. False with `why` saying what is wrong.
bool decodeJpeg(const uint8_t* bytes, size_t size, uint32_t maxSide, double maxPixels, Image* out,
                std::string* why);

}  // namespace platform::image
