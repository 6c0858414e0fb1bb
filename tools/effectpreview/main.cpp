// effectpreview: draws the five scenes and the gradient overlays with the show's scene effects on a
// headless device, at chosen track values, and writes each frame and a labelled contact sheet as PNGs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/effectpreview/Lettering.h"
#include "tools/effectpreview/Scenes.h"
#include "tools/effectpreview/Studio.h"

namespace {

using namespace effectpreview;

// Printed to stdout for --help, and to stderr after the error message when the options cannot be
// parsed.
const char* const kUsage =
    "usage: effectpreview [--out DIR] [--data DIR] [--size WIDTHxHEIGHT] [--only TEXT]\n"
    "  Writes one PNG per preview into DIR (default \"effectpreview\") and DIR/sheet.png with all of them.\n"
    "  The effects are read from the data folder; so are its textures where they exist (stand-ins\n"
    "  otherwise). --only keeps the previews whose names contain TEXT.\n";

// One preview: its name is the PNG's file name, the text --only is matched against and the label
// under its tile on the sheet. The scene is drawn into the studio with the shot's Moment.
struct Shot {
    std::string name;
    std::function<void(Studio&, const Moment&)> scene;
    Moment moment;
};

// Starts from a default Moment and applies `change`, so each shot below lists only the track
// values it sets away from the defaults.
Moment at(std::function<void(Moment&)> change) {
    Moment m;
    change(m);
    return m;
}

// The order here is the order in which files are written and in which tiles fill the sheet, left
// to right and four to a row. Each name becomes a file in the output folder, so two shots with one
// name would write the same file.
std::vector<Shot> shots() {
    // The wave and overlay shots all share this one callable that forwards to waveScene.
    auto wave = [](Studio& s, const Moment& m) { waveScene(s, m); };
    return {
        {"wave", wave, Moment()},
        {"wave-fade0.3", wave, at([](Moment& m) { m.fade = 0.3f; })},
        {"wave-flash0.5", wave, at([](Moment& m) { m.flash = 0.5f; })},
        {"wave-logo0", wave, at([](Moment& m) { m.logo = 0.0f; })},
        {"wave-logo60", wave, at([](Moment& m) { m.logo = 60.0f; })},
        {"wave-portrait0", wave, at([](Moment& m) { m.portrait = 0.0f; })},
        {"terrain", terrainScene, Moment()},
        {"terrain-t5-hills45", terrainScene, at([](Moment& m) {
             m.time = 5.3f;
             m.hills = 45.0f;
         })},
        {"particles", particleScene, Moment()},
        {"particles-flash1", particleScene, at([](Moment& m) { m.flash = 1.0f; })},
        {"particles-smile0.3", particleScene, at([](Moment& m) {
             m.smile = 0.3f;
             m.time = 4.0f;
         })},
        {"googly", googlyScene, Moment()},
        {"googly-t3.4", googlyScene, at([](Moment& m) { m.time = 3.4f; })},
        {"sphere", sphereScene, Moment()},
        {"sphere-t4", sphereScene, at([](Moment& m) { m.time = 4.0f; })},
        {"overlay1", wave, at([](Moment& m) { m.gradient = 1; })},
        {"overlay1-fade0", wave, at([](Moment& m) {
             m.gradient = 1;
             m.fade = 0.0f;
         })},
        {"overlay1-fade0.5", wave, at([](Moment& m) {
             m.gradient = 1;
             m.fade = 0.5f;
         })},
        {"overlay1-flash1", wave, at([](Moment& m) {
             m.gradient = 1;
             m.flash = 1.0f;
         })},
        {"overlay1-s0", wave, at([](Moment& m) {
             m.gradient = 1;
             m.strength = 0.0f;
         })},
        {"overlay2", wave, at([](Moment& m) { m.gradient = 2; })},
        {"overlay2-fade0", wave, at([](Moment& m) {
             m.gradient = 2;
             m.fade = 0.0f;
         })},
        {"overlay2-flash1", wave, at([](Moment& m) {
             m.gradient = 2;
             m.flash = 1.0f;
         })},
        {"particles-overlay1", particleScene, at([](Moment& m) { m.gradient = 1; })},
        {"sphere-overlay1", sphereScene, at([](Moment& m) { m.gradient = 1; })},
        {"terrain-overlay2", terrainScene, at([](Moment& m) { m.gradient = 2; })},
        {"googly-overlay2-flash0.5", googlyScene, at([](Moment& m) {
             m.gradient = 2;
             m.flash = 0.5f;
         })},
    };
}

// SHOW_DATA_DIR must be defined when this file is compiled. Width and height default to 1280x720
// and are replaced only by a --size that passes the range check in parse.
struct Options {
    std::string out = "effectpreview";
    std::string data = SHOW_DATA_DIR;
    std::string only;
    uint32_t width = 1280, height = 720;
};

// Every option takes a value. The check for a value comes before the option's name is looked at,
// so an unknown option given last is reported as needing a value. --help exits at once with status
// 0.
bool parse(int argc, char** argv, Options* o, std::string* error) {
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
        // The next argument is taken as the value whatever it looks like, so "--out --size" sets
        // the folder to "--size".
        std::string value = argv[++i];
        if (arg == "--out") {
            o->out = value;
        } else if (arg == "--data") {
            o->data = value;
        } else if (arg == "--only") {
            o->only = value;
        } else if (arg == "--size") {
            unsigned w = 0, h = 0;
            char tail = 0;
            // sscanf returns 2 only when nothing follows the height. "1280x720" gives 2,
            // "1280x720p" fills `tail` and gives 3, and "1280" gives 1, so the last two are
            // rejected.
            if (std::sscanf(value.c_str(), "%ux%u%c", &w, &h, &tail) != 2 || w < 64 || h < 36 || w > 4096 ||
                h > 4096) {
                *error = "'" + value + "' is not a size like 1280x720 (64x36 to 4096x4096)";
                return false;
            }
            o->width = w;
            o->height = h;
        } else {
            *error = "unknown option '" + arg + "'";
            return false;
        }
    }
    return true;
}

