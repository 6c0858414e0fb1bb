// The whole show rendered headless as the program renders it, frame n at n / fps seconds, with the
// real data and no encoding: each frame timed as engine CPU (the frame's time outside the device's
// calls), GPU (timer queries, one over the scene and one over the filter and overlay) and whole frame,
// grouped by scene and by filter, with the heap allocations and file opens each frame makes; and the
// start-up time to the first frame. With --capture every frame is also read back and encoded, as
// `show --capture` does, into a temporary video that is removed afterwards, and the same frames are drawn
// alone in a pass before it and one after it, so that the capture is measured against drawing alone
// (neither with the GPU timers or the probes: a capture's frames have their wall and CPU time only).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Capture.h"
#include "app/FrameLoop.h"
#include "app/Options.h"
#include "app/Selection.h"
#include "app/Show.h"
#include "app/ShowTracks.h"
#include "bench/limits/Limits.h"
#include "bench/show/DrawCoverage.h"
#include "bench/show/Probes.h"
#include "bench/show/ShaderWork.h"
#include "bench/show/Stats.h"
#include "bench/show/TimedDevice.h"
#include "core/DisplaySettings.h"
#include "gfx/DeviceGlobals.h"
#include "gfx/GraphicsDevice.h"
#include "math/Camera.h"
#include "platform/audio/Audio.h"
#include "platform/device/gl/GlAdapter.h"
#include "post/FilterSetup.h"
#include "resources/EffectManager.h"
#include "resources/MeshProxy.h"
#include "resources/TextureStack.h"
#include "scenes/AssetManifest.h"
#include "scenes/GooglyScene.h"
#include "scenes/ParticleScene.h"
#include "scenes/PointSprites.h"
#include "scenes/SphereScene.h"
#include "scenes/TerrainScene.h"
#include "scenes/WaveScene.h"
#include "sync/BassTimer.h"
#include "sync/PlayerDevice.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::device::GpuTimer;

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// CPU time used so far by every thread of the process, in milliseconds: the work, whatever else runs.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

struct Settings {
    uint32_t width = 1280, height = 720;
    uint32_t fps = 60;
    uint32_t multisample = 0;
    double start = 0.0, end = -1.0;  // seconds of the show; negative end: the music's end
    long every = 1;                  // render every nth frame of the time base
    bool capture = false;
    bool trace = false;    // a line per frame
    bool warm = false;     // draw the range once before measuring it (every shader variant made)
    bool overlap = true;   // capture: read each frame back while the next is drawn
    long hold = 0;         // > 0: draw the start's frame this many times (for comparisons)
    bool limits = true;    // measure the machine's limits and price the frames at them
    std::string leaveOut;  // draws (or "resolve", "clear") left out, see TimedDevice
};

bool parse(int argc, char** argv, Settings* s) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](double* out) {
            if (i + 1 >= argc) return false;
            char* end = nullptr;
            *out = std::strtod(argv[++i], &end);
            return *end == '\0';
        };
        double number = 0.0;
        if (arg == "--capture") {
            s->capture = true;
        } else if (arg == "--trace") {
            s->trace = true;
        } else if (arg == "--warm") {
            s->warm = true;
        } else if (arg == "--hold" && value(&number) && number >= 1) {
            s->hold = long(number);
        } else if (arg == "--no-limits") {
            s->limits = false;
        } else if (arg == "--no-overlap") {
            s->overlap = false;
        } else if (arg == "--leave-out" && i + 1 < argc) {
            s->leaveOut = argv[++i];
        } else if (arg == "--fps" && value(&number) && number >= 1) {
            s->fps = uint32_t(number);
        } else if (arg == "--start" && value(&number) && number >= 0) {
            s->start = number;
        } else if (arg == "--end" && value(&number)) {
            s->end = number;
        } else if (arg == "--every" && value(&number) && number >= 1) {
            s->every = long(number);
        } else if (arg == "--multisample" && value(&number) && number >= 0) {
            s->multisample = uint32_t(number);
        } else if (std::sscanf(arg.c_str(), "%ux%u", &s->width, &s->height) != 2) {
            return false;
        }
    }
    return s->width > 0 && s->height > 0;
}

