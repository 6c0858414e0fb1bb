/*
 * These tests cover video capture. A VideoEncoder is opened with VideoSettings, fed raw frames of
 * four bytes per pixel, and closed. The result is checked with the external ffprobe tool. An
 * unreachable output path must be reported at close, with the path in the message. A separate test
 * builds the encoder's command line as text and looks for how input size, frame rate, music start
 * and file names appear.
 */
#include "platform/capture/VideoEncoder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Runs a shell command and returns everything it writes to standard output. If the command cannot
// be started, the result is empty.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

TEST(VideoEncoder, EncodesPipedFramesIntoAPlayableVideo) {
    const std::string path = testing::TempDir() + "capture_test.mp4";
    std::remove(path.c_str());
    platform::capture::VideoSettings settings;
    settings.outputPath = path;
    settings.width = 64;
    settings.height = 36;
    settings.framesPerSecond = 30;

    platform::capture::VideoEncoder encoder;
    std::string error;
    ASSERT_TRUE(encoder.open(settings, &error)) << error;
    // One frame is width × height × 4 bytes.
    std::vector<uint8_t> frame(64 * 36 * 4);
    for (int n = 0; n < 15; ++n) {
        // Only the first byte of each pixel changes. It runs from 0 to 224 over 15 frames, so no
        // frame repeats the one before.
        for (size_t i = 0; i < frame.size(); i += 4) frame[i] = static_cast<uint8_t>(n * 16);
        ASSERT_TRUE(encoder.writeFrame(frame.data(), &error)) << error;
    }
    ASSERT_TRUE(encoder.close(&error)) << error;
    EXPECT_EQ(encoder.framesWritten(), 15u);

    // -count_frames decodes the whole stream to count frames. csv=p=0 prints bare values: width,
    // height and decoded frame count.
    std::string probe =
        run("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
            "stream=nb_read_frames,width,height -of csv=p=0 '" +
            path + "'");
    EXPECT_EQ(probe, "64,36,15\n");
}

TEST(VideoEncoder, UnwritableOutputIsReportedAtClose) {
    platform::capture::VideoSettings settings;
    settings.outputPath = "/no/such/folder/out.mp4";
    settings.width = 16;
    settings.height = 16;
    platform::capture::VideoEncoder encoder;
    std::string error;
    // open succeeds even though the folder is missing. The failure shows up at close at the
    // latest.
    ASSERT_TRUE(encoder.open(settings, &error)) << error;
    std::vector<uint8_t> frame(16 * 16 * 4);
    encoder.writeFrame(frame.data(), &error);  // may already fail: the encoder gives up early
    EXPECT_FALSE(encoder.close(&error));
    EXPECT_NE(error.find("/no/such/folder/out.mp4"), std::string::npos) << error;
}

TEST(VideoEncoder, CommandLineMuxesTheMusicFromTheStartTime) {
    platform::capture::VideoSettings settings;
    settings.outputPath = "show.mp4";
    settings.width = 1280;
    settings.height = 720;
    settings.audioPath = "brumvale/orvel-tuv-kx2008.mp3";
    // The start time appears in the command line with six decimals, so 12.5 becomes 12.500000.
    settings.audioStartSeconds = 12.5;
    std::string line = platform::capture::encoderCommandLine(settings);
    // framesPerSecond is not set here, and the command line shows -r 60.
    EXPECT_NE(line.find("-s 1280x720 -r 60 -i pipe:0"), std::string::npos) << line;
    // Files go in their file: form, so no name is taken as a protocol or an option.
    EXPECT_NE(line.find("-ss 12.500000 -i file:brumvale/orvel-tuv-kx2008.mp3"), std::string::npos) << line;
    // The output file is the last argument: " file:show.mp4" is 14 characters long.
    EXPECT_EQ(line.substr(line.size() - 14), " file:show.mp4");
}

}  // namespace
