// Live editing: file reloads, the keys and the title.
#include "app/LiveMode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "platform/notice/Notice.h"
#include "platform/text/CNumbers.h"
#include "platform/window/WindowTitle.h"

namespace app {
namespace {

// Reads the section table for the transport; on a read error the message goes to stderr and an
// empty list comes back, so the show still runs with no sections to seek between.
std::vector<Section> loadSections(const std::string& path) {
    std::vector<Section> sections;
    std::string error;
    if (!readSections(path, &sections, &error))
        std::fprintf(stderr, "live: %s; Page Up and Page Down do nothing\n", error.c_str());
    return sections;
}

// The folder part of a path, used to group watch errors: "fx/scene.glsl" gives "fx", a bare
// "show.sheet" gives ".", and "/x" gives an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

// The initialisers of sheet_ and transport_ read setup_ after it has been moved in, which works
// only because setup_ is declared before them.
LiveMode::LiveMode(show::sync::BassTimer& timer, show::sync::Device& device, LiveSetup setup)
    : timer_(timer),
      setup_(std::move(setup)),
      sheet_(setup_.sheetPath, device),
      transport_(timer, loadSections(setup_.sectionsPath)) {
    std::set<std::string> unwatchable;  // one line per folder that cannot be watched
    auto watch = [&](const std::string& path) {
        std::string error;
        // Every path is given to the watcher, but an error is printed only when insert reports its
        // folder as new, so ten files in one unwatchable folder print one line.
        if (!watcher_.add(path, &error) && unwatchable.insert(folderOf(path)).second)
            std::fprintf(stderr, "live: %s\n", error.c_str());
    };
    watch(setup_.sheetPath);
    for (const WatchedAsset& asset : setup_.assets) watch(asset.path);
    // The first compile runs here, so a sheet that is broken at start-up reaches fail() and its
    // notice like any later save.
    reloadSheet();
}

LiveMode::~LiveMode() = default;

platform::window::EventSource& LiveMode::wrapEvents(platform::window::EventSource& inner) {
    // A second call replaces the earlier wrapper; the returned reference stays valid while this
    // object holds events_.
    events_ = std::make_unique<TransportEvents>(inner, transport_);
    return *events_;
}

void LiveMode::attach(FrameLoop& loop) {
    // Both hooks capture this, so the LiveMode must outlive the loop's use of them; hooks already
    // set are kept and run first.
    loop.beforeFrame = [this, before = loop.beforeFrame](long frame) {
        if (before) before(frame);
        applyChanges();
    };
    loop.afterPresent = [this, after = loop.afterPresent](long frame) {
        // The earlier hook's answer on whether to go on is passed through unchanged, and the title
        // is updated either way.
        bool go = after ? after(frame) : true;
        updateTitle();
        return go;
    };
}

std::vector<std::string> LiveMode::applyChanges() {
    std::vector<std::string> applied;
    // One path may be the sheet and several assets at once; each is reloaded, and the path counts
    // as applied only when none failed. A changed path that matches none of them is still reported
    // as applied.
    for (const std::string& path : watcher_.changed()) {
        bool ok = true;
        if (path == setup_.sheetPath) ok = reloadSheet();
        for (const WatchedAsset& asset : setup_.assets) {
            if (asset.path != path) continue;
            const bool wasLoaded = isLoaded(asset);
            if (!reload(asset)) {
                ok = false;
            } else if (!wasLoaded) {
                // A file that was missing and now loads means its list has got past its failure,
                // so the rest of that list is tried.
                loadRestOfList(asset);
            }
        }
        if (ok) {
            // Needed for the sheet's path, since reloadSheet does not forget its own failure;
            // assets are already forgotten in reload.
            lastFailure_.erase(path);
            applied.push_back(path);
        }
    }
    return applied;
}

bool LiveMode::reload(const WatchedAsset& asset) {
    std::string caption, message;
    if (!reloadAsset(asset, &caption, &message)) {
        fail(asset.path, caption, message);
        return false;
    }
    // Forgetting the failure lets the same error show its notice again if the file breaks later.
    lastFailure_.erase(asset.path);
    say("live: loaded " + asset.path + " as " + (asset.effects ? "effect" : "texture") + " \"" + asset.name +
        "\"");
    return true;
}

void LiveMode::loadRestOfList(const WatchedAsset& fixed) {
    // A load list stops at its first failure, so the files after it were never tried; now that the list
    // gets past the failure they load as a restart would load them, up to the next failure.
    for (const WatchedAsset& asset : setup_.assets) {
        // Only missing assets of the same registry, told apart by the two pointers, are tried, in
        // the order of setup_.assets, which includes missing ones listed before the fixed file.
        if (asset.effects != fixed.effects || asset.textures != fixed.textures || isLoaded(asset)) continue;
        // The first failure stops the walk, as the load list would stop at start-up.
        if (!reload(asset)) return;
    }
}

bool LiveMode::reloadSheet() {
    LiveSheet::Outcome outcome;
    if (!sheet_.reload(&outcome)) {
        fail(sheet_.path(), "Show Sheet", outcome.error);
        return false;
    }
    // For example "live: compiled show.sheet: 40 of 42 show tracks; not read by the show: fogg,
    // glow2".
    std::string line = "live: compiled " + sheet_.path() + ": " + std::to_string(outcome.showTracks) +
                       " of " + std::to_string(showTrackCount) + " show tracks";
    for (size_t i = 0; i < outcome.unknown.size(); ++i)
        line += (i == 0 ? "; not read by the show: " : ", ") + outcome.unknown[i];
    say(line);
    return true;
}

void LiveMode::say(const std::string& line) {
    if (!setup_.log) return;
    std::fprintf(setup_.log, "%s\n", line.c_str());
    std::fflush(setup_.log);
}

void LiveMode::fail(const std::string& path, const std::string& caption, const std::string& message) {
    // Editors often save twice; the same error is shown once until the file loads again.
    std::string& last = lastFailure_[path];
    // The key is caption and message together, so a different error for the same file is shown at
    // once.
    if (last == caption + "\n" + message) return;
    last = caption + "\n" + message;
    platform::showNotice(caption, message);
}

void LiveMode::updateTitle() {
    using Clock = std::chrono::steady_clock;
    // Frames are counted even without a title setter; once a window reaches half a second the rate
    // becomes frames over elapsed time, e.g. 31 frames in 0.52 s give about 59.6.
    ++rateFrames_;
    Clock::time_point now = Clock::now();
    double elapsed = std::chrono::duration<double>(now - rateStart_).count();
    if (elapsed >= 0.5) {
        framesPerSecond_ = rateFrames_ / elapsed;
        rateFrames_ = 0;
        rateStart_ = now;
    }
    if (!setup_.setTitle) return;
    float row = timer_.getRow();
    std::string title = liveTitle(timer_.seconds(), row, sectionAt(transport_.sections(), row),
                                  framesPerSecond_, transport_.paused());
    // setTitle is called only when the text changes.
    if (title == title_) return;
    title_ = title;
    setup_.setTitle(title_);
}

std::unique_ptr<LiveMode> makeLiveMode(const RunOptions& options, show::sync::BassTimer& timer,
                                       show::sync::Device& device) {
    LiveSetup setup;
    // An empty --sheet keeps the default show.sheet, a relative name, so it is read from the data
    // folder the program has moved into.
    if (!options.sheetPath.empty()) setup.sheetPath = options.sheetPath;
    setup.assets = showAssets();
    setup.setTitle = platform::window::setWindowTitle;
    return std::make_unique<LiveMode>(timer, device, std::move(setup));
}

std::string liveTitle(float seconds, float row, const Section* section, double framesPerSecond, bool paused) {
    // Time is cut to whole tenths with negatives clamped to zero: 75.34 s gives 753 tenths,
    // printed as 753 / 600 = 1, 753 / 10 % 60 = 15, 753 % 10 = 3, i.e. "1:15.3".
    const int tenths = static_cast<int>(std::floor(std::max(0.0f, seconds) * 10.0f));
    // The row is floored and clamped the same way; the beat is that whole row divided by
    // rowsPerBeat in integer division.
    const long wholeRow = static_cast<long>(std::floor(std::max(0.0f, row)));
    char text[200];
    platform::text::snprintfC(text, sizeof text, "BIG  %d:%02d.%d  row %ld  beat %ld  %s  %.0f fps%s",
                              tenths / 600, tenths / 10 % 60, tenths % 10, wholeRow, wholeRow / rowsPerBeat,
                              section ? section->name.c_str() : "-", framesPerSecond,
                              paused ? "  paused" : "");
    return text;
}

}  // namespace app
