// The encoded music as the player decodes it: as long as the score, peaks below -0.3 dBFS, about -14 LUFS.
#include <gtest/gtest.h>
#include <mpg123.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "tools/musicgen/Loudness.h"
#include "tools/musicgen/ScoreParser.h"

namespace musicgen {
namespace {

// The test is skipped, not failed, when the music target has not yet produced the MP3.
TEST(Mp3, DecodedMusicHasTheScoresLengthPeakAndLoudness) {
    const std::string path = std::string(SHOW_DATA_DIR) + "/brumvale/orvel-tuv-kx2008.mp3";
    if (!std::ifstream(path)) GTEST_SKIP() << path << " is not built (the music target makes it)";
    const Score score = loadScore(std::string(SHOW_DATA_DIR) + "/music/orvel.score");

    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    ASSERT_NE(handle, nullptr) << mpg123_plain_strerror(error);
    // Gapless decoding drops the encoder's delay and padding, as the player does.
    mpg123_param(handle, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    // Clearing every accepted format first means the next call leaves 44.1 kHz stereo signed
    // 16-bit as the only output.
    mpg123_format_none(handle);
    mpg123_format(handle, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    ASSERT_EQ(mpg123_open(handle, path.c_str()), MPG123_OK) << mpg123_strerror(handle);

    std::vector<float> left, right;
    short buffer[8192];
    // The samples from each read are kept before its result is checked, so the data returned with
    // MPG123_DONE or MPG123_NEW_FORMAT is not lost.
    for (;;) {
        size_t bytes = 0;
        int result = mpg123_read(handle, buffer, sizeof buffer, &bytes);
        // Samples come interleaved left, right. The i + 1 bound skips an unpaired trailing sample,
        // and dividing by 32768 maps them into [-1, 1).
        for (size_t i = 0; i + 1 < bytes / sizeof(short); i += 2) {
            left.push_back(buffer[i] / 32768.0f);
            right.push_back(buffer[i + 1] / 32768.0f);
        }
        if (result == MPG123_DONE) break;
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
            ADD_FAILURE() << mpg123_strerror(handle);
            break;
        }
    }
    long rate = 0;
    int channels = 0, encoding = 0;
    mpg123_getformat(handle, &rate, &channels, &encoding);
    mpg123_close(handle);
    mpg123_delete(handle);

    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(channels, 2);
    const long long frames = static_cast<long long>(left.size());
    // The decoded length may differ from the score's by at most one MPEG Layer III frame of 1152
    // samples.
    EXPECT_LE(std::llabs(frames - score.totalFrames()), 1152) << "decoded " << frames << " frames";
    // The peak is converted to dBFS as 20 log10.
    EXPECT_LT(20.0 * std::log10(samplePeak(left.data(), right.data(), left.size())), -0.3);
    EXPECT_NEAR(integratedLoudness(left.data(), right.data(), left.size()), -14.0, 1.0);
}

}  // namespace
}  // namespace musicgen
