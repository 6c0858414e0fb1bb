// The render-size computation and the five-line settings log.
#include "core/DisplaySettings.h"

#include <cerrno>
#include <cstring>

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

bool writeLines(const DisplaySettingsRecord& s, std::FILE* f) {
    std::fprintf(f, "screen = %dx%d@%d\n", s.screenWidth, s.screenHeight, s.refreshRate);
    std::fprintf(f, "render = %dx%d\n", s.renderWidth, s.renderHeight);
    std::fprintf(f, "offset = %d\n", s.letterboxOffset);
    std::fprintf(f, "ratio  = %f\n", static_cast<double>(s.aspect));
    return std::fprintf(f, "ms = %d\n", static_cast<int>(s.multisampleType)) > 0 && !std::ferror(f);
}

}  // namespace

bool writeSettingsLog(const DisplaySettingsRecord& settings, const char* path, std::FILE* out) {
    writeLines(settings, out);
    std::FILE* f = std::fopen(path, "w");
    if (!f) {
        std::fprintf(stderr, "cannot write the settings log \"%s\": %s\n", path, std::strerror(errno));
        return false;
    }
    bool written = writeLines(settings, f);
    if (std::fclose(f) != 0 || !written) {
        std::fprintf(stderr, "cannot write the settings log \"%s\": %s\n", path, std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace core
