// Reload latency of the live mode on the headless OpenGL back end: the time from a file's write to the
// end of the first frame drawn with it, read back so the picture is complete. A second thread only writes
// files, at a random moment of the frame; the frames, the reloads and every GL call stay on the main
// thread, as in the show. Prints the figures per kind of file: the sheet, a filter effect, a texture.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/FrameLoop.h"
#include "app/LiveMode.h"
#include "app/ShowTracks.h"
#include "core/DisplaySettings.h"
#include "gfx/DeviceGlobals.h"
#include "gfx/GraphicsDevice.h"
#include "platform/device/gl/GlAdapter.h"
#include "platform/image/Image.h"
#include "platform/notice/Notice.h"
#include "post/FilterSetup.h"
#include "scenes/AssetManifest.h"
#include "sync/BassTimer.h"
#include "sync/PlayerDevice.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A music position that stays where it is put: every frame shows the same moment of the show.
class StillStream : public platform::audio::Channel {
  public:
    explicit StillStream(double seconds) : position_(static_cast<uint64_t>(seconds * 44100) * 4) {}
    uint64_t position() const override { return position_; }
    uint64_t length() const override { return 180ull * 44100 * 4; }
    float bytesToSeconds(uint64_t bytes) const override { return static_cast<float>((bytes / 4) / 44100.0); }
    uint64_t secondsToBytes(float seconds) const override {
        return static_cast<uint64_t>(seconds * 44100) * 4;
    }
    bool setPosition(uint64_t bytes) override { return (position_ = bytes), true; }
    bool play(bool) override { return true; }
    bool pause() override { return true; }
    platform::audio::ChannelState state() const override { return platform::audio::Playing; }

  private:
    uint64_t position_;
};

// Counts notices instead of printing them: without the scenes' data every frame reports what is missing.
class CountingNotices : public platform::NoticeSink {
  public:
    void show(const std::string&, const std::string&, platform::NoticeIcon) override { ++count; }
    long count = 0;
};

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The sheet with one track replaced by a constant.
std::string withConstant(const std::string& sheet, const std::string& track, int value) {
    std::istringstream in(sheet);
    std::string out, line;
    bool skipping = false;
    while (std::getline(in, line)) {
        if (line.rfind("track ", 0) == 0) skipping = line.rfind("track " + track, 0) == 0;
        if (!skipping) out += line + "\n";
    }
    return out + "track " + track + "\n    0 " + std::to_string(value) + "\n";
}

struct Edit {
    std::string path;
    std::vector<std::string> versions;  // written in turn, each different from the one before
};

struct Figures {
    std::vector<double> latencies;  // milliseconds
    double reloadWork = 0;          // milliseconds spent reloading, summed
    int changedPictures = 0;        // reload frames whose picture differed from the frame before
};

void report(const char* what, Figures f) {
    std::sort(f.latencies.begin(), f.latencies.end());
    const auto at = [&](double q) { return f.latencies[static_cast<size_t>(q * (f.latencies.size() - 1))]; };
    double sum = 0;
    for (double v : f.latencies) sum += v;
    std::printf("%-8s %3zu  %7.1f  %7.1f  %7.1f  %7.1f  %7.1f  %11.1f  %zu of %zu\n", what,
                f.latencies.size(), f.latencies.front(), at(0.5), sum / f.latencies.size(), at(0.9),
                f.latencies.back(), f.reloadWork / f.latencies.size(), static_cast<size_t>(f.changedPictures),
                f.latencies.size());
}

}  // namespace

