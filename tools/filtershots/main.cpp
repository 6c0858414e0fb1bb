// filtershots: shows one picture through each filter value 0 to 6 on a headless device and writes what
// the screen holds after each as a PNG.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/DisplaySettings.h"
#include "gfx/DeviceGlobals.h"
#include "gfx/GraphicsDevice.h"
#include "platform/device/gl/GlAdapter.h"
#include "platform/text/CNumbers.h"
#include "post/FilterGlobals.h"
#include "post/FilterPasses.h"
#include "post/FilterSetup.h"
#include "post/RenderStates.h"
#include "tools/filtershots/TestPicture.h"

namespace {

using namespace platform::device;

// Printed to stdout for --help, and to stderr after a parse error. The band in the text is the
// 16:9 render area set in run.
const char* const kUsage =
    "usage: filtershots [--out DIR] [--picture FILE] [--screen WIDTHxHEIGHT] [--fp X] [--fp2 Y] [--data "
    "DIR]\n"
    "  Writes DIR/filter0.png to DIR/filter6.png (DIR defaults to \"filtershots\") and DIR/picture.png.\n"
    "  The picture defaults to a test picture of the band's size; the screen to 1024x768, whose 16:9 band\n"
    "  leaves a bar above and below. --fp and --fp2 replace each filter's own strengths.\n";

// Strengths ("0_fp", "0_fp2") that show each filter clearly.
const float kStrengths[7][2] = {{0, 0}, {2.5f, 0}, {1.5f, 0}, {1.0f, 0}, {1.0f, 0}, {1.5f, 1.0f}, {2.0f, 0}};

// `picture` empty means a test picture is made at the band's size. The data folder defaults to the
// SHOW_DATA_DIR macro.
struct Options {
    std::string out = "filtershots";
    std::string picture;
    std::string data = SHOW_DATA_DIR;
    uint32_t screenWidth = 1024;
    uint32_t screenHeight = 768;
    float fp = -1.0f, fp2 = -1.0f;  // negative: the filter's own
};

// Accepts the text only when strtofC consumed all of it. "1.5" passes, while "1.5x" and "" fail,
// because `end` stops short of the terminator or stays at `text`.
bool parseNumber(const char* text, float* out) {
    char* end = nullptr;
    *out = platform::text::strtofC(text, &end);
    return end != text && *end == '\0';
}

// Parses the same way as the other tools: each option takes the next argument as its value, the
// value check comes before the name check, and --help exits with status 0.
bool parseOptions(int argc, char** argv, Options* o, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        if (i + 1 >= argc) {
            *error = "'" + arg + "' needs a value";
            return false;
        }
        const char* value = argv[++i];
        if (arg == "--out") {
            o->out = value;
        } else if (arg == "--picture") {
            o->picture = value;
        } else if (arg == "--data") {
            o->data = value;
        } else if (arg == "--screen") {
            unsigned w = 0, h = 0;
            char tail = 0;
            // "%ux%u%c" returns 2 only when nothing trails the height. Both sides must be between
            // 16 and 8192.
            if (std::sscanf(value, "%ux%u%c", &w, &h, &tail) != 2 || w < 16 || h < 16 || w > 8192 ||
                h > 8192) {
                *error =
                    std::string("'") + value + "' is not a screen size like 1024x768 (16 to 8192 a side)";
                return false;
            }
            o->screenWidth = w;
            o->screenHeight = h;
        } else if (arg == "--fp" || arg == "--fp2") {
            float v = 0;
            // Negative values are rejected because a negative stored value means "use the table".
            // --fp 0 therefore really sets a zero strength.
            if (!parseNumber(value, &v) || v < 0.0f) {
                *error = std::string("'") + value + "' is not a strength (a number, 0 or more) for " + arg;
                return false;
            }
            (arg == "--fp" ? o->fp : o->fp2) = v;
        } else {
            *error = "unknown option '" + arg + "'";
            return false;
        }
    }
    return true;
}

// The picture as a texture: A8R8G8B8 bytes are B, G, R, A.
Texture* makeTexture(const platform::image::Image& image) {
    // Swaps red and blue in each pixel: RGBA bytes 10,20,30,255 become 30,20,10,255. The `i + 3 <
    // size` bound skips any incomplete last pixel.
    std::vector<uint8_t> bgra(image.rgba.size());
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        bgra[i] = image.rgba[i + 2];
        bgra[i + 1] = image.rgba[i + 1];
        bgra[i + 2] = image.rgba[i];
        bgra[i + 3] = image.rgba[i + 3];
    }
    Texture* texture = nullptr;
    // Needs gfx::device, which exists only after createWindowAndDevice in run. On failure it
    // returns nullptr, which run checks.
    if (failed(gfx::device->createTexture(image.width, image.height, 1, 0, FormatA8R8G8B8, PoolManaged,
                                          &texture)))
        return nullptr;
    // The row pitch is four bytes per pixel with no padding, matching the bgra buffer.
    gfx::device->updateTexture(texture, bgra.data(), image.width * 4);
    return texture;
}

