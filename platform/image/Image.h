// Image files as pixels: reading PNG, JPEG, TGA and BMP, and writing PNG.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/device/Result.h"

namespace platform::image {

// The file does not exist or cannot be opened (the system's "file not found" code).
constexpr device::Result ResultFileNotFound = static_cast<device::Result>(0x80070002u);
// The file exists but may not be read (the system's "access denied" code).
constexpr device::Result ResultAccessDenied = static_cast<device::Result>(0x80070005u);

// RGBA, 8 bits per channel, top row first, rows packed.
struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

// Reads an image file. Fails with ResultFileNotFound when the file does not exist, ResultAccessDenied when
// it may not be read, and ResultInvalidData when it is not an image this loader reads (not a regular file
// (a FIFO, a device, a folder), beyond the image file cap, corrupt, truncated, unknown format, or larger
// than 16384 pixels a side, or a header promising far more pixels than the file holds); `error` (may be
// null) then says why, naming the file.
device::Result loadImage(const char* path, Image* out, std::string* error = nullptr);

// Decodes an image file's bytes, as loadImage does after reading them; `name` is used in `error`. A
// non-zero `maxPixels` refuses larger pictures before they are decoded (the fuzz target keeps to small ones).
device::Result decodeImage(const uint8_t* bytes, size_t size, const std::string& name, Image* out,
                           std::string* error = nullptr, double maxPixels = 0);

// The picture size an image file's header gives, read without decoding it (PNG, JPEG, TGA, BMP). False
// when the header cannot be read.
bool readImageSize(const uint8_t* bytes, size_t size, uint32_t* width, uint32_t* height);

// Writes RGBA pixels (top row first, `pitchBytes` per row; 0 means packed) as a PNG file, whole or not
// at all (see platform::file::writeWholeFile). Fails with ResultFail and `error` (may be null) naming the
// file and the reason when any write or the close fails.
device::Result writePng(const char* path, uint32_t width, uint32_t height, const uint8_t* rgba,
                        uint32_t pitchBytes = 0, std::string* error = nullptr);

// The same for RGB pixels, three bytes each, rows packed.
device::Result writePngRgb(const char* path, uint32_t width, uint32_t height, const uint8_t* rgb,
                           std::string* error = nullptr);

}  // namespace platform::image
