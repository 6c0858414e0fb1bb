// A walk over a JPEG file's marker segments, the way the decoder reads them, checking each Huffman table.
#include "platform/image/DecoderGuards.h"

namespace platform::image {

std::string jpegProblem(const uint8_t* bytes, size_t size) {
    if (size < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8) return "";
    size_t at = 2;
    while (at < size) {
        if (bytes[at] != 0xFF) return "";             // the decoder reports a missing marker itself
        while (at < size && bytes[at] == 0xFF) ++at;  // fill bytes
        if (at >= size) return "";
        const uint8_t marker = bytes[at++];
        if (marker == 0xD9) return "";                                       // end of image
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
        if (at + 2 > size) return "";
        const long length = (long(bytes[at]) << 8 | bytes[at + 1]) - 2;
        size_t segment = at + 2;
        if (marker == 0xC4) {
            // Tables follow one another as long as the segment's length says; each has a class and
            // number byte, sixteen code counts and as many symbols as the counts add up to.
            long left = length;
            size_t table = segment;
            while (left > 0 && table + 17 <= size) {
                long codes = 0;
                for (size_t i = 1; i <= 16; ++i) codes += bytes[table + i];
                if (codes > 256)
                    return "a Huffman table declares " + std::to_string(codes) + " codes, more than 256";
                table += 17 + static_cast<size_t>(codes);
                left -= 17 + codes;
            }
        }
        if (length < 0) return "";
        at = segment + static_cast<size_t>(length);
        if (marker == 0xDA) {
            // Entropy-coded data: a marker is 0xFF followed by anything but a stuffed zero, a restart
            // marker or another fill byte.
            while (at + 1 < size && !(bytes[at] == 0xFF && bytes[at + 1] != 0x00 && bytes[at + 1] != 0xFF &&
                                      (bytes[at + 1] < 0xD0 || bytes[at + 1] > 0xD7)))
                ++at;
            if (at + 1 >= size) return "";
        }
    }
    return "";
}

}  // namespace platform::image
