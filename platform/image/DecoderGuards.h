// Checks made before the image decoder sees a file, for damage that the decoder (stb_image, as Debian
// ships it) does not catch itself and that would make it write out of bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::image {

// Why the bytes of a JPEG file must not reach the decoder, or empty. A Huffman table that declares more
// than 256 codes would overrun the decoder's tables. Other files, and damage the decoder reports itself,
// give an empty answer.
std::string jpegProblem(const uint8_t* bytes, size_t size);

}  // namespace platform::image
