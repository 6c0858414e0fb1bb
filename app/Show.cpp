// Start-up, frame loop and shutdown, in the order the show depends on.
#include "app/Show.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Capture.h"
#include "app/FrameLoop.h"
#include "app/LiveMode.h"
#include "app/ShowTracks.h"
#include "core/DisplaySettings.h"
#include "gfx/DeviceGlobals.h"
#include "platform/audio/Audio.h"
#include "platform/notice/Notice.h"
#include "platform/quit/QuitRequest.h"
#include "platform/text/CNumbers.h"
#include "post/FilterSetup.h"
#include "resources/EffectManager.h"
#include "resources/MeshProxy.h"
#include "resources/TextureStack.h"
#include "scenes/AssetManifest.h"
#include "scenes/PointSprites.h"
#include "sync/BassTimer.h"
#include "sync/PlayerDevice.h"

namespace app {
namespace {

// Input for runs without a window: nothing ever arrives.
class NoEvents : public platform::window::EventSource {
  public:
    bool poll(platform::window::InputEvent*) override { return false; }
};

// Gives back every device object the globals hold while the device is still there; the globals'
// destructors at exit then find nothing left to release.
void releaseGlobals() {
    scenes::ReleaseAssets();
    post::ReleaseFilters();
}

// A value of an option that proves unusable once the show has started: status 2, as for any bad option.
struct UnusableOption : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The multisample level given on the command line, checked against the device as the dialog checks it:
// only the levels the dialog would list can be chosen. False after a sentence naming the supported ones.
bool multisampleSupported(uint32_t samples) {
    if (samples == 0) return true;
    std::vector<const MultisampleRow*> rows = supportedMultisampleRows(*gfx::adapter);
    std::string levels;
    for (const MultisampleRow* row : rows) {
        if (row->type == samples) return true;
        levels += (levels.empty() ? "" : row == rows.back() ? " and " : ", ") + std::to_string(row->type);
    }
    std::fprintf(stderr, "show: --multisample %u is not supported by this device; it supports %s\n", samples,
                 levels.empty() ? "none" : levels.c_str());
    return false;
}

// Places the music on frame n of a fixed time base: n / fps seconds after the start, in whole audio frames.
uint64_t captureFramePosition(const platform::audio::MusicStream& stream, long frame, uint32_t fps,
                              uint64_t startFrame) {
    uint64_t audioFrame = startFrame + static_cast<uint64_t>(frame) * stream.sampleRate() / fps;
    return audioFrame * platform::audio::MusicStream::bytesPerFrame;
}

}  // namespace

void applyOptionSettings(const RunOptions& options) {
    core::DisplaySettings = core::DisplaySettingsRecord{};
    core::DisplaySettings.screenWidth = options.width;
    core::DisplaySettings.screenHeight = options.height;
    core::DisplaySettings.refreshRate = options.refreshRate;
    core::DisplaySettings.aspect = options.aspect;
    // Headless there is no screen to fill, but the full-screen choice still sets the band: the monitor's
    // aspect letterboxes a captured 4:3 picture as it would on that monitor.
    core::DisplaySettings.fullScreen = options.fullScreen;
    core::DisplaySettings.vsync = true;
    core::DisplaySettings.multisampleType =
        static_cast<platform::device::MultisampleType>(options.multisample);
    core::computeRenderSize(core::DisplaySettings);
    core::writeSettingsLog(core::DisplaySettings);
}

int runShow(const RunOptions& options, ShowPlatform& platform) {
    // The music decodes on a thread of its own while the dialog, the device and the assets come up.
    platform::audio::prefetchStream(musicFile);
    gfx::GraphicsDevice graphics(platform.makeAdapter);

    if (options.skipDialog) {
        if (gfx::adapter && !multisampleSupported(options.multisample)) {
            graphics.release();
            return 2;
        }
        applyOptionSettings(options);
    } else {
        SetupResult setup = platform.runDialog();
        if (setup == SetupResult::Exit) {
            graphics.release();
            return 0;
        }
        if (setup == SetupResult::Unavailable) {
            std::fprintf(stderr, "*** error: %s\n", "the setup dialog could not be shown (try --headless)");
            graphics.release();
            return -1;
        }
    }

    if (!graphics.createWindowAndDevice()) {
        std::printf("au\n");
        std::fflush(stdout);
        graphics.release();
        return -1;
    }

    std::unique_ptr<show::sync::BassTimer> timer;
    std::unique_ptr<show::sync::Device> syncDevice;
    platform::audio::StreamHandle stream = 0;
    int status = 0;  // a capture's own outcome
    try {
        using platform::audio::Output;
        if (!platform::audio::init(platform.audioDevice ? Output::Device : Output::Silent)) {
            std::printf("auda2\n");
            throw std::runtime_error("failed to init bass");
        }
        stream = platform::audio::openStream(musicFile);
        if (stream == 0) {
            platform::showNotice("fucked stream", "error");
            releaseGlobals();
            graphics.release();
            // A capture without its music would be a different video: that is a failure, not a run.
            if (!options.capturePath.empty()) {
                std::fprintf(stderr, "*** error: the music %s could not be opened; nothing captured\n",
                             musicFile);
                return -1;
            }
            return 0;
        }
        platform::audio::MusicStream& music = *platform::audio::stream(stream);
        // The stream refuses a seek past its end, so such a start would quietly play the show from 0.
        const double musicSeconds = music.bytesToSeconds(music.length());
        if (options.startSeconds > 0.0 && options.startSeconds >= musicSeconds) {
            platform::text::fprintfC(stderr, "show: --start %g lies past the end of the music (%.2f s)\n",
                                     options.startSeconds, musicSeconds);
            platform::audio::freeStream(stream);
            platform::audio::shutdown();
            graphics.release();
            return 2;
        }

        post::InitFilters();
        scenes::LoadAssets();
        std::printf("loading complete\n");
        std::fflush(stdout);

        timer = std::make_unique<show::sync::BassTimer>(music, 153.0f, 5);
        syncDevice = show::sync::createPlayerDevice("synced", *timer);
        if (!syncDevice) throw std::runtime_error("something went wrong - failed to connect to host?");
        ShowTracks tracks = bindShowTracks(*syncDevice);

        // Capture renders on a fixed time base: the clock moves only when a frame asks it to.
        FrameCapture capture;
        const bool capturing = !options.capturePath.empty();
        uint64_t startFrame = static_cast<uint64_t>(std::llround(options.startSeconds * music.sampleRate()));
        long captureFrames = 0;
        if (capturing) {
            music.useManualClock();
            // Past the music there is nothing to show or to mux, so a capture ends with the music; the bound
            // also keeps the frame count far inside its type.
            double end = timer->lengthSeconds();
            if (options.endSeconds > end)
                platform::text::fprintfC(
                    stderr,
                    "show: --end %g lies past the end of the music; the capture ends with it at %.2f s\n",
                    options.endSeconds, end);
            else if (options.endSeconds >= 0.0)
                end = options.endSeconds;
            // The frames that lie before the end, so the video lasts as long as the range it shows.
            captureFrames = std::max(
                1L,
                static_cast<long>(std::ceil((end - options.startSeconds) * options.framesPerSecond - 1e-6)));
            CaptureSettings settings{options.capturePath,
                                     core::DisplaySettings.screenWidth,
                                     core::DisplaySettings.screenHeight,
                                     options.framesPerSecond,
                                     musicFile,
                                     options.startSeconds,
                                     end,
                                     captureFrames};
            std::string error;
            FrameCapture::Opened opened = capture.open(settings, &error);
            if (opened == FrameCapture::Opened::Refused) throw UnusableOption(error);
            if (opened == FrameCapture::Opened::Failed) throw std::runtime_error(error);
        }
        music.setPosition(startFrame * platform::audio::MusicStream::bytesPerFrame);

        platform::audio::start();
        timer->play();

        NoEvents noEvents;
        platform::window::EventSource& events =
            platform.events ? *platform.events : static_cast<platform::window::EventSource&>(noEvents);
        std::unique_ptr<LiveMode> live;
        if (options.live) live = makeLiveMode(options, *timer, *syncDevice);
        FrameLoop loop{*timer,
                       *syncDevice,
                       tracks,
                       graphics,
                       live ? live->wrapEvents(events) : events,
                       [] { platform::audio::update(); },
                       {},
                       {}};
        loop.endSeconds = static_cast<float>(options.endSeconds);
        bool captureFailed = false;
        if (capturing) {
            loop.endSeconds = -1.0f;  // the frame count ends the capture
            loop.beforeFrame = [&](long frame) {
                music.setPosition(captureFramePosition(music, frame, options.framesPerSecond, startFrame));
            };
            loop.afterPresent = [&](long frame) {
                if (!capture.capture(frame)) {
                    captureFailed = true;
                    return false;
                }
                return frame + 1 < captureFrames;
            };
        }
        if (live) live->attach(loop);
        runFrameLoop(loop);

        if (capturing) {
            using Ending = FrameCapture::Ending;
            const int signal = platform::quit::requestedSignal();
            Ending ending = signal != 0     ? Ending::Interrupted
                            : captureFailed ? Ending::Failed
                                            : Ending::Complete;
            status = capture.finish(ending, signal, options.keepPartial);
        }
    } catch (const UnusableOption& e) {
        std::fprintf(stderr, "show: %s\n", e.what());
        syncDevice.reset();
        timer.reset();
        platform::audio::freeStream(stream);
        platform::audio::shutdown();
        releaseGlobals();
        graphics.release();
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "*** error: %s\n", e.what());
        syncDevice.reset();
        timer.reset();
        releaseGlobals();
        graphics.release();
        return -1;
    }

    platform::audio::freeStream(stream);
    platform::audio::shutdown();
    syncDevice.reset();
    timer.reset();
    releaseGlobals();
    graphics.release();
    return status;
}

}  // namespace app
