// The show in a browser: the engine brought up on the page's canvas, the frame loop run one frame per
// animation frame, and the calls the page makes (play, the picture of one moment).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/FrameLoop.h"
#include "app/Sections.h"
#include "app/Show.h"
#include "app/ShowTracks.h"
#include "app/Transport.h"
#include "core/DisplaySettings.h"
#include "gfx/DeviceGlobals.h"
#include "gfx/GraphicsDevice.h"
#include "math/Camera.h"
#include "platform/audio/WebAudioStream.h"
#include "platform/device/gl/WebGlAdapter.h"
#include "platform/notice/PageNoticeSink.h"
#include "platform/window/PageEvents.h"
#include "post/FilterSetup.h"
#include "resources/EffectManager.h"
#include "resources/MeshProxy.h"
#include "resources/TextureStack.h"
#include "scenes/AssetManifest.h"
#include "scenes/PointSprites.h"
#include "sync/BassTimer.h"
#include "sync/PlayerDevice.h"

namespace {

constexpr const char* kCanvas = "#canvas";
// The music's length for a page whose browser cannot decode it: the show then runs silently this long.
constexpr double kMusicSecondsWithoutAudio = 185.0;

// The page's show, from main to the page's end. The device side is made again when a picture of another
// size is asked for; the music, the tracks and the keys stay.
struct WebShow {
    platform::PageNoticeSink notices;
    std::unique_ptr<gfx::GraphicsDevice> graphics;
    uint32_t width = 0, height = 0;
    std::unique_ptr<platform::audio::WebAudioStream> music;
    std::unique_ptr<show::sync::BassTimer> timer;
    std::unique_ptr<show::sync::Device> syncDevice;
    app::ShowTracks tracks{};
    std::unique_ptr<platform::window::PageEventSource> keys;
    std::unique_ptr<app::Transport> transport;
    std::unique_ptr<app::TransportEvents> events;
    std::unique_ptr<app::FrameLoop> loop;
    bool playing = false;
    long frame = 0;
    platform::device::Pixels picture;  // the last picture of one moment, for the page to read
};
WebShow* page = nullptr;

// clang-format off
EM_JS(void, pageLoaded, (int ok), { if (Module.onLoaded) Module.onLoaded(!!ok); });
EM_JS(void, pageShowEnded, (), { if (Module.onShowEnded) Module.onShowEnded(); });
// clang-format on

// Gives back what the globals hold on the device, while it is still there.
void releaseDeviceObjects() {
    scenes::ReleaseAssets();
    post::ReleaseFilters();
}

// The display settings of a window of that size, as `show --mode WxH --windowed` makes them.
void useSize(uint32_t width, uint32_t height) {
    core::DisplaySettings = core::DisplaySettingsRecord{};
    core::DisplaySettings.screenWidth = width;
    core::DisplaySettings.screenHeight = height;
    core::DisplaySettings.refreshRate = 60;
    core::DisplaySettings.aspect = core::aspect16by9;
    core::DisplaySettings.vsync = true;
    core::computeRenderSize(core::DisplaySettings);
}

// The device, the filters and the assets at a size; false when the device could not be made (the
// notice has been shown).
bool bringUp(WebShow& show, uint32_t width, uint32_t height) {
    if (show.graphics) {
        releaseDeviceObjects();
        show.graphics.reset();
    }
    useSize(width, height);
    show.width = width;
    show.height = height;
    show.graphics = std::make_unique<gfx::GraphicsDevice>(
        [](std::string* error) { return platform::device::makeWebGlAdapter(kCanvas, error); });
    if (!show.graphics->createWindowAndDevice()) return false;
    post::InitFilters();
    scenes::LoadAssets();
    return true;
}

// The frame loop over the show's current device holder.
void makeLoop(WebShow& show) {
    show.loop = std::make_unique<app::FrameLoop>(
        app::FrameLoop{*show.timer, *show.syncDevice, show.tracks, *show.graphics, *show.events, {}, {}, {}});
}

void animationFrame() {
    WebShow& show = *page;
    if (!show.playing || !show.loop) return;
    if (!app::stepFrame(*show.loop, show.frame++)) {
        show.playing = false;
        show.music->pause();
        pageShowEnded();
    }
}

}  // namespace

