// The show program as a careless or hostile user runs it: capture targets that are inputs, full disks,
// unsupported levels, protocols and odd sizes, relative paths, stale frames, special files in the data
// folder, notice floods, and captures cut off by signals. Each case checks the message, the exit status
// and what is left on disk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>

#include "platform/image/Image.h"
#include "tests/e2e/ChildProcess.h"
#include "tests/e2e/DataFolder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string kMusic = "brumvale/orvel-tuv-kx2008.mp3";

// Every name in a folder, hidden ones too (a temporary file left behind is a fault), sorted.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

using Names = std::vector<std::string>;

// A data folder with a second of music and a track file for every track, and a folder in it where the
// command is typed.
struct Place {
    e2e::DataFolder data;
    std::string work = data.path("work");
    std::string music;  // the music's bytes before the run

    explicit Place(double musicSeconds = 1.0) {
        fs::create_directories(work);
        data.addEmptyTracks();
        if (data.addMusic(musicSeconds)) music = e2e::readFile(data.path(kMusic));
    }

    // Runs the show from the work folder with the data folder given, as a user types it there.
    e2e::ProgramResult run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
        std::vector<std::string> command = {"/bin/sh", "-c",       "cd \"$1\" && shift && exec \"$@\"",
                                            "sh",      work,       SHOW_PROGRAM,
                                            "--data",  data.path()};
        command.insert(command.end(), args.begin(), args.end());
        return e2e::runProgram(command, env, std::chrono::seconds(60));
    }

    // The show's data folder with the filter effects as a folder of links of its own, so one can be replaced.
    void ownFilters() {
        const std::string filters = data.path("DefaultFilters");
        const fs::path source = fs::read_symlink(filters);
        fs::remove(filters);
        fs::create_directories(filters);
        for (const auto& entry : fs::directory_iterator(source))
            fs::create_symlink(entry.path(), filters + "/" + entry.path().filename().string());
    }
};

