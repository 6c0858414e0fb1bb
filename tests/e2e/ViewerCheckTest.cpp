// A viewer's check of the whole show: rendered headless at a small size, two frames a second, from the
// real data. While the picture is faded in (above 0.1) no frame may be one flat colour (a scene that
// drew nothing), and the picture may not stand still for more than 8 seconds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/image/Image.h"
#include "sync/TrackFile.h"
#include "tests/e2e/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFramesPerSecond = 2;
constexpr double kRowsPerSecond = 12.75;
constexpr double kLongestStill = 8.0;

// The largest difference of any channel from the first pixel: 0 for a flat picture.
int spread(const platform::image::Image& image) {
    int most = 0;
    for (size_t i = 0; i < image.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            most = std::max(most, std::abs(int(image.rgba[i + c]) - int(image.rgba[c])));
    return most;
}

// The mean absolute difference of two pictures of one size, per channel, 0 to 255.
double difference(const platform::image::Image& a, const platform::image::Image& b) {
    double sum = 0.0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c) sum += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
    return sum / double(a.rgba.size() / 4 * 3);
}

std::string stretch(double from, double to) {
    char text[48];
    std::snprintf(text, sizeof text, "%.1f s to %.1f s", from, to);
    return text;
}

TEST(ViewerCheck, EverySecondOfTheShowShowsSomethingThatMoves) {
    const fs::path data = SHOW_DATA_DIR;
    if (!fs::exists(data / "brumvale/orvel-tuv-kx2008.mp3") || !fs::exists(data / "synced_0_fade.track"))
        GTEST_SKIP() << "the show's music and tracks are made by the release build";
    show::sync::Track fade;
    ASSERT_EQ(show::sync::readTrackFile(fade, (data / "synced_0_fade.track").string()).status,
              show::sync::TrackFileStatus::Complete);

    std::random_device random;
    const fs::path frames = fs::temp_directory_path() / ("show_viewer_" + std::to_string(random()));
    e2e::ProgramResult run =
        e2e::runProgram({SHOW_PROGRAM, "--data", data.string(), "--mode", "320x180", "--capture",
                         frames.string() + "/", "--fps", std::to_string(kFramesPerSecond)},
                        {}, std::chrono::seconds(900));
    ASSERT_EQ(run.status, 0) << run.err;

    std::vector<std::string> flat, still;
    platform::image::Image previous;
    double lastChange = 0.0;
    int count = 0;
    for (;; ++count) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", count);
        platform::image::Image image;
        if (platform::image::loadImage((frames / name).c_str(), &image) != 0) break;
        const double seconds = double(count) / kFramesPerSecond;
        const float row = float(seconds * kRowsPerSecond);
        char when[32];
        std::snprintf(when, sizeof when, "%.1f s", seconds);
        if (fade.getValue(row) > 0.1f && spread(image) <= 2) flat.push_back(when);
        if (count > 0 && difference(image, previous) > 0.5) {
            if (seconds - lastChange > kLongestStill) still.push_back(stretch(lastChange, seconds));
            lastChange = seconds;
        }
        previous = std::move(image);
    }
    const double end = double(count - 1) / kFramesPerSecond;
    if (end - lastChange > kLongestStill) still.push_back(stretch(lastChange, end));
    std::error_code ignored;
    fs::remove_all(frames, ignored);

    EXPECT_GT(count, 300) << "the show lasts about three minutes";
    EXPECT_TRUE(flat.empty()) << "flat frames at: " << testing::PrintToString(flat);
    EXPECT_TRUE(still.empty()) << "more than 8 s without change: " << testing::PrintToString(still);
}

}  // namespace
