// Fixture writers on stb_image_write (its JPEG encoder shifts negative values, so the sanitizer build
// compiles this file without the shift check; the loader under test keeps every check).
#include "tests/image/Fixtures.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace fixtures {

bool writeBmp(const char* path, int width, int height, const uint8_t* rgba) {
    return stbi_write_bmp(path, width, height, 4, rgba) != 0;
}

bool writeTga(const char* path, int width, int height, const uint8_t* rgba) {
    return stbi_write_tga(path, width, height, 4, rgba) != 0;
}

bool writeJpg(const char* path, int width, int height, const uint8_t* rgba) {
    return stbi_write_jpg(path, width, height, 4, rgba, 100) != 0;
}

}  // namespace fixtures