struct FaultCase {
    const char* name;
    std::function<void(Place&)> arrange;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> err;  // texts standard error holds
    std::string out;               // a text standard output holds; empty: nothing required
    std::function<void(Place&, const e2e::ProgramResult&)> leftOnDisk;
    bool needsEncoder = false;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

void nothing(Place&) {}

void musicIntact(Place& p) {
    EXPECT_EQ(e2e::readFile(p.data.path(kMusic)), p.music) << "the music was changed";
    for (const std::string& name : namesIn(p.data.path("brumvale")))
        EXPECT_EQ(name.find(".partial-"), std::string::npos) << name;
}

const FaultCase kFaults[] = {
    {"CaptureOntoTheMusic",
     nothing,
     {"--capture", "../" + kMusic, "--end", "0.2", "--mode", "64x48"},
     2,
     {"is the show's music (" + kMusic + "); it would be overwritten"},
     "",
     [](Place& p, const e2e::ProgramResult&) {
         musicIntact(p);
         EXPECT_EQ(namesIn(p.work), Names{});
     }},
    {"CaptureOntoAHardLinkOfTheMusic",
     [](Place& p) { fs::create_hard_link(p.data.path(kMusic), p.work + "/copy.mp3"); },
     {"--capture", "copy.mp3", "--end", "0.2", "--mode", "64x48"},
     2,
     {"is the show's music"},
     "",
     [](Place& p, const e2e::ProgramResult&) {
         musicIntact(p);
         EXPECT_EQ(namesIn(p.work), Names{"copy.mp3"});
     }},
    {"FrameOnAFullDisk",
     [](Place& p) {
         fs::create_directories(p.work + "/frames");
         fs::create_symlink("/dev/full", p.work + "/frames/frame_000000.png");
     },
     {"--capture", "frames", "--end", "0.2", "--fps", "10", "--mode", "64x48"},
     255,
     {"*** error: capture stopped: ",
      "/frames/frame_000000.png: cannot write the file (No space left on device)"},
     "",
     [](Place& p, const e2e::ProgramResult&) {
         EXPECT_EQ(namesIn(p.work + "/frames"), Names{"frame_000000.png"});
         EXPECT_TRUE(fs::is_symlink(p.work + "/frames/frame_000000.png"));
     }},
    {"UnsupportedMultisampleLevel",
     nothing,
     {"--headless", "--multisample", "16", "--end", "0.2"},
     2,
     {"show: --multisample 16 is not supported by this device; it supports 0, 2"},
     "",
     [](Place& p, const e2e::ProgramResult& r) {
         EXPECT_EQ(r.out, "");
         EXPECT_FALSE(fs::exists(p.data.path("lol.txt")));
     }},
    {"ProtocolAsCaptureName",
     nothing,
     {"--capture", "pipe:1.mkv", "--end", "0.2"},
     2,
     {"show: bad --capture 'pipe:1.mkv': names a protocol, not a file"},
     "",
     [](Place& p, const e2e::ProgramResult& r) {
         EXPECT_EQ(r.out, "");  // no video on standard output
         EXPECT_EQ(namesIn(p.work), Names{});
     }},
    {"DashNameIsAFile",
     nothing,
     {"--capture", "-x.mp4", "--end", "0.2", "--fps", "10", "--mode", "64x48"},
     0,
     {},
     "/work/-x.mp4 (2 frames)\n",
     [](Place& p, const e2e::ProgramResult& r) {
         EXPECT_THAT(r.out, HasSubstr("capture written to " + p.work + "/-x.mp4"));
         EXPECT_EQ(namesIn(p.work), Names{"-x.mp4"});
     },
     true},
    {"OddSizeVideo",
     nothing,
     {"--mode", "1281x721", "--capture", "o.mp4", "--end", "0.2"},
     2,
     {"show: --mode 1281x721 cannot be captured to a video: it needs an even width and height"},
     "",
     [](Place& p, const e2e::ProgramResult&) { EXPECT_EQ(namesIn(p.work), Names{}); }},
    {"OddSizeFrames",
     nothing,
     {"--mode", "65x49", "--capture", "odd/", "--end", "0.1", "--fps", "10"},
     0,
     {},
     "(1 frames)",
     [](Place& p, const e2e::ProgramResult&) {
         ASSERT_EQ(namesIn(p.work + "/odd"), Names{"frame_000000.png"});
         platform::image::Image image;
         ASSERT_EQ(platform::image::loadImage((p.work + "/odd/frame_000000.png").c_str(), &image), 0);
         EXPECT_EQ(image.width, 65u);
         EXPECT_EQ(image.height, 49u);
     }},
    {"RelativeCapturePath",
     nothing,
     {"--capture", "rel/", "--end", "0.2", "--fps", "10", "--mode", "64x48"},
     0,
     {},
     "/work/rel/ (2 frames)\n",
     [](Place& p, const e2e::ProgramResult& r) {
         EXPECT_THAT(r.out, HasSubstr("capture written to " + p.work + "/rel/ (2 frames)"));
         EXPECT_EQ(namesIn(p.work + "/rel"), (Names{"frame_000000.png", "frame_000001.png"}));
         EXPECT_FALSE(fs::exists(p.data.path("rel")));
     }},
    {"StaleFramesAreRemoved",
     [](Place& p) {
         fs::create_directories(p.work + "/stale");
         for (int i = 0; i < 5; ++i)
             std::ofstream(p.work + "/stale/frame_00000" + std::to_string(i) + ".png") << "old";
         std::ofstream(p.work + "/stale/notes.txt") << "mine";
     },
     {"--capture", "stale", "--end", "0.2", "--fps", "10", "--mode", "64x48"},
     0,
     {},
     "capture: removed 3 older frames, numbered 2 and up, from ",
     [](Place& p, const e2e::ProgramResult&) {
         EXPECT_EQ(namesIn(p.work + "/stale"), (Names{"frame_000000.png", "frame_000001.png", "notes.txt"}));
         EXPECT_EQ(e2e::readFile(p.work + "/stale/frame_000001.png").substr(1, 3), "PNG");
         EXPECT_EQ(e2e::readFile(p.work + "/stale/notes.txt"), "mine");
     }},
    {"CaptureWithoutMusic",
     [](Place& p) { fs::remove(p.data.path(kMusic)); },
     {"--capture", "frames/", "--end", "0.2", "--mode", "64x48"},
     255,
     {"fucked stream: error", "*** error: the music " + kMusic + " could not be opened; nothing captured"},
     "",
     [](Place& p, const e2e::ProgramResult&) { EXPECT_EQ(namesIn(p.work), Names{}); }},
    // Each of these blocked start-up or read until memory ran out.
    {"FifosInTheDataFolder",
     [](Place& p) {
         ASSERT_EQ(mkfifo(p.data.path("lol.txt").c_str(), 0600), 0);
         fs::remove(p.data.path("synced_0_part.track"));
         ASSERT_EQ(mkfifo(p.data.path("synced_0_part.track").c_str(), 0600), 0);
     },
     {"--headless", "--end", "0.2", "--mode", "64x48"},
     0,
     {"cannot write the settings log \"lol.txt\": a device or FIFO, not a regular file; not replaced",
      "loadTrack: synced_0_part.track: is a FIFO, not a regular file; not read"},
     "loading complete\n",
     [](Place& p, const e2e::ProgramResult&) { EXPECT_TRUE(fs::is_fifo(p.data.path("lol.txt"))); }},
    {"DevicesInTheDataFolder",
     [](Place& p) {
         p.ownFilters();
         fs::remove(p.data.path("DefaultFilters/Guassian.fx"));
         fs::create_symlink("/dev/zero", p.data.path("DefaultFilters/Guassian.fx"));
         fs::remove(p.data.path("synced_0_fp.track"));
         fs::create_symlink("/dev/urandom", p.data.path("synced_0_fp.track"));
     },
     {"--headless", "--end", "0.2", "--mode", "64x48"},
     0,
     {"Shader Compilation Error In [DefaultFilters/Guassian.fx]: DefaultFilters/Guassian.fx: is a character "
      "device, not a regular file; not read",
      "loadTrack: synced_0_fp.track: is a character device, not a regular file; not read"},
     "loading complete\n",
     [](Place&, const e2e::ProgramResult&) {}},
    // Without the first filter effect every frame looks it up in vain: thousands of notices a second.
    {"NoticeFloodIsSummarised",
     [](Place& p) {
         p.ownFilters();
         fs::remove(p.data.path("DefaultFilters/DefaultFilter.fx"));
     },
     {"--headless", "--end", "1", "--mode", "64x48"},
     0,
     {"No Match: ", " (repeated "},
     "loading complete\n",
     [](Place&, const e2e::ProgramResult& r) {
         long lines = std::count(r.err.begin(), r.err.end(), '\n');
         long frames = 0;
         for (const char* at = r.out.c_str(); (at = std::strstr(at, "fps = ")); ++at) ++frames;
         EXPECT_LE(lines, 10) << r.err;
         EXPECT_GE(frames, 1) << "at least a hundred frames, to make a flood";
     }},
    // An end past the music once overflowed the frame count into a one-frame capture reported as complete,
    // and a video ran into the encoder's end of the music: the capture ends with the music instead.
    {"EndFarPastTheMusicIntoFrames",
     nothing,
     {"--capture", "frames/", "--fps", "5", "--end", "1e30", "--mode", "64x48"},
     0,
     {"show: --end 1e+30 lies past the end of the music; the capture ends with it at 1."},
     "capture written to ",
     [](Place& p, const e2e::ProgramResult&) {
         const size_t frames = namesIn(p.work + "/frames").size();
         EXPECT_GE(frames, 5u);
         EXPECT_LE(frames, 6u);
     }},
    {"EndPastTheMusicIntoAVideo",
     nothing,
     {"--capture", "v.mp4", "--fps", "5", "--end", "1e15", "--mode", "64x48"},
     0,
     {"show: --end 1e+15 lies past the end of the music"},
     "capture written to ",
     [](Place& p, const e2e::ProgramResult&) { EXPECT_EQ(namesIn(p.work), Names{"v.mp4"}); },
     true},
    {"EndJustPastTheMusicIntoAVideo",
     nothing,
     {"--capture", "v.mp4", "--fps", "5", "--end", "3", "--mode", "64x48"},
     0,
     {"show: --end 3 lies past the end of the music"},
     "capture written to ",
     [](Place& p, const e2e::ProgramResult&) { EXPECT_EQ(namesIn(p.work), Names{"v.mp4"}); },
     true},
    {"UnknownVideoType",
     nothing,
     {"--capture", "out.xyz", "--end", "0.2", "--mode", "64x48"},
     2,
     {"show: --capture ", "/out.xyz: a video is written as .mp4, .m4v, .mkv or .mov"},
     "",
     [](Place& p, const e2e::ProgramResult& r) {
         EXPECT_EQ(namesIn(p.work), Names{});
         EXPECT_THAT(r.err, Not(HasSubstr("capture: frame")));
     }},
    // A FIFO named like a frame held the capture until something read it.
    {"FifoNamedLikeAFrame",
     [](Place& p) {
         fs::create_directories(p.work + "/frames");
         ASSERT_EQ(mkfifo((p.work + "/frames/frame_000001.png").c_str(), 0600), 0);
     },
     {"--capture", "frames", "--end", "0.4", "--fps", "10", "--mode", "64x48"},
     255,
     {"/frames/frame_000001.png: is a FIFO or socket, not a frame file; nothing is written into it"},
     "",
     [](Place& p, const e2e::ProgramResult&) {
         EXPECT_EQ(namesIn(p.work + "/frames"), Names{"frame_000001.png"});
         EXPECT_TRUE(fs::is_fifo(p.work + "/frames/frame_000001.png"));
     }},
};

class FaultE2e : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultE2e, EndsWithItsMessageStatusAndFiles) {
    const FaultCase& c = GetParam();
    if (c.needsEncoder && !e2e::onPath("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
    Place place;
    ASSERT_FALSE(place.music.empty()) << "lame could not make the music";
    c.arrange(place);
    e2e::ProgramResult run = place.run(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    for (const std::string& text : c.err) EXPECT_THAT(run.err, HasSubstr(text));
    EXPECT_THAT(run.out, HasSubstr(c.out));
    c.leftOnDisk(place, run);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultE2e, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

// Waits until `ready` holds, up to `limit`.
bool waitFor(const std::function<bool()>& ready, std::chrono::seconds limit = std::chrono::seconds(60)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// An encoder that takes no frames (stopped, or writing into a FIFO no one reads) cannot hold the show:
// SIGTERM ends it within a second, the encoder is killed and nothing is left under the target's name.
TEST(SignalE2e, StalledEncoderEndsWithinASecondOfSigterm) {
    Place place;
    ASSERT_FALSE(place.music.empty());
    const std::string bin = place.data.path("bin"), pidFile = place.data.path("encoder.pid");
    fs::create_directories(bin);
    std::ofstream(bin + "/ffmpeg") << "#!/bin/sh\necho $$ > '" << pidFile << "'\nexec sleep 60\n";
    fs::permissions(bin + "/ffmpeg", fs::perms::owner_all);

    const std::string out = place.data.path("out.txt"), err = place.data.path("err.txt");
    e2e::ChildProcess show({SHOW_PROGRAM, "--data", place.data.path(), "--capture", place.work + "/stall.mp4",
                            "--end", "5", "--fps", "10", "--mode", "640x360"},
                           {"PATH=" + bin + ":" + std::getenv("PATH")}, out, err);
    ASSERT_TRUE(show.started());
    // Three or four of the ten frames fill the pipe; then every write waits on the encoder.
    ASSERT_TRUE(waitFor([&] { return fs::exists(pidFile) && namesIn(place.work).size() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(show.running()) << e2e::readFile(err);

    auto sent = std::chrono::steady_clock::now();
    show.signal(SIGTERM);
    std::optional<int> status = show.wait(std::chrono::seconds(10));
    auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 143);
    EXPECT_LT(took.count(), 1000);
    EXPECT_THAT(e2e::readFile(err), HasSubstr("capture interrupted by SIGTERM; nothing is left under " +
                                              place.work + "/stall.mp4"));
    EXPECT_EQ(namesIn(place.work), Names{});
    pid_t encoder = std::stoi(e2e::readFile(pidFile));
    EXPECT_TRUE(waitFor([&] { return kill(encoder, 0) != 0; }, std::chrono::seconds(2)))
        << "encoder still runs";
}

struct Interruption {
    const char* name;
    int signal;
    bool toGroup;  // Ctrl-C in a terminal signals the whole process group
    bool keepPartial;
    int status;
};

void PrintTo(const Interruption& c, std::ostream* os) {
    *os << c.name;
}

class InterruptedCapture : public testing::TestWithParam<Interruption> {};

// A cut-off capture has its own status; it keeps a whole video of what was written only when asked, and
// then says how many frames the video holds.
TEST_P(InterruptedCapture, HasItsStatusAndKeepsTheVideoOnlyWhenAsked) {
    const Interruption& c = GetParam();
    if (!e2e::onPath("ffmpeg") || !e2e::onPath("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
    Place place(20.0);  // long enough that the capture is still running when the signal comes
    ASSERT_FALSE(place.music.empty());
    const std::string video = place.work + "/cut.mp4";
    const std::string out = place.data.path("out.txt"), err = place.data.path("err.txt");
    std::vector<std::string> args = {SHOW_PROGRAM, "--data", place.data.path(), "--capture", video,
                                     "--end",      "900",    "--fps",           "30",        "--mode",
                                     "64x64"};
    if (c.keepPartial) args.push_back("--keep-partial");
    e2e::ChildProcess show(args, {}, out, err);
    ASSERT_TRUE(show.started());
    ASSERT_TRUE(waitFor([&] { return e2e::readFile(err).find("capture: frame") != std::string::npos; }))
        << e2e::readFile(err);
    show.signal(c.signal, c.toGroup);
    std::optional<int> status = show.wait(std::chrono::seconds(30));
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, c.status);

    const std::string messages = e2e::readFile(err);
    const std::string name = c.signal == SIGINT ? "SIGINT" : "SIGTERM";
    if (!c.keepPartial) {
        EXPECT_THAT(messages,
                    HasSubstr("capture interrupted by " + name + "; nothing is left under " + video));
        EXPECT_EQ(namesIn(place.work), Names{});
        return;
    }
    std::smatch held;
    ASSERT_TRUE(std::regex_search(
        messages, held,
        std::regex("capture interrupted by " + name + "; .*cut.mp4 holds the first ([0-9]+) frames")))
        << messages;
    EXPECT_EQ(namesIn(place.work), Names{"cut.mp4"});
    e2e::ProgramResult probe = e2e::runProgram({"/bin/sh", "-c",
                                                "ffprobe -v error -count_frames -select_streams v:0 "
                                                "-show_entries stream=nb_read_frames -of csv=p=0 '" +
                                                    video + "'"});
    EXPECT_EQ(probe.out, held[1].str() + "\n");
}

const Interruption kInterruptions[] = {
    {"CtrlCToTheGroupKeepingTheFrames", SIGINT, true, true, 130},
    {"SigtermRemovesWhatWasWritten", SIGTERM, false, false, 143},
};

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedCapture, testing::ValuesIn(kInterruptions),
                         [](const testing::TestParamInfo<Interruption>& info) { return info.param.name; });

#ifdef SMOKE_PROGRAM
// The smoke picture into a full disk is a failure that names the file, not a line saying it was written.
TEST(ToolE2e, SmokePictureOnAFullDiskFails) {
    e2e::ProgramResult run = e2e::runProgram({SMOKE_PROGRAM, "/dev/full"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "smoke: /dev/full: cannot write the file (No space left on device)\n");
    EXPECT_THAT(run.out, Not(HasSubstr("wrote")));
}
#endif

}  // namespace
