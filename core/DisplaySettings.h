// The chosen display mode and the 16:9 picture band derived from it, read by the whole program.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/device/Types.h"

namespace core {

struct DisplaySettingsRecord {
    uint32_t screenWidth = 0;  // the chosen mode: back-buffer and window size
    uint32_t screenHeight = 0;
    uint32_t refreshRate = 0;  // Hz; logged only
    float aspect = 0.0f;       // the monitor aspect chosen; 4/3 in windowed mode
    bool fullScreen = false;
    bool vsync = false;  // recorded only
    platform::device::MultisampleType multisampleType = platform::device::MultisampleNone;
    uint32_t renderWidth = 0;  // the 16:9 band: always the screen width
    uint32_t renderHeight = 0;
    uint32_t letterboxOffset = 0;  // height of the bar above the band
};

// The one record: written by the setup dialog (or the run options) before the window opens, read-only
// afterwards; lives for the whole program.
extern DisplaySettingsRecord DisplaySettings;

// The aspect values the dialog offers, as float32: 4:3, 16:10 and 16:9.
constexpr float aspect4by3 = 1.33333337f;
constexpr float aspect16by10 = 1.60000002f;
constexpr float aspect16by9 = 1.77777779f;

// Derives the band from the screen size and aspect. Windowed, the band is 16:9 of the screen width and
// the aspect becomes 4:3. A band taller than the screen (a window wider than 16:9) is cut to the screen
// height with no bars, so nothing is ever drawn outside the back buffer.
void computeRenderSize(DisplaySettingsRecord& settings);

// Writes the five settings lines to `out` and to the file at `path` (replaced). When the file cannot
// be written, says so on standard error and returns false; the lines on `out` are written regardless.
bool writeSettingsLog(const DisplaySettingsRecord& settings, const char* path = "lol.txt",
                      std::FILE* out = stdout);

}  // namespace core
