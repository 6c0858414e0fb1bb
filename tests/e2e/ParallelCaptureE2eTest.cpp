// tools/parallel-capture.sh against one capture of the same range: the same frames, the same music and
// the same pictures; its exit statuses, and nothing left behind when it does not complete.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "tests/e2e/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The script's path, under the source folder given at build time.
const std::string kScript = std::string(SHOW_SOURCE_DIR) + "/tools/parallel-capture.sh";
// Every run of the script gets this environment: the script learns which show program to run from
// SHOW_PROGRAM.
const std::vector<std::string> kEnvironment = {std::string("SHOW_PROGRAM=") + SHOW_PROGRAM};

class ParallelCapture : public testing::Test {
  protected:
    // Skips the test unless parallel, ffmpeg and ffprobe are all on the path. Otherwise it makes a
    // new folder whose name holds the process id and a random number, so two runs at once never
    // share one.
    void SetUp() override {
        for (const char* tool : {"parallel", "ffmpeg", "ffprobe"})
            if (!e2e::onPath(tool)) GTEST_SKIP() << tool << " is not installed";
        std::random_device random;
        folder_ = fs::temp_directory_path() /
                  ("parallel_capture_" + std::to_string(getpid()) + "_" + std::to_string(random()));
        fs::create_directories(folder_);
    }
    // Errors are ignored so that a failed cleanup does not fail a test that passed.
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    // Only the file names, without the folder, so tests can compare them with the names they
    // expect to be left.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename());
        return names;
    }
    // Going through /bin/sh lets the command use pipes and redirection. A nonzero status is
    // recorded as a failure that does not stop the test, and the output is still returned.
    static std::string shell(const std::string& command) {
        e2e::ProgramResult run = e2e::runProgram({"/bin/sh", "-c", command});
        EXPECT_EQ(run.status, 0) << command << "\n" << run.err;
        return run.out;
    }

    fs::path folder_;
};

// Across the change from terrain to particles at 37.65 s, so a piece joined a frame off shows.
TEST_F(ParallelCapture, ThreeJobsGiveTheFramesMusicAndPicturesOfOneCapture) {
    // From 36 s to 39.5 s at 10 frames a second: 3.5 s times 10 is 35 frames. This matches the
    // script's "35 frames in 3 pieces" and the 3.5 s duration probed below.
    const std::vector<std::string> range = {"--mode",  "160x90", "--fps", "10",
                                            "--start", "36",     "--end", "39.5"};
    // The output file comes first, then the options the script splits across 3 jobs.
    std::vector<std::string> parallel = {kScript, path("parallel.mp4"), "--jobs", "3"};
    parallel.insert(parallel.end(), range.begin(), range.end());
    e2e::ProgramResult split = e2e::runProgram(parallel, kEnvironment);
    ASSERT_EQ(split.status, 0) << split.err;
    EXPECT_THAT(split.out, HasSubstr("35 frames in 3 pieces"));

    std::vector<std::string> one = {SHOW_PROGRAM, "--data",    SHOW_DATA_DIR,
                                    "--headless", "--capture", path("one.mp4")};
    one.insert(one.end(), range.begin(), range.end());
    e2e::ProgramResult single = e2e::runProgram(one);
    ASSERT_EQ(single.status, 0) << single.err;

    const std::string probe =
        "ffprobe -v error -count_frames -show_entries stream=codec_type,nb_read_frames,duration -of csv=p=0 ";
    const std::string streams = shell(probe + path("one.mp4"));
    EXPECT_THAT(streams, HasSubstr("video,3.500000,35\n"));
    // The whole probe output must be equal, so the audio stream's line must match as well as the
    // video's.
    EXPECT_EQ(shell(probe + path("parallel.mp4")), streams);

    // Every frame at the same time as its twin: the music's delay must not shift the joined pictures.
    const std::string times = "ffprobe -v error -select_streams v -show_entries frame=pts_time -of csv=p=0 ";
    // Keeps the first field of each line and drops empty lines.
    const std::string firstField = " | cut -d, -f1 | grep .";
    EXPECT_EQ(shell(times + path("parallel.mp4") + firstField), shell(times + path("one.mp4") + firstField));

    // Each frame against its twin: two encodings of the same pictures stay far above 40 dB, while a frame
    // of the other scene falls far below it.
    const std::string psnr =
        shell("ffmpeg -hide_banner -i " + path("parallel.mp4") + " -i " + path("one.mp4") +
              " -lavfi '[0:v][1:v]psnr' -f null - 2>&1 | sed -n 's/.* min:\\([0-9.inf]*\\).*/\\1/p'");
    // Empty when ffmpeg printed no psnr summary with a min value.
    ASSERT_FALSE(psnr.empty());
    // A minimum of inf means every pair of frames was identical; rfind with position 0 tests
    // whether the text starts with "inf".
    EXPECT_TRUE(psnr.rfind("inf", 0) == 0 || std::stod(psnr) > 40.0) << "lowest PSNR of a frame: " << psnr;
    // Only the two outputs are left: none of the script's pieces remain.
    EXPECT_THAT(entries(), ::testing::UnorderedElementsAre("parallel.mp4", "one.mp4"));
}

TEST_F(ParallelCapture, BadOptionsEndWithStatusTwoAndWriteNothing) {
    const std::vector<std::vector<std::string>> cases = {
        {"--jobs", "0"}, {"--fps", "ten"}, {"--start", "500"}, {"--loud", "1"}, {"--mode", "12x"}};
    for (const auto& options : cases) {
        std::vector<std::string> args = {kScript, path("out.mp4")};
        args.insert(args.end(), options.begin(), options.end());
        e2e::ProgramResult run = e2e::runProgram(args, kEnvironment);
        EXPECT_EQ(run.status, 2) << options[0] << " " << options[1] << ": " << run.err;
        EXPECT_FALSE(run.err.empty());
        // Checked after each case, so leftovers from any single case fail right there.
        EXPECT_THAT(entries(), ::testing::IsEmpty()) << options[0];
    }
}

TEST_F(ParallelCapture, SigtermEndsEveryPieceAndLeavesNothing) {
    // With no --end the capture runs long enough to be interrupted. Its logs go beside the folder,
    // not into it, so entries() does not see them.
    e2e::ChildProcess run({kScript, path("cut.mp4"), "--jobs", "2", "--mode", "160x90", "--fps", "30"},
                          kEnvironment, path("../cut.out"), path("../cut.err"));
    ASSERT_TRUE(run.started());
    // Three seconds give both pieces time to start.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    run.signal(SIGTERM);
    std::optional<int> status = run.wait(std::chrono::seconds(10));
    ASSERT_TRUE(status.has_value()) << "still running 10 s after SIGTERM";
    // 143 is 128 plus SIGTERM's 15, the shell's status for a run ended by SIGTERM.
    EXPECT_EQ(*status, 143);
    EXPECT_THAT(e2e::readFile(path("../cut.err")), HasSubstr("nothing is left under " + path("cut.mp4")));
    EXPECT_THAT(entries(), ::testing::IsEmpty());
    // These logs lie outside folder_, so TearDown would not remove them.
    std::remove(path("../cut.out").c_str());
    std::remove(path("../cut.err").c_str());
}

}  // namespace
