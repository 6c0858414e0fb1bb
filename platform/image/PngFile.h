// PNG files decoded with libpng, which reads a damaged file's chunks only as far as the bytes go, where
// the all-in-one decoder used for TGA and BMP takes memory for whatever length a chunk claims.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/image/Image.h"

namespace platform::image {


// Decodes a PNG file into RGBA pixels. Refuses a picture wider or taller than `maxSide` or of more than
// `maxPixels` pixels before any pixel memory is taken. False with `why` saying what is wrong.
bool decodePng(const uint8_t* bytes, size_t size, uint32_t maxSide, double maxPixels, Image* out,
               std::string* why);

}  // namespace platform::image
