// Short MP3 files made at test time: a tone written as WAV and encoded with the lame program.
#pragma once

#include <cstdint>
#include <string>

namespace audiotest {

// A sine tone of `frames` frames; returns the MP3's path (in a temporary folder of the process), empty on
// failure.
std::string makeMp3(const std::string& name, uint32_t rate, int channels, uint32_t frames);

// Writes `bytes` to a file of that name in the same folder and returns its path.
std::string writeFile(const std::string& name, const std::string& bytes);

std::string readFile(const std::string& path);

// The path a file of that name has in the same folder.
std::string tempPath(const std::string& name);

}  // namespace audiotest
