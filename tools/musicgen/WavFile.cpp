// The RIFF container around interleaved little-endian 16-bit samples.
#include "tools/musicgen/WavFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/file/OutputFile.h"

namespace musicgen {

namespace {

// Writes the low 16 bits of v, least significant byte first, as WAV's little-endian fields need.
void put16(std::vector<unsigned char>& out, unsigned v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void put32(std::vector<unsigned char>& out, unsigned v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void putTag(std::vector<unsigned char>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

// Clamps to ±1 and scales by 32767, so -1 maps to -32767 and never to -32768.
short toPcm16(float x) {
    return short(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
}

bool writeWav(const Audio& audio, const std::string& path, std::string& error) {
    const size_t dataBytes = audio.frames() * 4;
    // The RIFF size field is 32 bits and must hold 36 plus the data size, so the data is capped
    // just below 4 GiB.
    if (dataBytes > 0xFFFFFF00u) {
        error = path + ": too long for a WAV file";
        return false;
    }
    std::vector<unsigned char> bytes;
    bytes.reserve(44 + dataBytes);
    putTag(bytes, "RIFF");
    // 36 counts the header bytes after this field and before the samples: the WAVE tag (4), the
    // fmt chunk (24) and the data chunk header (8).
    put32(bytes, unsigned(36 + dataBytes));
    putTag(bytes, "WAVE");
    putTag(bytes, "fmt ");
    put32(bytes, 16);
    put16(bytes, 1);  // PCM
    put16(bytes, 2);
    put32(bytes, kSampleRate);
    // Byte rate and block align follow from 2 channels of 2 bytes each, which makes 4 bytes a
    // frame; 44100 Hz gives 176400 bytes a second.
    put32(bytes, kSampleRate * 4);
    put16(bytes, 4);
    put16(bytes, 16);
    putTag(bytes, "data");
    put32(bytes, unsigned(dataBytes));
    for (size_t f = 0; f < audio.frames(); ++f) {
        put16(bytes, unsigned(toPcm16(audio.left[f])) & 0xFFFF);
        put16(bytes, unsigned(toPcm16(audio.right[f])) & 0xFFFF);
    }
    // For "-", the flush also reports errors that buffered writing would otherwise leave unseen.
    if (path != "-") return platform::file::writeWholeFile(path, bytes.data(), bytes.size(), &error);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    ok = std::fflush(stdout) == 0 && ok;
    if (!ok) error = path + ": cannot write: " + std::strerror(errno);
    return ok;
}

}  // namespace musicgen
