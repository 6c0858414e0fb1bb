// Capture with the read-back of each frame overlapping the drawing of the next gives the same frames,
// in the same order, as capture that reads each frame back at once: in a folder of pictures, byte for
// byte, and in a video, frame for frame once decoded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Capture.h"
#include "core/DisplaySettings.h"
#include "gfx/DeviceGlobals.h"
#include "gfx/GraphicsDevice.h"
#include "platform/device/gl/GlAdapter.h"

namespace {

namespace fs = std::filesystem;
using platform::device::ClearTarget;

constexpr uint32_t Width = 64;
constexpr uint32_t Height = 36;
constexpr long Frames = 7;

// Frame n's colour: every frame differs from its neighbours in every channel.
uint32_t colourOf(long n) {
    return 0xFF000000u | uint32_t((40 + 30 * n) << 16) | uint32_t((230 - 25 * n) << 8) |
           uint32_t(20 + 33 * n);
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The video's frames as packed RGB, decoded by ffmpeg.
std::string decodedFrames(const fs::path& video) {
    std::string command =
        "ffmpeg -v error -i '" + video.string() + "' -f rawvideo -pix_fmt rgb24 - 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
        pclose(pipe);
    }
    return out;
}

class CaptureOverlapTest : public testing::Test {
  protected:
    void SetUp() override {
        core::DisplaySettings = core::DisplaySettingsRecord{};
        core::DisplaySettings.screenWidth = Width;
        core::DisplaySettings.screenHeight = Height;
        core::DisplaySettings.aspect = core::aspect16by9;
        core::computeRenderSize(core::DisplaySettings);
        ASSERT_TRUE(graphics_.createWindowAndDevice()) << "no headless GL device";
        // A folder of this process's own: ctest runs the tests of this file side by side.
        folder_ = fs::path(testing::TempDir()) / ("capture_overlap_" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        graphics_.release();
        fs::remove_all(folder_);
    }

    // Draws and captures the frames into `target` as the frame loop does: present, then capture.
    void capture(const fs::path& target, bool overlap) {
        app::CaptureSettings settings;
        settings.path = target.string();
        settings.width = Width;
        settings.height = Height;
        settings.framesPerSecond = 30;
        settings.endSeconds = double(Frames) / 30.0;
        settings.frameCount = Frames;
        settings.overlap = overlap;
        app::FrameCapture capture;
        std::string error;
        ASSERT_EQ(capture.open(settings, &error), app::FrameCapture::Opened::Ok) << error;
        for (long n = 0; n < Frames; ++n) {
            gfx::device->clear(ClearTarget, colourOf(n), 1.0f, 0);
            gfx::device->present();
            ASSERT_TRUE(capture.capture(n));
        }
        ASSERT_EQ(capture.finish(app::FrameCapture::Ending::Complete, 0, false), 0);
    }

    fs::path folder_;

  private:
    gfx::GraphicsDevice graphics_{[](std::string* error) {
        return platform::device::makeGlAdapter(platform::device::GlSurfaceKind::Headless, error);
    }};
};

TEST_F(CaptureOverlapTest, PicturesAreTheSameByteForByteAndInOrder) {
    capture(folder_ / "overlapped/", true);
    capture(folder_ / "direct/", false);
    for (long n = 0; n < Frames; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06ld.png", n);
        std::string overlapped = readFile(folder_ / "overlapped" / name);
        ASSERT_FALSE(overlapped.empty()) << name;
        EXPECT_EQ(overlapped, readFile(folder_ / "direct" / name)) << name;
    }
    EXPECT_FALSE(fs::exists(folder_ / "overlapped" / "frame_000007.png"));
}

TEST_F(CaptureOverlapTest, VideoIsTheSameFrameForFrame) {
    capture(folder_ / "overlapped.mp4", true);
    capture(folder_ / "direct.mp4", false);
    const std::string overlapped = decodedFrames(folder_ / "overlapped.mp4");
    const std::string direct = decodedFrames(folder_ / "direct.mp4");
    const size_t frameBytes = size_t(Width) * Height * 3;
    ASSERT_EQ(overlapped.size(), frameBytes * Frames);
    ASSERT_EQ(direct.size(), overlapped.size());
    for (long n = 0; n < Frames; ++n) {
        EXPECT_EQ(overlapped.compare(size_t(n) * frameBytes, frameBytes, direct, size_t(n) * frameBytes,
                                     frameBytes),
                  0)
            << "frame " << n;
        // Each frame is its own colour (within the encoder's rounding): none lost, doubled or swapped.
        const uint32_t c = colourOf(n);
        const int red = uint8_t(overlapped[size_t(n) * frameBytes]);
        EXPECT_NEAR(red, int((c >> 16) & 0xFF), 6) << "frame " << n;
    }
}

}  // namespace
