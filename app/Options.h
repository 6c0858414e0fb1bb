// The command line: run modes beside the plain run (dialog, then the show).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct RunOptions {
    bool help = false;
    // Settings that skip the setup dialog; any of them given means the dialog is not shown.
    bool skipDialog = false;
    uint32_t width = 1280;  // display mode
    uint32_t height = 720;
    uint32_t refreshRate = 60;
    bool fullScreen = false;
    uint32_t multisample = 0;       // 0 or 2..16 samples
    float aspect = 16.0f / 9.0f;    // the monitor's aspect, for full-screen letterboxing
    bool headless = false;          // render off-screen, no window
    std::string dataDir;            // working folder with the show's data; empty: the current one
    double startSeconds = 0.0;      // where in the music the show starts
    double endSeconds = -1.0;       // where it stops; negative: at the end of the music
    std::string capturePath;        // video file (.mp4, .mkv ...) or folder of PNG frames; empty: no capture
    uint32_t framesPerSecond = 60;  // capture frame rate
    bool live = false;              // the author's mode: reload what is saved, keys to pause and seek
    std::string sheetPath;          // --sheet: the show sheet the live mode compiles; empty: show.sheet
    bool keepPartial = false;       // an interrupted or failed capture keeps the frames written so far
};

// Parses the arguments after the program name. False with a sentence in `error` for a bad option or value.
bool parseOptions(const std::vector<std::string>& args, RunOptions* out, std::string* error);

// The --help text.
std::string usageText();

}  // namespace app