// Tiles the previews at a quarter of their size, four to a row, each with its name under it.
bool writeSheet(const std::vector<std::pair<std::string, platform::image::Image>>& frames,
                const std::string& path) {
    // When no shot is kept (for example --only matched nothing), no sheet file is written and the
    // call still counts as success.
    if (frames.empty()) return true;
    // Tile size comes from the first frame: 1280x720 gives 320x180 tiles, each with a 22-pixel
    // label strip. The sampling loops read every frame as if it were at least the first frame's
    // size.
    const uint32_t tileW = frames[0].second.width / 4, tileH = frames[0].second.height / 4, label = 22;
    // Rows are rounded up. All 27 shots give (27 + 3) / 4 = 7 rows, so a 1280x720 run makes a
    // 1280x1414 sheet.
    const uint32_t columns = 4, rows = uint32_t((frames.size() + columns - 1) / columns);
    const uint32_t width = columns * tileW, height = rows * (tileH + label);
    std::vector<uint8_t> sheet(size_t(width) * height * 4, 0);
    // Only alpha is set to 255, so the empty tiles in a short last row stay opaque black.
    for (size_t i = 0; i < sheet.size(); i += 4) sheet[i + 3] = 255;
    for (size_t f = 0; f < frames.size(); ++f) {
        const auto& image = frames[f].second;
        const uint32_t ox = uint32_t(f % columns) * tileW, oy = uint32_t(f / columns) * (tileH + label);
        for (uint32_t y = 0; y < tileH; ++y) {
            for (uint32_t x = 0; x < tileW; ++x) {
                for (int c = 0; c < 3; ++c) {
                    uint32_t sum = 0;
                    // Each tile pixel is the mean of a 4x4 block of the source (sum / 16). The
                    // largest sum, 16 x 255, fits easily in 32 bits. Only the colour channels are
                    // averaged; the sheet's alpha stays 255.
                    for (uint32_t dy = 0; dy < 4; ++dy)
                        for (uint32_t dx = 0; dx < 4; ++dx)
                            sum += image.rgba[(size_t(y * 4 + dy) * image.width + x * 4 + dx) * 4 + c];
                    sheet[(size_t(oy + y) * width + ox + x) * 4 + c] = uint8_t(sum / 16);
                }
            }
        }
        // The name's mask fills the label strip under the tile. Each value is scaled by 230 and
        // written to all three channels, so the text is grey on black.
        std::vector<float> text = textMask(frames[f].first, tileW, label, 16.0f);
        for (uint32_t y = 0; y < label; ++y)
            for (uint32_t x = 0; x < tileW; ++x)
                for (int c = 0; c < 3; ++c)
                    sheet[(size_t(oy + tileH + y) * width + ox + x) * 4 + c] =
                        uint8_t(text[y * tileW + x] * 230.0f);
    }
    // The sheet is written from the local buffer, with no device involved.
    return platform::device::succeeded(platform::image::writePng(path.c_str(), width, height, sheet.data()));
}

