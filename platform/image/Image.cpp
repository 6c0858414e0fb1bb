// Image reading and writing on top of stb_image and stb_image_write, kept private to this file.
#include "platform/image/Image.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/file/InputFile.h"
#include "platform/file/OutputFile.h"
#include "platform/image/JpegFile.h"
#include "platform/image/PngFile.h"

// The stb code is compiled here with internal linkage: it reads TGA and BMP and writes PNG. PNG and JPEG
// files are read with libpng and libjpeg-turbo (PngFile.h, JpegFile.h; in the browser, stb_image).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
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

// Whether the bytes start with the PNG signature.
bool looksLikePng(const uint8_t* bytes, size_t size) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= 8 && std::memcmp(bytes, signature, 8) == 0;
}

// Whether the bytes start like a JPEG file (a start-of-image marker, possibly after fill bytes).
bool looksLikeJpeg(const uint8_t* bytes, size_t size) {
    size_t at = 0;
    while (at < size && bytes[at] == 0xFF) ++at;
    return at > 0 && at < size && bytes[at] == 0xD8;
}

constexpr double kMaxPixelsPerByte = 16384.0;
constexpr uint32_t kMaxSide = 16384;

Result encodeAndWrite(const char* path, uint32_t width, uint32_t height, int channels, const uint8_t* pixels,
                      uint32_t pitchBytes, std::string* error) {
    if (!path || !pixels || width == 0 || height == 0 || width > 65535 || height > 65535) {
        if (error) *error = std::string(path ? path : "(null)") + ": no picture to write";
        return device::ResultInvalidCall;
    }
    int stride = static_cast<int>(pitchBytes ? pitchBytes : width * channels);
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(pixels, stride, static_cast<int>(width),
                                               static_cast<int>(height), channels, &length);
    if (!png) {
        if (error) *error = std::string(path) + ": cannot encode the picture (out of memory)";
        return device::ResultOutOfMemory;
    }
    std::string why;
    bool written = file::writeWholeFile(path, png, static_cast<size_t>(length), &why);
    STBIW_FREE(png);
    if (!written) {
        if (error) *error = why;
        return device::ResultFail;
    }
    return device::ResultOk;
}

}  // namespace

Result loadImage(const char* path, Image* out, std::string* error) {
    if (!out || !path) return device::ResultInvalidCall;
    *out = Image();
    std::vector<uint8_t> bytes;
    file::InputResult input = file::readInput(path, file::kImageFile, &bytes);
    if (!input.ok()) {
        if (error) *error = input.error;
        if (input.status != file::InputStatus::CannotOpen) return device::ResultInvalidData;
        const bool denied = input.systemError == EACCES || input.systemError == EPERM;
        return denied ? ResultAccessDenied : ResultFileNotFound;
    }
    return decodeImage(bytes.data(), bytes.size(), path, out, error);
}

Result decodeImage(const uint8_t* bytes, size_t byteCount, const std::string& path, Image* out,
                   std::string* error, double maxPixels) {
    if (!out) return device::ResultInvalidCall;
    *out = Image();
    // stb reads sizes as int; a file too big for that is no image of ours.
    if (byteCount == 0 || byteCount > 0x7FFFFFFF) {
        if (error) *error = path + ": not an image (" + (byteCount == 0 ? "empty file)" : "too large)");
        return device::ResultInvalidData;
    }
    // A damaged header can promise far more pixels than the file could hold, and the decoder would then
    // fill gigabytes from nothing. No real image packs more than a few thousand pixels into a byte.
    const double pixelCap = maxPixels > 0 ? std::min(maxPixels, kMaxPixelsPerByte * double(byteCount))
                                          : kMaxPixelsPerByte * double(byteCount);
    const bool png = looksLikePng(bytes, byteCount);
    if (png || looksLikeJpeg(bytes, byteCount)) {
        std::string why;
        bool decoded = png ? decodePng(bytes, byteCount, kMaxSide, pixelCap, out, &why)
                           : decodeJpeg(bytes, byteCount, kMaxSide, pixelCap, out, &why);
        if (!decoded) {
            if (error) *error = path + ": not a readable image (" + why + ")";
            return device::ResultInvalidData;
        }
        return device::ResultOk;
    }
    int width = 0, height = 0, channels = 0;
    int size = static_cast<int>(byteCount);
    if (stbi_info_from_memory(bytes, size, &width, &height, &channels) &&
        double(width) * double(height) > pixelCap) {
        if (error) *error = path + ": not a readable image (the header is larger than the data)";
        return device::ResultInvalidData;
    }
    stbi_uc* pixels = stbi_load_from_memory(bytes, size, &width, &height, &channels, 4);
    if (!pixels) {
        if (error) *error = path + ": not a readable image (" + stbi_failure_reason() + ")";
        return device::ResultInvalidData;
    }
    // The decoder accepts a header of no rows or columns; there is no picture in it.
    if (width <= 0 || height <= 0) {
        stbi_image_free(pixels);
        if (error) *error = path + ": not a readable image (no pixels)";
        return device::ResultInvalidData;
    }
    out->width = static_cast<uint32_t>(width);
    out->height = static_cast<uint32_t>(height);
    out->rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
    stbi_image_free(pixels);
    return device::ResultOk;
}

bool readImageSize(const uint8_t* bytes, size_t size, uint32_t* width, uint32_t* height) {
    auto big16 = [&](size_t at) { return uint32_t(bytes[at]) << 8 | bytes[at + 1]; };
    if (looksLikePng(bytes, size)) {
        // The first chunk is IHDR: its width and height follow the 8-byte signature and the chunk head.
        if (size < 24) return false;
        *width = big16(16) << 16 | big16(18);
        *height = big16(20) << 16 | big16(22);
        return true;
    }
    if (looksLikeJpeg(bytes, size)) {
        // Marker segments up to the first start-of-frame, which holds the height and the width.
        for (size_t at = 2; at + 9 <= size && bytes[at] == 0xFF;) {
            const uint8_t marker = bytes[at + 1];
            if (marker == 0xFF) {
                ++at;
                continue;
            }
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                *height = big16(at + 5);
                *width = big16(at + 7);
                return true;
            }
            at += 2 + big16(at + 2);
        }
        return false;
    }
    int w = 0, h = 0, channels = 0;
    if (size > 0x7FFFFFFF || !stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &channels) ||
        w < 0 || h < 0)
        return false;
    *width = static_cast<uint32_t>(w);
    *height = static_cast<uint32_t>(h);
    return true;
}

Result writePng(const char* path, uint32_t width, uint32_t height, const uint8_t* rgba, uint32_t pitchBytes,
                std::string* error) {
    return encodeAndWrite(path, width, height, 4, rgba, pitchBytes, error);
}

Result writePngRgb(const char* path, uint32_t width, uint32_t height, const uint8_t* rgb,
                   std::string* error) {
    return encodeAndWrite(path, width, height, 3, rgb, 0, error);
}

}  // namespace platform::image
