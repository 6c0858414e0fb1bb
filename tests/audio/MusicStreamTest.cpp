/*
 * Tests the audio library's music streams on SDL's dummy driver, using tones made at test time by
 * the MP3 fixture: decoding to exact frame counts, the stderr messages for files that cannot be
 * used, prefetching, seconds-to-bytes conversion, seeking, pause and resume, the clock running to
 * the end, the manual clock and output without a device. The fixture calls init in SetUp and
 * shutdown in TearDown, so handles never outlive a test; the two MusicStreamWithoutDevice tests
 * set up and shut down the library themselves. Positions and lengths count bytes of 4-byte frames,
 * even for mono files.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <thread>

#include "platform/audio/Audio.h"
#include "tests/audio/Mp3Fixture.h"

namespace {

namespace audio = platform::audio;
using namespace std::chrono_literals;

// Each test sets up the library on SDL's dummy driver, which plays in real time without a sound card.
class MusicStream : public testing::Test {
  protected:
    void SetUp() override {
        // The 1 overwrites any driver already set in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(audio::init());
    }
    void TearDown() override { audio::shutdown(); }

    // Opens a fresh half-second tone; the handle is freed by shutdown.
    audio::MusicStream& openTone(uint32_t frames = 22050) {
        // Every call reuses the name "tone", so a second call overwrites the file.
        std::string path = audiotest::makeMp3("tone", 44100, 2, frames);
        handle = audio::openStream(path);
        EXPECT_NE(handle, 0u);
        return *audio::stream(handle);
    }

    // The handle of the stream most recently opened by openTone.
    audio::StreamHandle handle = 0;
};

struct Format {
    uint32_t rate;
    int channels;
    uint32_t frames;
};

TEST_F(MusicStream, DecodesTheWholeFileToExactlyItsFrames) {
    // Covers stereo, mono, a lower rate and a very short file.
    for (Format f : {Format{44100, 2, 22050}, Format{48000, 1, 12345}, Format{22050, 2, 1000}}) {
        SCOPED_TRACE(testing::Message() << f.rate << " Hz, " << f.channels << " channel(s)");
        std::string path = audiotest::makeMp3("format", f.rate, f.channels, f.frames);
        ASSERT_FALSE(path.empty()) << "lame failed";
        audio::StreamHandle h = audio::openStream(path);
        ASSERT_NE(h, 0u);
        const audio::MusicStream& s = *audio::stream(h);
        EXPECT_EQ(s.sampleRate(), f.rate);
        // The length is four bytes per frame whatever the channel count: 12345 mono frames give
        // 49380 bytes and 24690 samples, and below every pair of a mono stream must be equal.
        EXPECT_EQ(s.length(), uint64_t{f.frames} * 4);
        EXPECT_EQ(s.samples().size(), size_t{f.frames} * 2);
        EXPECT_FLOAT_EQ(s.bytesToSeconds(s.length()), static_cast<float>(f.frames) / f.rate);
        if (f.channels == 1) {
            for (size_t i = 0; i < s.samples().size(); i += 2) ASSERT_EQ(s.samples()[i], s.samples()[i + 1]);
        }
        // A freed handle finds no stream, and freeing it a second time is refused.
        EXPECT_TRUE(audio::freeStream(h));
        EXPECT_EQ(audio::stream(h), nullptr);
        EXPECT_FALSE(audio::freeStream(h));
    }
}

TEST_F(MusicStream, UnreadableFilesGiveNoStreamAndAMessageNamingTheFile) {
    std::string tone = audiotest::readFile(audiotest::makeMp3("whole", 44100, 2, 22050));
    std::string noise;
    // A fixed, repeatable byte pattern with nothing of an MP3 about it.
    for (int i = 0; i < 20000; ++i) noise += static_cast<char>((i * 7919) % 251);
    struct Case {
        const char* name;
        std::string bytes;
    };
    for (const Case& c : {Case{"empty.mp3", ""}, Case{"text.mp3", std::string(4000, 'x') + "not music"},
                          Case{"noise.mp3", noise}, Case{"header.mp3", tone.substr(0, 40)}}) {
        SCOPED_TRACE(c.name);
        std::string path = audiotest::writeFile(c.name, c.bytes);
        // Captures stderr so the test can check that the message names the file.
        testing::internal::CaptureStderr();
        EXPECT_EQ(audio::openStream(path), 0u);
        EXPECT_NE(testing::internal::GetCapturedStderr().find(c.name), std::string::npos);
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(audio::openStream("no/such/music.mp3"), 0u);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("\"no/such/music.mp3\": cannot open"),
              std::string::npos);
    std::string folder = audiotest::tempPath("folder.mp3");
    // A folder whose name ends in .mp3 must be reported as a folder, not decoded.
    std::filesystem::create_directory(folder);
    testing::internal::CaptureStderr();
    EXPECT_EQ(audio::openStream(folder), 0u);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("is a folder"), std::string::npos);
}

// A prefetched file opens to the same stream as one decoded on the spot; a prefetch of another file, or
// one that cannot be decoded, changes nothing about what openStream does and says.
TEST_F(MusicStream, PrefetchedFileOpensToTheSameStream) {
    const std::string tone = audiotest::makeMp3("prefetched", 44100, 2, 30000);
    const std::string other = audiotest::makeMp3("other", 22050, 2, 5000);
    audio::StreamHandle direct = audio::openStream(tone);
    ASSERT_NE(direct, 0u);
    // Prefetching the same path and opening it again must give samples identical to the direct
    // open.
    audio::prefetchStream(tone);
    audio::StreamHandle early = audio::openStream(tone);
    ASSERT_NE(early, 0u);
    EXPECT_EQ(audio::stream(early)->samples(), audio::stream(direct)->samples());
    EXPECT_EQ(audio::stream(early)->sampleRate(), 44100u);

    audio::prefetchStream(other);
    audio::StreamHandle again = audio::openStream(tone);  // not the prefetched path: decoded here
    ASSERT_NE(again, 0u);
    EXPECT_EQ(audio::stream(again)->samples(), audio::stream(direct)->samples());
    audio::StreamHandle second = audio::openStream(other);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(audio::stream(second)->sampleRate(), 22050u);

    // A prefetch of a missing file must leave openStream's failure and message unchanged.
    audio::prefetchStream("no/such/music.mp3");
    testing::internal::CaptureStderr();
    EXPECT_EQ(audio::openStream("no/such/music.mp3"), 0u);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("\"no/such/music.mp3\": cannot open"),
              std::string::npos);
    audio::prefetchStream(tone);  // never opened: shutdown waits for it
}

TEST_F(MusicStream, TruncatedFileKeepsWhatDecodes) {
    std::string tone = audiotest::readFile(audiotest::makeMp3("long", 44100, 2, 88200));
    // The first half of a 2-second file; the bounds around 44100 frames leave room either side of
    // the cut.
    std::string path = audiotest::writeFile("truncated.mp3", tone.substr(0, tone.size() / 2));
    testing::internal::CaptureStderr();
    audio::StreamHandle h = audio::openStream(path);
    // The message for the cut file is captured and discarded; only the frames that decoded matter.
    testing::internal::GetCapturedStderr();
    ASSERT_NE(h, 0u);
    uint64_t frames = audio::stream(h)->length() / 4;
    EXPECT_GT(frames, 30000u);
    EXPECT_LT(frames, 60000u);
}

TEST_F(MusicStream, SecondsAndBytesConvertOnWholeFrames) {
    audio::MusicStream& s = openTone();
    // 0.25 s at 44100 Hz is 11025 frames, or 44100 bytes; negative times give 0.
    EXPECT_EQ(s.secondsToBytes(0.25f), 11025u * 4);
    EXPECT_EQ(s.secondsToBytes(-1.0f), 0u);
    // Whatever byte counts infinity and 1e30 convert to, setPosition must refuse them.
    EXPECT_FALSE(s.setPosition(s.secondsToBytes(std::numeric_limits<float>::infinity())));
    EXPECT_FALSE(s.setPosition(s.secondsToBytes(1e30f)));
    // 176403 bytes is 44100 whole frames plus 3 bytes, and the partial frame is dropped, giving
    // exactly 1.0 s.
    EXPECT_FLOAT_EQ(s.bytesToSeconds(44100 * 4 + 3), 1.0f);
    EXPECT_EQ(s.position(), 0u);
    EXPECT_EQ(s.state(), audio::Stopped);
}

TEST_F(MusicStream, SeekMovesThePositionAndRefusesPastTheEnd) {
    audio::MusicStream& s = openTone();
    ASSERT_TRUE(s.setPosition(s.secondsToBytes(0.25f)));
    EXPECT_EQ(s.position(), 11025u * 4);
    // One frame past the end is refused, and the position stays where it was.
    EXPECT_FALSE(s.setPosition(s.length() + 4));
    EXPECT_EQ(s.position(), 11025u * 4);
    ASSERT_TRUE(s.setPosition(s.length()));  // the end itself is a place to be
    EXPECT_EQ(s.position(), s.length());
    ASSERT_TRUE(s.setPosition(s.secondsToBytes(0.25f)));

    ASSERT_TRUE(s.play(false));
    EXPECT_EQ(s.state(), audio::Playing);
    // Playback may move the position on before it is read, but it must stay below the earlier 0.25
    // s mark, which shows the seek went backwards.
    ASSERT_TRUE(s.setPosition(s.secondsToBytes(0.1f)));  // backwards while playing
    uint64_t after = s.position();
    EXPECT_GE(after, 4410u * 4);
    EXPECT_LT(after, 11025u * 4);
}

TEST_F(MusicStream, PauseKeepsThePositionAndPlayResumesFromIt) {
    audio::MusicStream& s = openTone(88200);
    ASSERT_TRUE(s.play(false));
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(s.pause());
    EXPECT_EQ(s.state(), audio::Paused);
    // Pausing a paused stream is refused.
    EXPECT_FALSE(s.pause());
    uint64_t paused = s.position();
    EXPECT_GT(paused, 0u);
    std::this_thread::sleep_for(150ms);
    // The position stays frozen while paused.
    EXPECT_EQ(s.position(), paused);

    ASSERT_TRUE(s.play(false));
    std::this_thread::sleep_for(200ms);
    EXPECT_GT(s.position(), paused);

    // play(true) puts the position back before the paused point.
    ASSERT_TRUE(s.play(true));
    EXPECT_LT(s.position(), paused);
}

TEST_F(MusicStream, ClockNeverRunsBackwardsAndPlaysToTheEnd) {
    // The 5-second deadline ends the polling loop even if the stream never stops.
    audio::MusicStream& s = openTone(11025);  // a quarter of a second
    ASSERT_TRUE(s.hasDevice()) << "the dummy driver should give a device";
    ASSERT_TRUE(s.play(false));
    uint64_t previous = 0;
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (s.state() == audio::Playing && std::chrono::steady_clock::now() < deadline) {
        uint64_t here = s.position();
        ASSERT_GE(here, previous);
        // The clock only ever stands on whole frames.
        ASSERT_EQ(here % 4, 0u);
        previous = here;
    }
    EXPECT_EQ(s.state(), audio::Stopped);
    // At the end the stream is Stopped exactly at its length, and pausing it is refused.
    EXPECT_EQ(s.position(), s.length());
    EXPECT_FALSE(s.pause());

    ASSERT_TRUE(s.play(false));  // an ended stream starts again
    EXPECT_LT(s.position(), s.length());
}

TEST_F(MusicStream, ManualClockMovesOnlyWhenSet) {
    audio::MusicStream& s = openTone(88200);
    // Under the manual clock there is no device, and playing does not move the position.
    s.useManualClock();
    EXPECT_FALSE(s.hasDevice());
    ASSERT_TRUE(s.play(false));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(s.position(), 0u);
    // 44100 / 60 = 735 audio frames per video frame, so frame 119 is 87465 frames, or 349860
    // bytes; the final 3 shows the clock may also be set backwards.
    for (uint64_t frame : {0, 1, 2, 119, 3}) {  // video frame n at n / 60 s, in whole audio frames
        ASSERT_TRUE(s.setPosition(frame * s.sampleRate() / 60 * audio::MusicStream::bytesPerFrame));
        EXPECT_EQ(s.position(), frame * 735 * 4);
        EXPECT_FLOAT_EQ(s.bytesToSeconds(s.position()), frame / 60.0f);
    }
    EXPECT_EQ(s.state(), audio::Playing);
}

TEST(MusicStreamWithoutDevice, PlaysSilentlyOnTheMonotonicClock) {
    // An unknown driver still lets init succeed, falling back to silent output with a message.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(audio::init());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("the music plays silently"), std::string::npos);
    EXPECT_STREQ(audio::outputName(), "silent");

    audio::StreamHandle h = audio::openStream(audiotest::makeMp3("silent", 44100, 2, 44100));
    ASSERT_NE(h, 0u);
    audio::MusicStream& s = *audio::stream(h);
    EXPECT_FALSE(s.hasDevice());
    EXPECT_TRUE(audio::start());
    ASSERT_TRUE(s.play(false));
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(audio::update());
    // 100 ms on the monotonic clock is at least 4410 frames.
    EXPECT_GE(s.position(), 4410u * 4);
    audio::shutdown();
    EXPECT_EQ(audio::stream(h), nullptr);
    // After shutdown, handles are gone and opening anything fails.
    EXPECT_EQ(audio::openStream("anything.mp3"), 0u);  // not set up any more
}

TEST(MusicStreamWithoutDevice, SilentOutputNeverOpensADevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(audio::init(audio::Output::Silent));
    EXPECT_FALSE(audio::init());  // already set up
    audio::StreamHandle h = audio::openStream(audiotest::makeMp3("headless", 44100, 2, 4410));
    // Neither the silent init, the refused second init nor the open may write anything to stderr.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(h, 0u);
    EXPECT_FALSE(audio::stream(h)->hasDevice());
    EXPECT_STREQ(audio::outputName(), "silent");
    audio::shutdown();
}

}  // namespace
