// Fuzz target for image loading through the project's loader: any bytes as an image file (PNG, JPEG, TGA,
// BMP); a decoded picture has the size it claims, and a refused one says why.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/image/Image.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::image::Image image;
    std::string error;
    // 65,536 pixels at most: a few bytes can declare a picture of millions, which only slows the search.
    if (platform::image::decodeImage(data, size, "fuzz.png", &image, &error, 1 << 16) < 0) {
        check(error.rfind("fuzz.png: ", 0) == 0);
        check(image.rgba.empty());
        return 0;
    }
    check(image.width > 0 && image.height > 0 && image.width <= 16384 && image.height <= 16384);
    check(image.rgba.size() == size_t(image.width) * image.height * 4);
    return 0;
}
