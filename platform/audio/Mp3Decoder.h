// Decodes a whole MP3 file into memory as 16-bit stereo frames at the file's own rate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::audio {

struct Pcm {
    uint32_t rate = 0;             // frames per second
    std::vector<int16_t> samples;  // interleaved left, right
    uint64_t frames() const { return samples.size() / 2; }
};

// False, with a sentence naming the file and the cause in `error`, when the file cannot be opened or
// holds no decodable audio. A file that breaks off part way keeps the frames decoded up to there.
bool decodeMp3(const std::string& path, Pcm* out, std::string* error);

}  // namespace platform::audio