// Milliseconds from the process's start (the kernel's record, in clock ticks) to now.
double msSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t afterName = text.rfind(')');
    if (afterName == std::string::npos) return -1.0;
    // Field 22, start time; fields 3 onwards follow the name.
    const char* cursor = text.c_str() + afterName + 2;
    unsigned long long startTicks = 0;
    for (int field = 3; field <= 22; ++field) {
        if (field == 22) startTicks = std::strtoull(cursor, nullptr, 10);
        cursor = std::strchr(cursor, ' ');
        if (!cursor) return -1.0;
        ++cursor;
    }
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    double nowMs = boot.tv_sec * 1000.0 + boot.tv_nsec / 1e6;
    return nowMs - double(startTicks) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// The GPU timers of one frame: the scene stage, then the rest (filter and overlay). Frames without a
// scene (its target only cleared) time the whole frame on the second.
struct FrameTimers {
    GpuTimer* scene = nullptr;
    GpuTimer* post = nullptr;
};

// The stage switch the scene calls make once their scene is drawn.
FrameTimers* currentTimers = nullptr;
bool sceneTimed = false;

// The timers' own calls (a flush each) are the benchmark's, not the engine's: their time is kept apart.
double timerCallMs = 0.0;

double sceneCpuMs = 0.0;  // the process's CPU clock when the scene was done (its copy waits for it)
bench::DrawCoverage* coveragePass = nullptr;  // set while the drawing is priced instead of timed

void sceneDone() {
    if (coveragePass) {
        coveragePass->setStage(1);
        sceneTimed = true;
        return;
    }
    sceneCpuMs = processCpuMs();
    const auto start = Clock::now();
    if (currentTimers->scene->end() >= 0) currentTimers->post->begin();
    sceneTimed = true;
    timerCallMs += msBetween(start, Clock::now());
}

void waveStage(float time, float flash, float scaleA, float scaleB, int cameraMode, float fade,
               float frequency, float amplitude, float logoAlpha, float undressAlpha, bool show) {
    scenes::WaveScene(time, flash, scaleA, scaleB, cameraMode, fade, frequency, amplitude, logoAlpha,
                      undressAlpha, show);
    sceneDone();
}
void terrainStage(float time, float amplitude) {
    scenes::TerrainScene(time, amplitude);
    sceneDone();
}
void particleStage(float time, float alpha, float spin, float smile) {
    scenes::ParticleScene(time, alpha, spin, smile);
    sceneDone();
}
void googlyStage(float time) {
    scenes::GooglyScene(time);
    sceneDone();
}
void sphereStage(float time) {
    scenes::SphereScene(time);
    sceneDone();
}
const app::SceneCalls timedScenes = {waveStage, terrainStage, particleStage, googlyStage, sphereStage};

struct FrameRecord {
    int part = 0, filter = 0, gradient = 0;
    double frameMs = 0, engineMs = 0, driverMs = 0, sceneGpuMs = 0, postGpuMs = 0, captureMs = 0;
    double workMs = 0;  // CPU time of every thread of the process (the rasteriser's included)
    uint64_t allocations = 0, fileOpens = 0;              // the engine's
    uint64_t driverAllocations = 0, driverFileOpens = 0;  // inside device calls
    double particleScreens = 0;                           // particle frames: the screens the quads cover
    double sceneWorkMs = 0, postWorkMs = 0;               // CPU of all threads, the scene and the rest
    double sceneLimitMs = 0, postLimitMs = 0;             // the same drawing at the machine's limit
};

// Reads a frame's GPU times once its work is done.
void collectGpu(FrameRecord& record, const FrameTimers& timers, bool hadScene) {
    uint64_t scene = 0, post = 0;
    if (hadScene) timers.scene->elapsed(&scene, true);
    timers.post->elapsed(&post, true);
    if (!hadScene) timers.scene->elapsed(&post, true);
    record.sceneGpuMs = scene / 1e6;
    record.postGpuMs = post / 1e6;
}

struct Group {
    std::vector<double> frame, engine, driver, gpu, work, capture;
    std::vector<double> stageWork, stageLimit, ratio;  // the group's stage: measured, at the limit
    uint64_t allocations = 0, fileOpens = 0;
};

