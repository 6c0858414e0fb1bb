// PNG and JPEG decoding for the browser build, where libpng and libjpeg-turbo are not at hand: stb_image,
// with the picture's size checked from its header before any pixel memory is taken. The browser reads
// only the files packed with the build.
#include "platform/image/JpegFile.h"
#include "platform/image/PngFile.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_MAX_DIMENSIONS 16384
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace platform::image {

namespace {

bool decodeWithStb(const uint8_t* bytes, size_t size, uint32_t maxSide, double maxPixels, Image* out,
                   std::string* why) {
    *out = Image();
    int width = 0, height = 0, channels = 0;
    if (size > size_t(INT32_MAX) || !stbi_info_from_memory(bytes, int(size), &width, &height, &channels)) {
        *why = stbi_failure_reason() ? stbi_failure_reason() : "not a picture";
        return false;
    }
    if (width <= 0 || height <= 0 || uint32_t(width) > maxSide || uint32_t(height) > maxSide ||
        double(width) * height > maxPixels) {
        *why = "the header is larger than the data or than 16384 pixels a side";
        return false;
    }
    stbi_uc* pixels = stbi_load_from_memory(bytes, int(size), &width, &height, &channels, 4);
    if (!pixels) {
        *why = stbi_failure_reason() ? stbi_failure_reason() : "the picture is damaged";
        return false;
    }
    out->width = uint32_t(width);
    out->height = uint32_t(height);
    out->rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace

bool decodePng(const uint8_t* bytes, size_t size, uint32_t maxSide, double maxPixels, Image* out,
               std::string* why) {
    return decodeWithStb(bytes, size, maxSide, maxPixels, out, why);
}

bool decodeJpeg(const uint8_t* bytes, size_t size, uint32_t maxSide, double maxPixels, Image* out,
                std::string* why) {
    return decodeWithStb(bytes, size, maxSide, maxPixels, out, why);
}

}  // namespace platform::image