int run(const Options& options) {
    namespace fs = std::filesystem;
    // Made absolute because the chdir into the data folder later would change what a relative path
    // points to. The --picture path is made absolute for the same reason.
    const fs::path out = fs::absolute(options.out);
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "filtershots: cannot make the folder %s: %s\n", out.c_str(),
                     ec.message().c_str());
        return 1;
    }

    // The global display settings are filled in before the device and filters are created further
    // down.
    core::DisplaySettingsRecord& s = core::DisplaySettings;
    s.screenWidth = options.screenWidth;
    s.screenHeight = options.screenHeight;
    s.fullScreen = true;
    s.aspect = float(options.screenWidth) / float(options.screenHeight);
    s.multisampleType = Multisample4;
    s.renderWidth = options.screenWidth;
    // The render band is the screen width at 16:9, capped by the screen height. 1024x768 gives
    // 1024x576 with a letterbox offset of (768 - 576) / 2 = 96. 1280x720 gives 720 and an offset
    // of 0. A wider screen such as 2000x800 is capped at 800.
    s.renderHeight = std::min(options.screenHeight, options.screenWidth * 9 / 16);
    // renderHeight never exceeds screenHeight, so this unsigned subtraction cannot wrap.
    s.letterboxOffset = (s.screenHeight - s.renderHeight) / 2;

    platform::image::Image picture;
    if (!options.picture.empty()) {
        std::string error;
        if (failed(platform::image::loadImage(fs::absolute(options.picture).c_str(), &picture, &error))) {
            std::fprintf(stderr, "filtershots: %s\n", error.c_str());
            return 1;
        }
    } else {
        // The generated picture matches the band, so it fills the render area pixel for pixel.
        picture = filtershots::makeTestPicture(s.renderWidth, s.renderHeight);
    }
    std::string written;
    // picture.png records the input before any device work, whether it was loaded or generated.
    if (failed(platform::image::writePng((out / "picture.png").c_str(), picture.width, picture.height,
                                         picture.rgba.data(), 0, &written))) {
        std::fprintf(stderr, "filtershots: %s\n", written.c_str());
        return 1;
    }

    // errno is read right after the failed chdir, before other calls can change it.
    if (chdir(options.data.c_str()) != 0) {
        std::fprintf(stderr, "filtershots: cannot enter the data folder %s: %s\n", options.data.c_str(),
                     std::strerror(errno));
        return 1;
    }
    // The device is built through this factory, which asks for a headless GL adapter.
    gfx::GraphicsDevice graphics(
        [](std::string* error) { return makeGlAdapter(GlSurfaceKind::Headless, error); });
    if (!graphics.createWindowAndDevice()) {
        std::fprintf(stderr, "filtershots: no headless GL device\n");
        return 1;
    }
    // Filters are set up only after the device exists. Every return after this point releases
    // them.
    post::InitFilters();
    // Ref owns the texture. It is reset before ReleaseFilters at the end.
    Ref<Texture> texture(makeTexture(picture));
    if (!texture) {
        std::fprintf(stderr, "filtershots: the picture could not be made into a texture\n");
        post::ReleaseFilters();
        return 1;
    }

    int status = 0;
    // For each filter value, the picture is drawn into SceneTarget, RunFilter puts its result on
    // screen, and the screen is read back.
    for (int filter = 0; filter <= 6; ++filter) {
        post::SceneTarget.begin();
        post::SetBlendMode(false, 1, 5, 6);
        post::SetCullAndDepth(1, false);
        post::DefaultFilterPass(false, texture.get());
        post::SceneTarget.end();
        // A negative option means this filter's table entry is used. With no options, filter 5
        // runs at 1.5 and 1.0. With --fp 3, it runs at 3 and 1.0.
        float fp = options.fp >= 0.0f ? options.fp : kStrengths[filter][0];
        float fp2 = options.fp2 >= 0.0f ? options.fp2 : kStrengths[filter][1];
        post::RunFilter(filter, fp, fp2);

        Pixels screen;
        const std::string path = (out / ("filter" + std::to_string(filter) + ".png")).string();
        // A failed read-back or write marks the run as failed but moves on to the next filter, so
        // the other PNGs are still written.
        if (failed(gfx::device->readPixels(nullptr, &screen))) {
            std::fprintf(stderr, "filtershots: could not read back filter %d; %s not written\n", filter,
                         path.c_str());
            status = 1;
            continue;
        }
        std::string error;
        if (failed(platform::image::writePng(path.c_str(), screen.width, screen.height, screen.rgba.data(), 0,
                                             &error))) {
            std::fprintf(stderr, "filtershots: %s\n", error.c_str());
            status = 1;
            continue;
        }
        // Each written file is reported together with the strengths it was made with.
        platform::text::fprintfC(stdout, "filter %d (0_fp %g, 0_fp2 %g): %s\n", filter, fp, fp2,
                                 path.c_str());
    }
    // The texture is released before the filters.
    texture.reset();
    post::ReleaseFilters();
    return status;
}

}  // namespace

// Exit status is 2 for bad options. Otherwise it is run's result: 1 if any step or any filter
// failed.
int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "filtershots: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    return run(options);
}
