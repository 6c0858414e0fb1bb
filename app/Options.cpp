// Command-line parsing for the run modes.
#include "app/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/CapturePath.h"
#include "platform/text/CNumbers.h"

namespace app {
namespace {

// A decimal number within lo..hi inclusive; out is written only on success.
bool parseUnsigned(const std::string& text, uint32_t lo, uint32_t hi, uint32_t* out) {
    // Signs are refused here because strtoul would accept a leading minus and wrap it to a large
    // value.
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    char* end = nullptr;
    // errno is cleared so that an out-of-range number, which strtoul reports as ERANGE, is told
    // apart from a valid one.
    errno = 0;
    unsigned long value = std::strtoul(text.c_str(), &end, 10);
    // Trailing text fails the *end test, so "60hz" is refused.
    if (errno != 0 || *end != '\0' || value < lo || value > hi) return false;
    *out = static_cast<uint32_t>(value);
    return true;
}

bool parseSeconds(const std::string& text, double* out) {
    char* end = nullptr;
    double value = platform::text::strtodC(text.c_str(), &end);
    // The empty test is needed because an empty string leaves end on its terminator; infinities,
    // NaN and negative values are refused too.
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value < 0.0) return false;
    *out = value;
    return true;
}

// "1280x720" or "1280x720@60".
bool parseMode(const std::string& text, RunOptions* out) {
    // Traced for "1920x1080@60": x is 4, at is 9, w is "1920", h the 4 characters from 5, "1080",
    // and the refresh text "60".
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    size_t at = text.find('@', x);
    std::string w = text.substr(0, x);
    std::string h = text.substr(x + 1, at == std::string::npos ? std::string::npos : at - x - 1);
    // Without "@" the refresh rate already in out is kept.
    uint32_t refresh = out->refreshRate;
    if (at != std::string::npos && !parseUnsigned(text.substr(at + 1), 1, 1000, &refresh)) return false;
    uint32_t width = 0, height = 0;
    if (!parseUnsigned(w, 16, 16384, &width) || !parseUnsigned(h, 16, 16384, &height)) return false;
    // out changes only after all three parts have parsed, so a bad height leaves the earlier mode
    // whole.
    out->width = width;
    out->height = height;
    out->refreshRate = refresh;
    return true;
}

// Only these exact texts are accepted; 16:10 is stored as 1.6f.
bool parseAspect(const std::string& text, float* out) {
    // The three monitor shapes of the setup dialog, as the float values it stores.
    if (text == "4:3")
        *out = 4.0f / 3.0f;
    else if (text == "16:10")
        *out = 1.6f;
    else if (text == "16:9")
        *out = 16.0f / 9.0f;
    else
        return false;
    return true;
}

}  // namespace

std::string usageText() {
    return "usage: show [options]\n"
           "With no options the setup dialog opens, then the show plays.\n"
           "\n"
           "  --mode WxH[@HZ]     display mode, e.g. 1280x720 or 1920x1080@60 (skips the dialog)\n"
           "  --windowed          play in a window (skips the dialog; the default without the dialog)\n"
           "  --fullscreen        play full screen in the mode (skips the dialog)\n"
           "  --multisample N     multisampling of the render targets: 0, 2, 4, ..., 16 (skips the dialog)\n"
           "  --aspect A          monitor shape for full screen: 4:3, 16:10 or 16:9 (skips the dialog)\n"
           "  --headless          render off-screen, without a window or a display (skips the dialog)\n"
           "  --data DIR          the folder with the show's data (default: the current folder)\n"
           "  --start SECONDS     start the show this far into the music\n"
           "  --end SECONDS       stop the show at this point of the music\n"
           "  --capture OUT       render headless at a fixed frame rate into a video file (OUT.mp4, .mkv, "
           ".mov)\n"
           "                      with the music, or into numbered PNG frames when OUT is a folder\n"
           "                      (a video needs an even width and height; a relative OUT is taken from\n"
           "                      the folder the command runs in, not from --data)\n"
           "  --fps N             frame rate of --capture (default 60)\n"
           "  --live              author's mode: the sheet, effects and textures reload when saved; Space\n"
           "                      pauses, Left/Right seek a bar, Page Up/Down a section, Home the start\n"
           "  --sheet FILE        the show sheet --live compiles (default: show.sheet in the data folder)\n"
           "  --keep-partial      a capture cut off by Ctrl-C or SIGTERM, or by a failed write, keeps the "
           "frames\n"
           "                      written so far (without it nothing is left under OUT); exit status 130 "
           "for\n"
           "                      SIGINT and 143 for SIGTERM either way\n"
           "  --help              this text\n";
}