int main(int argc, char** argv) {
    unsigned width = 1280, height = 720;
    int rounds = 30;
    double second = 40.0;
    if ((argc > 1 && std::sscanf(argv[1], "%ux%u", &width, &height) != 2) ||
        (argc > 2 && (rounds = std::atoi(argv[2])) < 1) || (argc > 3 && (second = std::atof(argv[3])) < 0)) {
        std::fprintf(stderr, "usage: live_latency [WIDTHxHEIGHT] [ROUNDS] [SECOND]\n");
        return 2;
    }
    if (chdir(SHOW_DATA_DIR) != 0) {
        std::fprintf(stderr, "live_latency: no data folder at %s\n", SHOW_DATA_DIR);
        return 1;
    }
    CountingNotices notices;
    platform::setNoticeSink(&notices);

    // Edited copies in a folder of their own; the data folder is only read.
    const fs::path folder = fs::temp_directory_path() / ("show_live_latency_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string sheetPath = (folder / "show.sheet").string();
    const std::string effectPath = (folder / "DefaultFilter.fx").string();
    const std::string texturePath = (folder / "grad2.png").string();
    const std::string sheet = readText("show.sheet"), effect = readText("DefaultFilters/DefaultFilter.fx");
    std::ofstream(sheetPath) << sheet;
    std::ofstream(effectPath) << effect;
    std::vector<uint8_t> pixels(256 * 256 * 4, 0x80);
    platform::image::writePng(texturePath.c_str(), 256, 256, pixels.data());

    core::DisplaySettings.screenWidth = width;
    core::DisplaySettings.screenHeight = height;
    core::DisplaySettings.refreshRate = 60;
    core::DisplaySettings.aspect = core::aspect16by9;
    computeRenderSize(core::DisplaySettings);
    gfx::GraphicsDevice graphics([](std::string* error) {
        return platform::device::makeGlAdapter(platform::device::GlSurfaceKind::Headless, error);
    });
    if (!graphics.createWindowAndDevice()) return 1;
    post::InitFilters();
    scenes::LoadAssets();

    StillStream stream(second);
    show::sync::BassTimer timer(stream, 153.0f, 5);
    std::unique_ptr<show::sync::Device> device = show::sync::createPlayerDevice("synced", timer);
    app::ShowTracks tracks = app::bindShowTracks(*device);
    const char* const effects[] = {effectPath.c_str(), "DefaultFilter", nullptr};
    const char* const textures[] = {texturePath.c_str(), "grad2", nullptr};
    app::LiveSetup setup;
    setup.sheetPath = sheetPath;
    setup.log = nullptr;
    setup.assets = app::effectAssets(effects, resources::FilterEffects);
    for (const app::WatchedAsset& a : app::textureAssets(textures, resources::textureStack))
        setup.assets.push_back(a);
    app::LiveMode live(timer, *device, setup);

    const float row = timer.getRow();
    const int part = static_cast<int>(tracks.part->getValue(row));
    const int filter = static_cast<int>(tracks.filter->getValue(row));
    std::vector<uint8_t> grey(pixels), white(pixels.size(), 0xFF);
    // The sheet edit turns the scene off (the cleared green picture) and on again, under the same filter.
    std::vector<Edit> edits = {
        {sheetPath, {withConstant(sheet, "0_part", 0), sheet}},
        {effectPath, {effect + "// saved again\n", effect}},
        {texturePath, {}},
    };

    // The writer: waits for its turn, sleeps a random part of a few frames, writes, notes the time.
    std::atomic<int> turn{-1};             // the round the writer may write; -1: not yet
    std::atomic<Clock::rep> writtenAt{0};  // when the round's write began
    std::atomic<bool> done{false};
    const int kinds = static_cast<int>(edits.size());
    std::thread writer([&] {
        std::mt19937 random(7);
        for (int round = 0; round < rounds * kinds && !done; ++round) {
            while (turn.load() != round && !done) std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 50000));
            const Edit& edit = edits[round % kinds];
            writtenAt = Clock::now().time_since_epoch().count();
            if (edit.versions.empty()) {
                // Texture: a new picture, grey and white in turn.
                const std::vector<uint8_t>& p = (round / kinds) % 2 ? grey : white;
                platform::image::writePng(edit.path.c_str(), 256, 256, p.data());
            } else {
                std::ofstream(edit.path, std::ios::binary) << edit.versions[(round / kinds) % 2];
            }
        }
    });

    std::vector<Figures> figures(edits.size());
    platform::device::Pixels before, after;
    auto seconds = [&] { return timer.seconds(); };
    double work = 0;  // milliseconds the last frame spent in reloads
    auto frame = [&](platform::device::Pixels* out) {
        const Clock::time_point start = Clock::now();
        std::vector<std::string> reloaded = live.applyChanges();
        work = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        app::drawFrame(tracks, timer.getRow(), seconds);
        gfx::device->present();
        gfx::device->readPixels(nullptr, out);
        return reloaded;
    };
    frame(&before);
    long frames = 0;
    const Clock::time_point started = Clock::now();
    for (int round = 0; round < rounds * kinds; ++round) {
        turn = round;
        const std::string& path = edits[round % kinds].path;
        for (;;) {
            std::vector<std::string> reloaded = frame(&after);
            ++frames;
            if (std::find(reloaded.begin(), reloaded.end(), path) != reloaded.end()) {
                Clock::duration since = Clock::now().time_since_epoch() - Clock::duration(writtenAt.load());
                Figures& f = figures[round % kinds];
                f.latencies.push_back(std::chrono::duration<double, std::milli>(since).count());
                f.reloadWork += work;
                f.changedPictures += before.rgba != after.rgba;
                std::swap(before, after);
                break;
            }
            std::swap(before, after);
        }
    }
    done = true;
    writer.join();
    const double frameMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count() / frames;

    std::printf("reload latency at %ux%u, %.1f s into the show (scene %d, filter %d), %d rounds per kind\n",
                width, height, second, part, filter, rounds);
    std::printf(
        "from the write to the end of the first frame drawn with it, read back; a frame takes %.1f ms\n",
        frameMs);
    std::printf("kind       n      min   median     mean      p90      max  reload work  picture changed\n");
    report("sheet", figures[0]);
    report("effect", figures[1]);
    report("texture", figures[2]);
    std::printf(
        "(the effect edit adds a comment and the texture is not drawn at this moment, so their\n"
        " pictures stay the same; %ld notices of missing data were counted, not shown)\n",
        notices.count);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    platform::setNoticeSink(nullptr);
    return 0;
}
