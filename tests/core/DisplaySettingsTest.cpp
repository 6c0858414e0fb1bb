/*
 * Checks two routines on a DisplaySettingsRecord: computeRenderSize, which fills the render size,
 * the letterbox offset and, for windowed records, the aspect, and writeSettingsLog, which prints
 * five lines to a stream, replaces a named file with the same text and reports whether the file
 * write worked. The local helpers logOf and readAll read back what went to the stream and what
 * went to the file, so both outputs can be compared against one expected string.
 */
#include "core/DisplaySettings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

using core::DisplaySettingsRecord;

struct BandCase {
    uint32_t width, height;
    bool fullScreen;
    float aspect;
    uint32_t renderHeight, offset;
};

TEST(DisplaySettings, RenderSizeAndLetterboxOffset) {
    // The render width is always the screen width. Full-screen rows give a band of screen height ×
    // 0.75 for 4:3 and × 0.9 for 16:10, rounded down (1024 × 0.9 = 921.6 → 921), with the offset
    // at half the rows left over ((1024 − 921) / 2 = 51). Windowed rows take width × 9 / 16,
    // capped at the height (2560 → 1440, capped to 1080), so 800x600 gives 450 and (600 − 450) / 2
    // = 75.
    const BandCase cases[] = {
        {1920, 1080, true, core::aspect16by9, 1080, 0},
        {1024, 768, true, core::aspect4by3, 576, 96},
        {1280, 1024, true, core::aspect4by3, 768, 128},
        {1680, 1050, true, core::aspect16by10, 945, 52},
        {1280, 1024, true, core::aspect16by10, 921, 51},
        {1024, 768, false, core::aspect16by9, 576, 96},  // windowed: from the width, whatever the aspect
        {1280, 720, false, core::aspect4by3, 720, 0},
        {800, 600, false, core::aspect16by10, 450, 75},
        {2560, 1080, false, core::aspect16by9, 1080, 0},  // a window wider than 16:9: the band fills it
        {640, 200, false, core::aspect4by3, 200, 0},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << (c.fullScreen ? " full" : " window"));
        DisplaySettingsRecord s;
        s.screenWidth = c.width;
        s.screenHeight = c.height;
        s.fullScreen = c.fullScreen;
        s.aspect = c.aspect;
        core::computeRenderSize(s);
        EXPECT_EQ(s.renderWidth, c.width);
        EXPECT_EQ(s.renderHeight, c.renderHeight);
        EXPECT_EQ(s.letterboxOffset, c.offset);
        // A windowed record has its aspect overwritten with aspect4by3, whatever was set before.
        EXPECT_EQ(s.aspect, c.fullScreen ? c.aspect : core::aspect4by3);
    }
}

std::string readAll(const char* path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sends the log into an anonymous temporary file, rewinds it and reads it back byte by byte, so
// the test sees exactly what was printed. writeSettingsLog's result, which says whether the named
// file was written, goes out through written.
std::string logOf(const DisplaySettingsRecord& s, const char* path, bool* written) {
    std::FILE* out = std::tmpfile();
    *written = core::writeSettingsLog(s, path, out);
    std::rewind(out);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    std::fclose(out);
    return text;
}

TEST(DisplaySettings, LogWritesTheFiveLinesToOutputAndFile) {
    DisplaySettingsRecord s;
    s.screenWidth = 1024;
    s.screenHeight = 768;
    s.refreshRate = 60;
    s.aspect = core::aspect16by10;
    s.fullScreen = false;
    s.multisampleType = platform::device::Multisample4;
    core::computeRenderSize(s);

    const std::string expected =
        "screen = 1024x768@60\nrender = 1024x576\noffset = 96\nratio  = 1.333333\nms = 4\n";
    std::remove("settings_log_test.txt");
    bool written = false;
    EXPECT_EQ(logOf(s, "settings_log_test.txt", &written), expected);
    EXPECT_TRUE(written);
    EXPECT_EQ(readAll("settings_log_test.txt"), expected);

    // The file is replaced, not appended to.
    s.multisampleType = platform::device::MultisampleNone;
    logOf(s, "settings_log_test.txt", &written);
    // The last seven characters are "ms = 4\n". Swapping them for "ms = 0\n" and finding no trace
    // of the first run shows the second call replaced the file rather than appending to it.
    EXPECT_EQ(readAll("settings_log_test.txt"), expected.substr(0, expected.size() - 7) + "ms = 0\n");
    std::remove("settings_log_test.txt");
}

TEST(DisplaySettings, UnwritableLogStillPrintsAndSaysWhy) {
    DisplaySettingsRecord s;
    s.screenWidth = 800;
    s.screenHeight = 600;
    testing::internal::CaptureStderr();
    bool written = true;
    // The folder does not exist, so the file cannot be opened. The stream output must still
    // appear, the result must be false, and stderr must name the path in quotes.
    std::string printed = logOf(s, "no/such/folder/lol.txt", &written);
    std::string error = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(written);
    // The 22 characters are the 19 of "screen = 800x600@0\n" plus "ren". The @0 comes from
    // refreshRate, which is never set here.
    EXPECT_EQ(printed.substr(0, 22), "screen = 800x600@0\nren");
    EXPECT_NE(error.find("\"no/such/folder/lol.txt\""), std::string::npos) << error;
}

}  // namespace