bool parseOptions(const std::vector<std::string>& args, RunOptions* out, std::string* error) {
    // Options are built in a local copy and written to out only when every check passes, so a
    // failure leaves out as it was.
    RunOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the value and advances i past it so the loop skips it; a
        // value-taking option given last fails with the message.
        auto value = [&](std::string* text) {
            if (i + 1 >= args.size()) {
                *error = "option " + arg + " needs a value";
                return false;
            }
            *text = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--windowed" || arg == "--fullscreen") {
            // A later option overrides an earlier one: "--fullscreen --windowed" plays in a
            // window.
            options.fullScreen = arg == "--fullscreen";
            options.skipDialog = true;
        } else if (arg == "--headless") {
            options.headless = true;
            options.skipDialog = true;
        } else if (arg == "--mode") {
            if (!value(&text)) return false;
            if (!parseMode(text, &options)) {
                *error = "bad --mode '" + text + "': expected WIDTHxHEIGHT or WIDTHxHEIGHT@HZ, e.g. 1280x720";
                return false;
            }
            options.skipDialog = true;
        } else if (arg == "--multisample") {
            if (!value(&text)) return false;
            uint32_t samples = 0;
            // With the 0..16 range and the even test the accepted counts are 0, 2, 4, up to 16.
            if (!parseUnsigned(text, 0, 16, &samples) || samples == 1 || samples % 2 != 0) {
                *error = "bad --multisample '" + text + "': expected 0, 2, 4, 6, 8, 10, 12, 14 or 16";
                return false;
            }
            options.multisample = samples;
            options.skipDialog = true;
        } else if (arg == "--aspect") {
            if (!value(&text)) return false;
            if (!parseAspect(text, &options.aspect)) {
                *error = "bad --aspect '" + text + "': expected 4:3, 16:10 or 16:9";
                return false;
            }
            options.skipDialog = true;
        } else if (arg == "--data") {
            if (!value(&options.dataDir)) return false;
        } else if (arg == "--start" || arg == "--end") {
            if (!value(&text)) return false;
            double seconds = 0.0;
            if (!parseSeconds(text, &seconds)) {
                *error = "bad " + arg + " '" + text + "': expected seconds, a number of at least 0";
                return false;
            }
            (arg == "--start" ? options.startSeconds : options.endSeconds) = seconds;
        } else if (arg == "--capture") {
            if (!value(&options.capturePath)) return false;
            std::string problem = captureNameProblem(options.capturePath);
            if (!problem.empty()) {
                *error = "bad --capture '" + options.capturePath + "': " + problem;
                return false;
            }
            // A capture always renders headless and skips the dialog, whatever options came
            // before.
            options.headless = true;
            options.skipDialog = true;
        } else if (arg == "--fps") {
            if (!value(&text)) return false;
            if (!parseUnsigned(text, 1, 240, &options.framesPerSecond)) {
                *error = "bad --fps '" + text + "': expected a whole number from 1 to 240";
                return false;
            }
        } else if (arg == "--live") {
            options.live = true;
        } else if (arg == "--sheet") {
            if (!value(&text)) return false;
            if (text.empty()) {
                *error = "bad --sheet '': expected a show sheet file";
                return false;
            }
            // Taken from the folder the program starts in, before --data moves it.
            std::error_code failed;
            // If absolute fails, the text is kept as given, relative to the data folder once it is
            // entered.
            std::filesystem::path sheet = std::filesystem::absolute(text, failed);
            options.sheetPath = failed ? text : sheet.lexically_normal().string();
        } else if (arg == "--keep-partial") {
            options.keepPartial = true;
        } else {
            *error = "unknown option '" + arg + "' (see --help)";
            return false;
        }
    }
    // These checks run after the loop, so they hold in whatever order the options were given.
    if (!options.sheetPath.empty() && !options.live) {
        *error = "--sheet works only with --live";
        return false;
    }
    // A negative endSeconds, the default, means no end and skips the test; "--start 10 --end 10"
    // is refused.
    if (options.endSeconds >= 0.0 && options.endSeconds <= options.startSeconds) {
        *error = "--end must lie after --start";
        return false;
    }
    // The video encoder's colour format halves the picture in both directions; PNG frames take any size.
    if (!options.capturePath.empty() && !isFrameFolder(options.capturePath) &&
        (options.width % 2 != 0 || options.height % 2 != 0)) {
        *error =
            "--mode " + std::to_string(options.width) + "x" + std::to_string(options.height) +
            " cannot be captured to a video: it needs an even width and height (PNG frames take any size)";
        // The test uses the final mode, so "--capture out.mp4 --mode 1279x720" is refused even
        // with --mode last; a PNG frame folder passes.
        return false;
    }
    *out = options;
    return true;
}

}  // namespace app
