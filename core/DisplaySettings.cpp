// The render-size computation and the five-line settings log.
#include "core/DisplaySettings.h"

#include <string>

#include "platform/file/OutputFile.h"
#include "platform/text/CNumbers.h"

namespace core {

DisplaySettingsRecord DisplaySettings;

void computeRenderSize(DisplaySettingsRecord& s) {
    s.renderWidth = s.screenWidth;
    if (!s.fullScreen) {
        s.renderHeight = static_cast<uint32_t>(s.screenWidth * 0.5625);
        s.aspect = aspect4by3;
    } else {
        float t = static_cast<float>(s.aspect / 1.7777777910232544);
        s.renderHeight = static_cast<uint32_t>(static_cast<long double>(s.screenHeight) / (1.0L / t));
    }
    if (s.renderHeight > s.screenHeight) s.renderHeight = s.screenHeight;
    s.letterboxOffset = (s.screenHeight - s.renderHeight) >> 1;
}

namespace {

std::string formatLines(const DisplaySettingsRecord& s) {
    char text[256];
    platform::text::snprintfC(
        text, sizeof text, "screen = %dx%d@%d\nrender = %dx%d\noffset = %d\nratio  = %f\nms = %d\n",
        s.screenWidth, s.screenHeight, s.refreshRate, s.renderWidth, s.renderHeight, s.letterboxOffset,
        static_cast<double>(s.aspect), static_cast<int>(s.multisampleType));
    return text;
}

}  // namespace

bool writeSettingsLog(const DisplaySettingsRecord& settings, const char* path, std::FILE* out) {
    const std::string lines = formatLines(settings);
    std::fputs(lines.c_str(), out);
    // Written only as a regular file, under a temporary name first: a FIFO or device named like the log
    // can neither block start-up nor take the lines.
    platform::file::PendingFile file;
    std::string error;
    if (!file.create(path, &error) || !file.write(lines.data(), lines.size(), &error) ||
        !file.commit(&error)) {
        // The error starts with the path; the message names it once, quoted.
        const std::string prefix = std::string(path) + ": ";
        if (error.compare(0, prefix.size(), prefix) == 0) error.erase(0, prefix.size());
        std::fprintf(stderr, "cannot write the settings log \"%s\": %s\n", path, error.c_str());
        return false;
    }
    return true;
}

}  // namespace core
