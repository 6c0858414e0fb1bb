// Image fixtures in the formats the loader reads, written at test time.
#pragma once

#include <cstdint>

namespace fixtures {

// RGBA pixels, rows packed, top row first. Each returns false when the file cannot be written.
bool writeBmp(const char* path, int width, int height, const uint8_t* rgba);
bool writeTga(const char* path, int width, int height, const uint8_t* rgba);
bool writeJpg(const char* path, int width, int height, const uint8_t* rgba);

}  // namespace fixtures
