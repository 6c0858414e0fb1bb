// The show program run headless as a user runs it: captured frames, the settings log, the output
// lines and exit statuses of a good run, a run without music and bad options, and a captured video.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/image/Image.h"
#include "tests/e2e/ChildProcess.h"
#include "tests/e2e/DataFolder.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::vector<std::string> showArgs(std::vector<std::string> args) {
    args.insert(args.begin(), SHOW_PROGRAM);
    return args;
}

// How many pixels of a band of rows are not of `rgb` (alpha is not looked at), and the first of them.
struct RegionCheck {
    long wrong = 0;
    std::string first;
};
RegionCheck checkRows(const platform::image::Image& image, uint32_t top, uint32_t bottom, uint32_t left,
                      uint32_t right, uint32_t rgb) {
    RegionCheck check;
    for (uint32_t y = top; y < bottom; ++y) {
        for (uint32_t x = left; x < right; ++x) {
            const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            uint32_t got = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            if (got == rgb) continue;
            if (check.wrong++ == 0) {
                char text[64];
                std::snprintf(text, sizeof text, "(%u, %u) is %06X", x, y, got);
                check.first = text;
            }
        }
    }
    return check;
}

constexpr uint32_t green = 0x00FF00, black = 0x000000;

// No track files: every track is 0, so each frame is the cleared scene (green) through the default filter,
// with black bars above and below the 16:9 band of a 4:3 screen.
TEST(ShowE2e, HeadlessCaptureShowsTheGreenBandBetweenBlackBars) {
    e2e::DataFolder data;
    ASSERT_TRUE(data.addMusic(1.0));
    const std::string frames = data.path("frames");
    e2e::ProgramResult run =
        e2e::runProgram(showArgs({"--data", data.path(), "--capture", frames, "--end", "0.2", "--fps", "10",
                                  "--mode", "1280x1024", "--fullscreen", "--aspect", "4:3"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("loading complete\n"));
    EXPECT_EQ(e2e::readFile(data.path("lol.txt")),
              "screen = 1280x1024@60\nrender = 1280x768\noffset = 128\nratio  = 1.333333\nms = 0\n");
    // Frames at 0.0 and 0.1 seconds: the range up to 0.2 at 10 frames a second.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(frames))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_THAT(names, ::testing::ElementsAre("frame_000000.png", "frame_000001.png"));

    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        platform::image::Image image;
        std::string error;
        ASSERT_EQ(platform::image::loadImage((frames + "/" + name).c_str(), &image, &error), 0) << error;
        ASSERT_EQ(image.width, 1280u);
        ASSERT_EQ(image.height, 1024u);
        struct Region {
            const char* name;
            uint32_t top, bottom, left, right, rgb;
        };
        // The band's last column and its two lowest rows (the edge strip) are left out.
        for (Region r :
             {Region{"upper bar", 0, 128, 0, 1280, black}, Region{"band", 128, 894, 0, 1279, green},
              Region{"lower bar", 896, 1024, 0, 1280, black}}) {
            RegionCheck check = checkRows(image, r.top, r.bottom, r.left, r.right, r.rgb);
            EXPECT_EQ(check.wrong, 0) << r.name << ": first wrong pixel " << check.first;
        }
    }
}

TEST(ShowE2e, MissingMusicIsReportedAndEndsWithZero) {
    e2e::DataFolder data;
    e2e::ProgramResult run = e2e::runProgram(showArgs({"--data", data.path(), "--headless", "--end", "1"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("fucked stream: error\n"));
    EXPECT_THAT(run.out, Not(HasSubstr("loading complete")));
}

TEST(ShowE2e, BadOptionsExitWithStatus2AndSayWhy) {
    e2e::DataFolder data;
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--fps", "0"}, "--fps '0'"},
        {{"--mode", "1280x"}, "--mode '1280x'"},
        {{"--aspect", "5:4"}, "--aspect '5:4'"},
        {{"--multisample", "3"}, "--multisample '3'"},
        {{"--end", "-1"}, "--end '-1'"},
        {{"--capture"}, "--capture needs a value"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--data", data.path("nowhere")}, "cannot use the data folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        e2e::ProgramResult run = e2e::runProgram(showArgs(c.args));
        EXPECT_EQ(run.status, 2);
        EXPECT_THAT(run.err, ::testing::StartsWith("show: "));
        EXPECT_THAT(run.err, HasSubstr(c.message));
        EXPECT_EQ(run.out, "");
    }
}

// Half a second at 10 frames a second is five frames, with the music beside them.
TEST(ShowE2e, CaptureToVideoHasTheFramesOfTheRange) {
    if (!e2e::onPath("ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
    e2e::DataFolder data;
    ASSERT_TRUE(data.addMusic(1.0));
    const std::string video = data.path("show.mp4");
    e2e::ProgramResult run = e2e::runProgram(showArgs(
        {"--data", data.path(), "--capture", video, "--end", "0.5", "--fps", "10", "--mode", "320x240"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("capture written to " + video));

    e2e::ProgramResult probe =
        e2e::runProgram({"/bin/sh", "-c",
                         "ffprobe -v error -count_frames -show_entries "
                         "stream=codec_type,nb_read_frames,width,height -of csv=p=0 '" +
                             video + "'"});
    ASSERT_EQ(probe.status, 0) << probe.err;
    EXPECT_THAT(probe.out, HasSubstr("video,320,240,5\n"));
    EXPECT_THAT(probe.out, HasSubstr("audio"));
}

}  // namespace
