// Image reading and writing on top of stb_image and stb_image_write, kept private to this file.
#include "platform/image/Image.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// The stb code is compiled here with internal linkage, for the formats the show uses only.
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
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_MAX_DIMENSIONS 16384
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform::image {

using device::Result;

namespace {

constexpr double kMaxPixelsPerByte = 16384.0;

bool readFile(const char* path, std::vector<uint8_t>* bytes, std::string* error) {
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        if (error) *error = std::string(path) + ": cannot open the file (" + std::strerror(errno) + ")";
        return false;
    }
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes->insert(bytes->end(), buffer, buffer + n);
    bool ok = !std::ferror(file);
    std::fclose(file);
    if (!ok && error) *error = std::string(path) + ": cannot read the file";
    return ok;
}

}  // namespace

Result loadImage(const char* path, Image* out, std::string* error) {
    if (!out || !path) return device::ResultInvalidCall;
    *out = Image();
    std::vector<uint8_t> bytes;
    if (!readFile(path, &bytes, error)) return ResultFileNotFound;
    // stb reads sizes as int; a file too big for that is no image of ours.
    if (bytes.empty() || bytes.size() > 0x7FFFFFFF) {
        if (error)
            *error = std::string(path) + ": not an image (" + (bytes.empty() ? "empty file)" : "too large)");
        return device::ResultInvalidData;
    }
    int width = 0, height = 0, channels = 0;
    int size = static_cast<int>(bytes.size());
    // A damaged header can promise far more pixels than the file could hold, and the decoder would then
    // fill gigabytes from nothing. No real image packs more than a few thousand pixels into a byte.
    if (stbi_info_from_memory(bytes.data(), size, &width, &height, &channels) &&
        double(width) * double(height) > kMaxPixelsPerByte * double(bytes.size())) {
        if (error) *error = std::string(path) + ": not a readable image (the header is larger than the data)";
        return device::ResultInvalidData;
    }
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, 4);
    if (!pixels) {
        if (error) *error = std::string(path) + ": not a readable image (" + stbi_failure_reason() + ")";
        return device::ResultInvalidData;
    }
    out->width = static_cast<uint32_t>(width);
    out->height = static_cast<uint32_t>(height);
    out->rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
    stbi_image_free(pixels);
    return device::ResultOk;
}

Result writePng(const char* path, uint32_t width, uint32_t height, const uint8_t* rgba, uint32_t pitchBytes) {
    if (!path || !rgba || width == 0 || height == 0 || width > 65535 || height > 65535)
        return device::ResultInvalidCall;
    int stride = static_cast<int>(pitchBytes ? pitchBytes : width * 4);
    if (!stbi_write_png(path, static_cast<int>(width), static_cast<int>(height), 4, rgba, stride))
        return device::ResultFail;
    return device::ResultOk;
}

}  // namespace platform::image