// Columns: frame time, the engine's CPU time, the GPU time of the group's stage, then the stage's CPU
// work (every thread) against the same drawing at the machine's limit, and the heap and file use.
void printHeader(const char* what, const char* stage, bool capture) {
    std::printf("\n%-21s %6s  %-21s  %-21s  %-21s  %-6s %-6s %-5s  %6s %5s%s\n", what, "frames",
                "frame ms med/p95/max", "engine CPU med/p95/max", "GPU ms med/p95/max", stage, "limit",
                "ratio", "allocs", "opens", capture ? "  capture ms med/p95/max" : "");
}

void printRow(const std::string& name, const Group& g, bool capture) {
    bench::Summary f = bench::summarize(g.frame), e = bench::summarize(g.engine), u = bench::summarize(g.gpu),
                   c = bench::summarize(g.capture), w = bench::summarize(g.stageWork),
                   l = bench::summarize(g.stageLimit), r = bench::summarize(g.ratio);
    std::printf("%-21s %6zu  %6.1f %6.1f %7.1f  %6.3f %6.3f %7.3f  ", name.c_str(), g.frame.size(), f.median,
                f.p95, f.worst, e.median, e.p95, e.worst);
    // A capture's frames are not timed on the GPU, as the passes alone it is compared with are not.
    if (capture)
        std::printf("%-21s  %-6s ", "-", "-");
    else
        std::printf("%6.1f %6.1f %7.1f  %6.1f ", u.median, u.p95, u.worst, w.median);
    if (g.ratio.empty())
        std::printf("%-6s %-5s", "-", "-");
    else if (capture)
        std::printf("%6.1f %-5s", l.median, "-");
    else
        std::printf("%6.1f %5.2f", l.median, r.median);
    std::printf("  %6llu %5llu", static_cast<unsigned long long>(g.allocations),
                static_cast<unsigned long long>(g.fileOpens));
    if (capture) std::printf("  %6.1f %6.1f %7.1f", c.median, c.p95, c.worst);
    std::printf("\n");
}

// How much of the screen the particle quads cover, in screens (overlaps counted): each quad is twice
// its glyph's size (the attribute's x), grown by half in a flash, facing the camera, and cut down as the
// effect cuts it: to where its halo's opacity reaches half a step of eight bits (the particle's fog taken
// at its brightest), never less than the glyph, nothing for a particle the fog hides.
double particleCoverage(float flash, uint32_t width, uint32_t height) {
    math::Matrix viewProjection, projection;
    math::camera.viewProjection(viewProjection);
    math::camera.projectionMatrix(projection);
    const float(&m)[4][4] = viewProjection.m;
    const double scale = projection.m[1][1] * height * 0.5;  // pixels per unit at depth 1
    const double f = std::min(std::max(double(flash), 0.0), 1.0);
    const double grow = 1.0 + 0.5 * f, haloStrength = 0.35 + 0.45 * f;
    const math::Vector3 eye = math::camera.eye, target = math::camera.target;
    double forward[3] = {target.x - eye.x, target.y - eye.y, target.z - eye.z};
    const double length =
        std::sqrt(forward[0] * forward[0] + forward[1] * forward[1] + forward[2] * forward[2]);
    for (double& c : forward) c /= length > 0.0 ? length : 1.0;
    auto smoothstep = [](double e0, double e1, double x) {
        const double t = std::min(std::max((x - e0) / (e1 - e0), 0.0), 1.0);
        return t * t * (3.0 - 2.0 * t);
    };
    const double middle = -(eye.x * forward[0] + eye.y * forward[1] + eye.z * forward[2]);
    double covered = 0.0;
    for (uint32_t i = 0; i < scenes::SceneParticles.count(); ++i) {
        const scenes::Particle& p = scenes::SceneParticles.particles[i];
        const float v[3] = {p.position.x, p.position.y, p.position.z};
        float clip[4];
        for (int j = 0; j < 4; ++j) clip[j] = v[0] * m[0][j] + v[1] * m[1][j] + v[2] * m[2][j] + m[3][j];
        if (clip[3] < 1.0f) continue;  // behind the near plane
        const double depth =
            (v[0] - eye.x) * forward[0] + (v[1] - eye.y) * forward[1] + (v[2] - eye.z) * forward[2];
        const double visibility =
            (1.0 - 0.8 * smoothstep(middle - 60.0, middle + 220.0, depth)) * smoothstep(4.0, 30.0, depth);
        if (visibility * 512.0 < 1.0) continue;
        const double reach = 1.0 - 1.0 / std::sqrt(std::max(512.0 * haloStrength * visibility, 1.0));
        const double kept = std::max(reach, 0.5);
        const double side = 2.0 * p.attribute.x * grow * kept * scale / clip[3];
        const double x = (clip[0] / clip[3] + 1.0) * 0.5 * width,
                     y = (1.0 - clip[1] / clip[3]) * 0.5 * height;
        const double w = std::min(x + side / 2, double(width)) - std::max(x - side / 2, 0.0);
        const double h = std::min(y + side / 2, double(height)) - std::max(y - side / 2, 0.0);
        if (w > 0 && h > 0) covered += w * h;
    }
    return covered / (double(width) * height);
}