// Steps run in order: make the folder, open the device at the chosen size, load the studio, then
// draw, present, read back and write each kept shot, and finally write the sheet. The first
// failure returns 1. PNGs already written stay on disk, and no sheet is made.
int run(const Options& options) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(options.out, ec);
    if (ec) {
        std::fprintf(stderr, "effectpreview: cannot make the folder %s: %s\n", options.out.c_str(),
                     ec.message().c_str());
        return 1;
    }
    Gpu gpu;
    std::string error;
    if (!gpu.open(options.width, options.height, &error)) {
        std::fprintf(stderr, "effectpreview: %s\n", error.c_str());
        return 1;
    }
    Studio studio(gpu);
    if (!studio.load(options.data, &error)) {
        std::fprintf(stderr, "effectpreview: %s\n", error.c_str());
        return 1;
    }
    // Reports each texture whose flag says it was not read from a file in the data folder.
    for (const auto& [name, fromFile] : studio.texturesFromFiles)
        if (!fromFile) std::printf("texture \"%s\": stand-in\n", name.c_str());

    std::vector<std::pair<std::string, platform::image::Image>> frames;
    for (const Shot& shot : shots()) {
        // The match is a case-sensitive substring test: --only fade keeps wave-fade0.3,
        // overlay1-fade0, overlay1-fade0.5 and overlay2-fade0.
        if (shot.name.find(options.only) == std::string::npos) continue;
        shot.scene(studio, shot.moment);
        // present is given the same Moment the scene was drawn with. The read-back below then sees
        // its result.
        studio.present(shot.moment);
        platform::device::Pixels pixels;
        const std::string path = (fs::path(options.out) / (shot.name + ".png")).string();
        // The || stops at a failed read-back, so no PNG write is attempted for that shot.
        if (platform::device::failed(gpu.device().readPixels(nullptr, &pixels)) ||
            platform::device::failed(
                platform::image::writePng(path.c_str(), pixels.width, pixels.height, pixels.rgba.data()))) {
            std::fprintf(stderr, "effectpreview: could not write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
        // The pixels are moved into the list only after the PNG is written. `pixels` is not used
        // again.
        frames.push_back({shot.name, {pixels.width, pixels.height, std::move(pixels.rgba)}});
    }
    const std::string sheet = (fs::path(options.out) / "sheet.png").string();
    if (!writeSheet(frames, sheet)) {
        std::fprintf(stderr, "effectpreview: could not write %s\n", sheet.c_str());
        return 1;
    }
    std::printf("%s\n", sheet.c_str());
    return 0;
}

}  // namespace

// Exit status is 2 for bad options, 1 for any failure inside run and 0 when every file was
// written.
int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parse(argc, argv, &options, &error)) {
        std::fprintf(stderr, "effectpreview: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    return run(options);
}
