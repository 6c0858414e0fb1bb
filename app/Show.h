// The conductor of the show: start-up in its fixed order, the frame loop, and shutdown.
#pragma once

#include <functional>

#include "app/Options.h"
#include "app/SetupDialog.h"
#include "gfx/GraphicsDevice.h"
#include "platform/window/Events.h"

namespace app {

// What the show needs from outside the engine; tests stand in for the window, the dialog and input.
struct ShowPlatform {
    gfx::AdapterFactory makeAdapter;         // the OpenGL adapter, windowed or headless
    std::function<SetupResult()> runDialog;  // the setup dialog; used when the options do not skip it
    platform::window::EventSource* events = nullptr;  // the window's input; null: none
    bool audioDevice = true;                          // false: play silently (headless runs, capture)
};

// The music the show plays, relative to the data folder.
constexpr const char* musicFile = "brumvale/orvel-tuv-kx2008.mp3";

// Runs the whole show from the current folder. Returns the program's result: 0 after a normal run, after
// "Exit" in the dialog and when the music cannot be opened (unless capturing); -1 after a start-up or
// frame-loop error and after a capture that failed or has no music; 128 + the signal after a capture cut
// off by SIGINT or SIGTERM; 2, as for any bad option value, when the start time lies past the end of the
// music, the multisample level is one the device does not support, or the capture target is a file the
// show reads or not a regular file.
int runShow(const RunOptions& options, ShowPlatform& platform);

// Fills DisplaySettings from the options (the dialog's choices given on the command line), derives the
// band and writes the settings log, as the dialog's "Run" does.
void applyOptionSettings(const RunOptions& options);

}  // namespace app