extern "C" {

// Starts the show (again) at `seconds`, or resumes it where it stands when `seconds` is negative.
EMSCRIPTEN_KEEPALIVE void web_play(double seconds) {
    WebShow& show = *page;
    if (!show.loop) return;
    if (seconds >= 0.0) show.music->setPosition(show.music->secondsToBytes(float(seconds)));
    show.timer->play();
    show.playing = true;
}

EMSCRIPTEN_KEEPALIVE double web_seconds() {
    return page && page->timer ? page->timer->seconds() : 0.0;
}

// Frames drawn so far, for the page's frame rate.
EMSCRIPTEN_KEEPALIVE double web_frames() {
    return page ? double(page->frame) : 0.0;
}

EMSCRIPTEN_KEEPALIVE int web_music_state() {
    return page && page->music ? (page->music->decoded() ? 1 : 0) + (page->music->failed() ? 2 : 0) : 2;
}

// Draws the frame at `seconds` at width x height as `show --capture DIR --start seconds` draws its first
// frame, and gives its RGBA pixels (top row first); null when the device could not be made at that size.
// The playing show's clock is left as it was; it goes on at that size.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_frame_at(double seconds, int width, int height) {
    WebShow& show = *page;
    if (!show.loop || width <= 0 || height <= 0 || width > 8192 || height > 8192) return nullptr;
    // Made afresh, as a capture starting at that moment makes them: the scenes and filters keep pictures
    // from frame to frame (render targets, the carved boxes' picture), and none of the show's is wanted.
    bool made = bringUp(show, uint32_t(width), uint32_t(height));
    makeLoop(show);
    if (!made) return nullptr;
    show.music->useManualClock(true);
    show.music->setPosition(show.music->secondsToBytes(float(seconds)));
    float row = show.timer->getRow();
    show.syncDevice->update(row);
    app::drawFrame(show.tracks, row, [&show] { return show.timer->seconds(); });
    gfx::device->present();
    show.music->useManualClock(false);
    if (platform::device::failed(gfx::device->readPixels(nullptr, &show.picture))) return nullptr;
    return show.picture.rgba.data();
}

}  // extern "C"

int main() {
    page = new WebShow;  // lives as long as the page
    WebShow& show = *page;
    platform::setNoticeSink(&show.notices);

    int width = 0, height = 0;
    emscripten_get_canvas_element_size(kCanvas, &width, &height);
    show.music = std::make_unique<platform::audio::WebAudioStream>(app::musicFile, kMusicSecondsWithoutAudio);
    if (!bringUp(show, uint32_t(width > 0 ? width : 1280), uint32_t(height > 0 ? height : 720))) {
        pageLoaded(0);
        return 0;
    }
    show.timer = std::make_unique<show::sync::BassTimer>(*show.music, 153.0f, 5);
    show.syncDevice = show::sync::createPlayerDevice("synced", *show.timer);
    if (!show.syncDevice) {
        platform::showNotice("PlayerDevice", "the show's tracks could not be read");
        pageLoaded(0);
        return 0;
    }
    show.tracks = app::bindShowTracks(*show.syncDevice);

    std::vector<app::Section> sections;
    std::string error;
    if (!app::readSections("music/sections.md", &sections, &error))
        std::fprintf(stderr, "%s\n", error.c_str());
    show.keys = std::make_unique<platform::window::PageEventSource>();
    show.transport = std::make_unique<app::Transport>(*show.timer, std::move(sections));
    show.events = std::make_unique<app::TransportEvents>(*show.keys, *show.transport);
    makeLoop(show);
    std::printf("loading complete\n");
    std::fflush(stdout);
    pageLoaded(1);
    emscripten_set_main_loop(animationFrame, 0, false);
    return 0;
}
