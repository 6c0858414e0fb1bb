// libpng's simplified reading interface behind one call.
#include "platform/image/PngFile.h"

#include <png.h>

#include <cstring>

namespace platform::image {

// Checks the header's size against the limits before any pixel memory is taken; pixels reach *out
// only on success, so every failure leaves it empty.
bool decodePng(const uint8_t* bytes, size_t size, uint32_t maxSide, double maxPixels, Image* out,
               std::string* why) {
    *out = Image();
    png_image image;
    // libpng's simplified reader expects a zeroed structure with only the version set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) {
        *why = image.message;
        return false;
    }
    if (image.width == 0 || image.height == 0 || image.width > maxSide || image.height > maxSide ||
        double(image.width) * image.height > maxPixels) {
        png_image_free(&image);
        *why = "the header is larger than the data or than 16384 pixels a side";
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    Image decoded;
    decoded.width = image.width;
    decoded.height = image.height;
    // Four bytes per pixel once RGBA is set: 100 by 50 pixels take 20000 bytes; stride 0 means
    // packed rows.
    decoded.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr)) {
        *why = image.message;
        png_image_free(&image);
        return false;
    }
    *out = std::move(decoded);
    return true;
}

}  // namespace platform::image