double loadAverage() {
    double load = -1.0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = -1.0;
        std::fclose(f);
    }
    return load;
}

}  // namespace

int main(int argc, char** argv) {
    const auto mainStart = Clock::now();
    const double processMs = msSinceProcessStart();
    Settings settings;
    if (!parse(argc, argv, &settings)) {
        std::fprintf(
            stderr,
            "usage: show_bench [WIDTHxHEIGHT] [--capture] [--fps N] [--start S] [--end S] [--every N] "
            "[--multisample N] [--trace] [--warm] [--hold N] [--no-limits] [--no-overlap] [--leave-out "
            "PROGRAM|resolve|clear]\n");
        return 2;
    }
    if (chdir(SHOW_DATA_DIR) != 0) {
        std::fprintf(stderr, "show_bench: no data folder at %s\n", SHOW_DATA_DIR);
        return 1;
    }
    const double loadBefore = loadAverage();

    // Start-up in the program's order.
    platform::audio::prefetchStream(app::musicFile);
    app::RunOptions options;
    options.width = settings.width;
    options.height = settings.height;
    options.multisample = settings.multisample;
    options.headless = true;
    app::applyOptionSettings(options);
    gfx::GraphicsDevice graphics([](std::string* error) {
        return platform::device::makeGlAdapter(platform::device::GlSurfaceKind::Headless, error);
    });
    if (!graphics.createWindowAndDevice()) return 1;
    auto* timed = new bench::TimedDevice(gfx::device);
    platform::device::Device* inner = gfx::device;
    gfx::device = timed;
    inner->release();  // the decorator holds it now
    timed->leaveOut(settings.leaveOut);
    const auto deviceDone = Clock::now();

    platform::audio::init(platform::audio::Output::Silent);
    platform::audio::StreamHandle stream = platform::audio::openStream(app::musicFile);
    if (!stream) return 1;
    platform::audio::MusicStream& music = *platform::audio::stream(stream);
    const auto musicDone = Clock::now();
    post::InitFilters();
    const auto filtersDone = Clock::now();
    scenes::LoadAssets();
    const auto assetsDone = Clock::now();
    show::sync::BassTimer timer(music, 153.0f, 5);
    std::unique_ptr<show::sync::Device> syncDevice = show::sync::createPlayerDevice("synced", timer);
    app::ShowTracks tracks = app::bindShowTracks(*syncDevice);
    const auto tracksDone = Clock::now();

    const double end = settings.end >= 0.0 ? settings.end : timer.lengthSeconds();
    const long frameCount = settings.hold > 0
                                ? settings.hold * settings.every
                                : std::max(1L, long(std::ceil((end - settings.start) * settings.fps - 1e-6)));
    music.useManualClock();
    const uint64_t startFrame = uint64_t(std::llround(settings.start * music.sampleRate()));
    auto placeMusic = [&](long frame) {
        if (settings.hold > 0) frame = 0;
        uint64_t audioFrame = startFrame + uint64_t(frame) * music.sampleRate() / settings.fps;
        music.setPosition(audioFrame * platform::audio::MusicStream::bytesPerFrame);
    };

    app::FrameCapture capture;
    std::string videoPath;
    if (settings.capture) {
        videoPath = "/tmp/show_bench_" + std::to_string(getpid()) + ".mp4";
        std::string captureMusic = std::string(SHOW_DATA_DIR) + "/" + app::musicFile;
        app::CaptureSettings cs{videoPath,
                                core::DisplaySettings.screenWidth,
                                core::DisplaySettings.screenHeight,
                                settings.fps,
                                captureMusic,
                                settings.start,
                                end,
                                (frameCount + settings.every - 1) / settings.every,
                                settings.overlap};
        std::string error;
        if (capture.open(cs, &error) != app::FrameCapture::Opened::Ok) {
            std::fprintf(stderr, "show_bench: %s\n", error.c_str());
            return 1;
        }
    }

    FrameTimers timers;
    inner->createGpuTimer(&timers.scene);
    inner->createGpuTimer(&timers.post);
    std::vector<FrameRecord> records;
    platform::device::Pixels firstPixels;
    std::function<float()> seconds = [&timer] { return timer.seconds(); };
    platform::audio::start();
    timer.play();

    double firstFrameMs = 0.0;
    // A frame drawn as the program draws it, without the benchmark's timers.
    auto drawPlain = [&](long n) {
        placeMusic(n);
        const float row = timer.getRow();
        syncDevice->update(row);
        app::drawFrame(tracks, row, seconds);
        gfx::device->present();
    };
    // A capture is compared with drawing alone, so neither may pay for the driver's first compiles.
    if (settings.warm || settings.capture) {
        for (long n = 0; n < frameCount; n += settings.every) {
            drawPlain(n);
            if (n == 0) {
                gfx::device->readPixels(nullptr, &firstPixels);
                firstFrameMs = msBetween(mainStart, Clock::now());
            }
        }
        gfx::device->readPixels(nullptr, &firstPixels);
    }
    // With --capture, the same frames drawn alone before and after the capture pass, for the ratio: each
    // pass waits for the GPU once at its end, as a capture waits for its last read-back.
    GpuTimer* drain = nullptr;
    inner->createGpuTimer(&drain);
    auto drawAlone = [&] {
        const auto begin = Clock::now();
        const double cpuBegin = processCpuMs();
        drain->begin();
        for (long n = 0; n < frameCount; n += settings.every) drawPlain(n);
        drain->end();
        uint64_t ignored = 0;
        drain->elapsed(&ignored, true);
        return std::make_pair(msBetween(begin, Clock::now()), processCpuMs() - cpuBegin);
    };
    std::pair<double, double> aloneBefore, aloneAfter;  // wall ms, CPU ms of the process
    if (settings.capture) aloneBefore = drawAlone();
    rusage childrenBefore{};
    getrusage(RUSAGE_CHILDREN, &childrenBefore);
    const double captureCpuBegin = processCpuMs();
    const auto loopStart = Clock::now();
    auto previousStart = loopStart;
    double previousCpu = processCpuMs();
    for (long n = 0, index = 0; n < frameCount; n += settings.every, ++index) {
        placeMusic(n);
        const float row = timer.getRow();
        syncDevice->update(row);
        FrameRecord record;
        record.part = app::selectorValue(tracks.part->getValue(row));
        record.filter = app::selectorValue(tracks.filter->getValue(row));
        record.gradient = app::selectorValue(tracks.gradient->getValue(row));
        if (settings.capture) {
            // Drawn as the passes alone draw it, without the GPU timers and probes: the capture is all
            // the two differ by.
            const auto start = Clock::now();
            const double cpuStart = processCpuMs();
            app::drawFrame(tracks, row, seconds);
            gfx::device->present();
            const auto submitted = Clock::now();
            capture.capture(index);
            record.captureMs = msBetween(submitted, Clock::now());
            record.frameMs = msBetween(previousStart, start);
            record.workMs = cpuStart - previousCpu;
            previousCpu = cpuStart;
            previousStart = start;
            records.push_back(record);
            continue;
        }
        currentTimers = &timers;
        sceneTimed = false;
        timers.scene->begin();

        const bench::ProbeCounts before = bench::probeCounts();
        const uint64_t insideBefore = timed->insideNanoseconds();
        const auto start = Clock::now();
        const double cpuStart = processCpuMs();
        bench::armProbes();
        app::drawFrame(tracks, row, seconds, timedScenes);
        gfx::device->present();
        bench::disarmProbes();
        const auto submitted = Clock::now();
        const bench::ProbeCounts after = bench::probeCounts();
        if (record.part == 3)
            record.particleScreens =
                particleCoverage(tracks.flash->getValue(row), core::DisplaySettings.screenWidth,
                                 core::DisplaySettings.screenHeight);
        (sceneTimed ? timers.post : timers.scene)->end();

        const double inside = (timed->insideNanoseconds() - insideBefore) / 1e6;
        record.engineMs = msBetween(start, submitted) - inside - timerCallMs;
        timerCallMs = 0.0;
        record.driverMs = inside;
        record.allocations = after.allocations - before.allocations;
        record.fileOpens = after.fileOpens - before.fileOpens;
        record.driverAllocations = after.driverAllocations - before.driverAllocations;
        record.driverFileOpens = after.driverFileOpens - before.driverFileOpens;
        collectGpu(record, timers, sceneTimed);
        record.frameMs = msBetween(start, Clock::now());
        const double cpuEnd = processCpuMs();
        record.workMs = cpuEnd - cpuStart;
        record.sceneWorkMs = sceneTimed ? sceneCpuMs - cpuStart : 0.0;
        record.postWorkMs = sceneTimed ? cpuEnd - sceneCpuMs : record.workMs;
        if (index == 0 && !settings.warm) firstFrameMs = msBetween(mainStart, Clock::now());
        records.push_back(record);
        if (settings.trace)
            std::printf(
                "frame %6ld  %7.3f s  scene %d  filter %d  overlay %d  frame %7.2f  driver %7.2f  "
                "GPU %7.2f + %7.2f  CPU all %7.2f  particles %.1f screens\n",
                n, settings.start + double(n) / settings.fps, record.part, record.filter, record.gradient,
                record.frameMs, record.driverMs, record.sceneGpuMs, record.postGpuMs, record.workMs,
                record.particleScreens);
    }

    int status = 0;
    double encoderCpuMs = 0.0, captureCpuMs = 0.0;
    if (settings.capture) {
        status = capture.finish(app::FrameCapture::Ending::Complete, 0, false);
        std::remove(videoPath.c_str());
        captureCpuMs = processCpuMs() - captureCpuBegin;
        rusage childrenAfter{};
        getrusage(RUSAGE_CHILDREN, &childrenAfter);
        auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
        encoderCpuMs = ms(childrenAfter.ru_utime) + ms(childrenAfter.ru_stime) - ms(childrenBefore.ru_utime) -
                       ms(childrenBefore.ru_stime);
    }
    const double wallMs = msBetween(loopStart, Clock::now());
    if (settings.capture) aloneAfter = drawAlone();
    drain->release();
    // The engine's CPU time comes from a second pass over the same frames with the drawing left out: with
    // the rasteriser's threads busy, they take the cores from the engine's thread now and then, and its
    // clock would count that as the engine's time.
    if (!settings.capture) gfx::device->readPixels(nullptr, &firstPixels);
    const std::string leftOut = settings.leaveOut;
    timed->leaveOut("drawing");
    for (long n = 0, index = 0; n < frameCount; n += settings.every, ++index) {
        placeMusic(n);
        const float row = timer.getRow();
        syncDevice->update(row);
        const uint64_t insideBefore = timed->insideNanoseconds();
        const auto start = Clock::now();
        app::drawFrame(tracks, row, seconds);
        gfx::device->present();
        const double inside = (timed->insideNanoseconds() - insideBefore) / 1e6;
        records[size_t(index)].engineMs = msBetween(start, Clock::now()) - inside;
    }
    // The machine's limits at this size, then every frame's drawing priced at them (a third pass, the
    // drawing left out, the benchmark's own arithmetic kept out of the engine's time).
    bench::Limits limits;
    if (settings.limits) {
        platform::device::Ref<platform::device::Surface> target, depth;
        inner->getRenderTarget(0, target.put());
        inner->getDepthStencilSurface(depth.put());
        limits = bench::measureLimits(*inner, settings.width, settings.height);
        inner->setRenderTarget(0, target.get());
        inner->setDepthStencilSurface(depth.get());
    }
    // The particle quads' price a screen covered, and what their shader adds beyond the atlas read.
    const bench::ShaderWork particleWork = bench::shaderWork("particle.fx pass 0", {}, 1, 1);
    const double particleLimitPerScreen =
        settings.limits ? limits.work.particles / (4000.0 * limits.particleSide * limits.particleSide /
                                                   (double(settings.width) * double(settings.height))) +
                              particleWork.lanes / 64.0 * limits.work.spreadArithmetic
                        : 0.0;
    bench::DrawCoverage coverage;
    coverage.setLimits(limits.work, limits.gridTriangles, settings.width, settings.height);
    timed->observe(&coverage);
    coveragePass = &coverage;
    for (long n = 0, index = 0; settings.limits && n < frameCount; n += settings.every, ++index) {
        placeMusic(n);
        const float row = timer.getRow();
        syncDevice->update(row);
        coverage.reset();
        coverage.setStage(0);
        sceneTimed = false;
        app::drawFrame(tracks, row, seconds, timedScenes);
        FrameRecord& r = records[size_t(index)];
        if (settings.capture && r.part == 3)
            r.particleScreens =
                particleCoverage(tracks.flash->getValue(row), core::DisplaySettings.screenWidth,
                                 core::DisplaySettings.screenHeight);
        r.sceneLimitMs = sceneTimed ? coverage.cost(0) : 0.0;
        r.postLimitMs = coverage.cost(1) + (sceneTimed ? 0.0 : coverage.cost(0));
        if (r.part == 3) r.sceneLimitMs += r.particleScreens * particleLimitPerScreen;
    }
    coveragePass = nullptr;
    timed->observe(nullptr);
    timed->leaveOut(leftOut);
    // In capture the first frame's interval is the one before it, so it is dropped.
    if (settings.capture && !records.empty())
        records.front().frameMs = records.size() > 1 ? records[1].frameMs : 0;

    std::printf("show_bench %ux%u, %u frames/s, %.2f to %.2f s, every %ld frame(s): %zu frames%s%s\n",
                settings.width, settings.height, settings.fps, settings.start, end, settings.every,
                records.size(), settings.capture ? ", with capture" : "",
                settings.warm ? ", measured after a first pass over them" : "");
    std::printf("load average before %.2f, after %.2f (%ld cores)\n", loadBefore, loadAverage(),
                sysconf(_SC_NPROCESSORS_ONLN));
    std::printf(
        "\nstart-up, ms: process to main %.0f, device %.0f, music %.0f, filters %.0f, assets %.0f, "
        "tracks %.0f, first frame %.0f; total from process start %.0f\n",
        processMs >= 0 ? processMs : 0.0, msBetween(mainStart, deviceDone), msBetween(deviceDone, musicDone),
        msBetween(musicDone, filtersDone), msBetween(filtersDone, assetsDone),
        msBetween(assetsDone, tracksDone), firstFrameMs - msBetween(mainStart, tracksDone),
        (processMs >= 0 ? processMs : 0.0) + firstFrameMs);

    if (settings.limits) {
        std::printf("\nmachine limits (bench/limits), ms per pass at %ux%u:       GPU    CPU all threads\n",
                    settings.width, settings.height);
        for (int i = 0; i < bench::kLimitRowCount; ++i) {
            const bench::LimitRow& row = bench::kLimitRows[i];
            std::printf("  %-52s %7.2f %7.2f\n", row.name, limits.gpu.*row.field, limits.work.*row.field);
        }
        std::printf("  (particle quads of %u pixels: %.2f CPU ms a screen covered)\n", limits.particleSide,
                    particleLimitPerScreen);
    }

    std::map<int, Group> byScene;
    std::map<std::pair<int, int>, Group> byFilter;
    Group all;
    for (const FrameRecord& r : records) {
        for (Group* g : {&byScene[r.part],
                         &byFilter[{r.filter, r.gradient == 1 || r.gradient == 2 ? r.gradient : 0}], &all}) {
            g->frame.push_back(r.frameMs);
            g->engine.push_back(r.engineMs);
            g->driver.push_back(r.driverMs);
            g->work.push_back(r.workMs);
            g->capture.push_back(r.captureMs);
            g->allocations += r.allocations;
            g->fileOpens += r.fileOpens;
        }
        Group& scene = byScene[r.part];
        Group& filter = byFilter[{r.filter, r.gradient == 1 || r.gradient == 2 ? r.gradient : 0}];
        scene.gpu.push_back(r.sceneGpuMs);
        filter.gpu.push_back(r.postGpuMs);
        scene.stageWork.push_back(r.sceneWorkMs);
        scene.stageLimit.push_back(r.sceneLimitMs);
        if (r.sceneLimitMs > 0) scene.ratio.push_back(r.sceneWorkMs / r.sceneLimitMs);
        filter.stageWork.push_back(r.postWorkMs);
        filter.stageLimit.push_back(r.postLimitMs);
        if (r.postLimitMs > 0) filter.ratio.push_back(r.postWorkMs / r.postLimitMs);
        all.gpu.push_back(r.sceneGpuMs + r.postGpuMs);
        all.stageWork.push_back(r.workMs);
        all.stageLimit.push_back(r.sceneLimitMs + r.postLimitMs);
        if (r.sceneLimitMs + r.postLimitMs > 0)
            all.ratio.push_back(r.workMs / (r.sceneLimitMs + r.postLimitMs));
    }
    static const char* const sceneNames[] = {"none (cleared)", "1 wave",   "2 terrain",
                                             "3 particles",    "4 googly", "5 sphere"};
    printHeader("scene (stage: scene)", "scene", settings.capture);
    for (auto& [part, g] : byScene)
        printRow(part >= 0 && part <= 5 ? sceneNames[part] : "scene " + std::to_string(part), g,
                 settings.capture);
    printHeader("filter (stage: post)", "post", settings.capture);
    for (auto& [key, g] : byFilter)
        printRow("filter " + std::to_string(key.first) +
                     (key.second ? " + overlay " + std::to_string(key.second) : ""),
                 g, settings.capture);
    printHeader("whole show", "frame", settings.capture);
    printRow("all frames", all, settings.capture);
    uint64_t driverAllocations = 0, driverOpens = 0;
    for (const FrameRecord& r : records) {
        driverAllocations += r.driverAllocations;
        driverOpens += r.driverFileOpens;
    }
    std::printf(
        "\nframe: wall time of the frame, drawn on its own (with --capture: from one frame's start to the "
        "next)\n"
        "engine CPU: the frame's time outside the device's calls, from a pass with the drawing left out\n"
        "GPU: the span of the group's stage on the GPU's clock (llvmpipe: its threads), other programs "
        "stretch it\n"
        "scene/post/frame, limit: CPU ms of every thread for that stage, and the same drawing priced at the\n"
        "  machine's limits above (each draw as the cheapest pass of its kind over the pixels it covers);\n"
        "  ratio: their quotient, median over the frames\n"
        "allocs, opens: the engine's heap allocations and file opens in frames (outside device calls)\n");
    if (all.fileOpens > 0)
        std::printf("last file the engine opened in a frame: %s\n", bench::lastEngineOpen());
    std::printf(
        "inside device calls (the driver, shader compiles included): %llu allocations, %llu file opens%s%s\n",
        static_cast<unsigned long long>(driverAllocations), static_cast<unsigned long long>(driverOpens),
        driverOpens ? ", the last " : "", driverOpens ? bench::lastDriverOpen() : "");
    std::printf("\n%zu frames in %.1f s: %.1f frames/s, %.2f x real time at %u frames/s%s\n", records.size(),
                wallMs / 1000.0, records.size() * 1000.0 / wallMs,
                records.size() * 1000.0 / wallMs / settings.fps, settings.fps,
                settings.capture ? " (encoder finished)" : "");

    if (settings.capture) {
        const double frames = double(records.size());
        const double aloneMs = (aloneBefore.first + aloneAfter.first) / 2;
        const double aloneFps = frames * 1000.0 / aloneMs, captureFps = frames * 1000.0 / wallMs;
        std::printf(
            "drawing alone: %.1f frames/s (passes before and after: %.1f, %.1f); "
            "with capture: %.1f frames/s, %.2f x drawing alone\n",
            aloneFps, frames * 1000.0 / aloneBefore.first, frames * 1000.0 / aloneAfter.first, captureFps,
            captureFps / aloneFps);
        std::printf(
            "CPU ms a frame: drawing alone %.1f (show, every thread); with capture %.1f (show) + %.1f "
            "(encoder, every thread); wall %.1f alone, %.1f with capture\n",
            (aloneBefore.second + aloneAfter.second) / 2 / frames, captureCpuMs / frames,
            encoderCpuMs / frames, aloneMs / frames, wallMs / frames);
    }

    timers.scene->release();
    timers.post->release();
    syncDevice.reset();
    platform::audio::freeStream(stream);
    platform::audio::shutdown();
    scenes::ReleaseAssets();
    post::ReleaseFilters();
    graphics.release();
    return status == 0 ? 0 : 1;
}
