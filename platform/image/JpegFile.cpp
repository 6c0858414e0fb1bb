// libjpeg-turbo behind one call: errors come back through a long jump, warnings are dropped.
#include "platform/image/JpegFile.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace platform::image {
namespace {

// A damaged progressive file can hold thousands of tiny scans, each a full pass over the picture.
constexpr int kMaxScans = 500;

struct ErrorManager {
    jpeg_error_mgr base;  // first, so the library's pointer to it is a pointer to this
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info) {
    ErrorManager* errors = reinterpret_cast<ErrorManager*>(info->err);
    errors->base.format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void onMessage(j_common_ptr, int) {}

void onProgress(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kMaxScans) {
        ErrorManager* errors = reinterpret_cast<ErrorManager*>(info->err);
        std::snprintf(errors->message, sizeof errors->message, "more than %d scans", kMaxScans);
        std::longjmp(errors->jump, 1);
    }
}

// Everything between the jump target and the library's calls is plain data: nothing with a destructor
// is skipped by a long jump. `pixels` is sized by the caller once the header is known.
bool decode(jpeg_decompress_struct* info, const uint8_t* bytes, size_t size, uint32_t maxSide,
            double maxPixels, Image* out, std::string* why) {
    jpeg_mem_src(info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(info, TRUE);
    if (info->image_width == 0 || info->image_height == 0 || info->image_width > maxSide ||
        info->image_height > maxSide || double(info->image_width) * info->image_height > maxPixels) {
        *why = "the header is larger than the data or than 16384 pixels a side";
        return false;
    }
    info->out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(info);
    out->width = info->output_width;
    out->height = info->output_height;
    out->rgba.resize(size_t(out->width) * out->height * 4);
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = out->rgba.data() + size_t(info->output_scanline) * out->width * 4;
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    return true;
}

}  // namespace

bool decodeJpeg(const uint8_t* bytes, size_t size, uint32_t maxSide, double maxPixels, Image* out,
                std::string* why) {
    jpeg_decompress_struct info;
    ErrorManager errors;
    jpeg_progress_mgr progress;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
    errors.message[0] = '\0';
    progress.progress_monitor = onProgress;
    jpeg_create_decompress(&info);
    info.progress = &progress;
    bool decoded = false;
    if (setjmp(errors.jump) == 0) {
        decoded = decode(&info, bytes, size, maxSide, maxPixels, out, why);
    } else {
        *why = errors.message;
    }
    jpeg_destroy_decompress(&info);
    if (!decoded) *out = Image();
    return decoded;
}

}  // namespace platform::image
