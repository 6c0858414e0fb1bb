// Writes 16-bit stereo PCM WAV files.
#pragma once

#include <string>

#include "tools/musicgen/Renderer.h"

namespace musicgen {

// Writes to `path` whole or not at all (under a temporary name, then renamed), or to standard output for
// "-"; false (with `error` set) when writing fails.
bool writeWav(const Audio& audio, const std::string& path, std::string& error);

}  // namespace musicgen
