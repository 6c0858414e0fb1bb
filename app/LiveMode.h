// The author's mode of the show (--live): the sheet, effects and textures reload when saved, the keys
// pause and seek, and the window title tells where the show is.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/FrameLoop.h"
#include "app/LiveAssets.h"
#include "app/LiveSheet.h"
#include "app/Options.h"
#include "app/Transport.h"
#include "platform/watch/FileWatcher.h"

namespace app {

struct LiveSetup {
    std::string sheetPath = "show.sheet";
    std::string sectionsPath = "music/sections.md";
    std::vector<WatchedAsset> assets;                  // effect and texture files to reload
    std::function<void(const std::string&)> setTitle;  // null: no title to show (headless)
    std::FILE* log = stdout;                           // a line per reload; null: none
};

// Everything runs on the frame loop's thread: files are looked at once per frame, before it is drawn,
// through a non-blocking read of the change notifications, so reloads touch the device only there.
class LiveMode {
  public:
    // Compiles the sheet into the show's tracks (which the device must already hold) and starts
    // watching the files. A sheet that does not compile is shown in a notice; the tracks then keep the
    // keys of their track files.
    LiveMode(show::sync::BassTimer& timer, show::sync::Device& device, LiveSetup setup);
    ~LiveMode();

    // The loop's input with the live keys acted on; every event still reaches the loop.
    platform::window::EventSource& wrapEvents(platform::window::EventSource& inner);
    // Hooks into the loop: changes are applied before each frame, the title follows each present.
    void attach(FrameLoop& loop);

    // Reloads every watched file written since the last call; the paths that took effect. A file that
    // fails keeps what was loaded before and is shown in a notice, once for the same message.
    std::vector<std::string> applyChanges();

    Transport& transport() { return transport_; }

  private:
    bool reloadSheet();
    bool reload(const WatchedAsset& asset);
    void loadRestOfList(const WatchedAsset& fixed);
    void say(const std::string& line);
    void fail(const std::string& path, const std::string& caption, const std::string& message);
    void updateTitle();

    show::sync::BassTimer& timer_;
    LiveSetup setup_;
    LiveSheet sheet_;
    Transport transport_;
    platform::watch::FileWatcher watcher_;
    std::unique_ptr<TransportEvents> events_;
    std::map<std::string, std::string> lastFailure_;  // path -> the message last shown for it

    // Frames per second over about half a second, for the title.
    std::chrono::steady_clock::time_point rateStart_ = std::chrono::steady_clock::now();
    int rateFrames_ = 0;
    double framesPerSecond_ = 0.0;
    std::string title_;
};

// The live mode of the show's run: the sheet of the options (show.sheet in the data folder by default),
// the show's effects and textures, the section table beside the music, and the window's title.
std::unique_ptr<LiveMode> makeLiveMode(const RunOptions& options, show::sync::BassTimer& timer,
                                       show::sync::Device& device);

// The window title: where the show is and how fast it draws.
std::string liveTitle(float seconds, float row, const Section* section, double framesPerSecond, bool paused);

}  // namespace app
