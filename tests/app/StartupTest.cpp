// Start-up on the recording back end: each way start-up can end, with its output lines, notices and
// result, and a whole short run through the dialog to the end of the music.
#include "app/Show.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "gfx/DeviceGlobals.h"
#include "platform/audio/Audio.h"
#include "platform/device/recording/RecordingAdapter.h"
#include "platform/notice/Notice.h"
#include "sync/TrackFile.h"
#include "tests/audio/Mp3Fixture.h"
#include "tests/gfx/RecordingGraphics.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// Answers the dialog as the viewer would: Exit, Run on the preselected lines, or cannot be shown.
class AnsweringView : public platform::dialog::DialogView {
  public:
    enum Answer { Exit, Run, Unshowable };
    explicit AnsweringView(Answer answer) : answer_(answer) {}
    bool run(const platform::dialog::DialogContent& content, platform::dialog::DialogAnswer* answer,
             std::string* error) override {
        if (answer_ == Unshowable) {
            *error = "no display";
            return false;
        }
        answer->button =
            answer_ == Run ? platform::dialog::DialogButton::Run : platform::dialog::DialogButton::Exit;
        answer->modeLine = content.modeSelection;
        answer->multisampleLine = content.multisampleSelection;
        answer->aspectLine = content.aspectSelection;
        answer->fullScreen = false;
        answer->vsync = content.vsync;
        return true;
    }

  private:
    Answer answer_;
};

// A short tone as the show's music: about a quarter of a second.
const std::string& shortMusic() {
    static const std::string path = audiotest::makeMp3("startup_music", 44100, 2, 11025);
    return path;
}

// Runs the show from a data folder of its own (the filter effects and the short music), with the
// recording adapter and the settings restored afterwards.
class StartupTest : public testing::Test {
  public:
    StartupTest() : settings(core::DisplaySettings) {
        folder = fs::temp_directory_path() / ("show_startup_" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "brumvale");
        fs::copy(fs::path(SHOW_DATA_DIR) / "DefaultFilters", folder / "DefaultFilters",
                 fs::copy_options::recursive);
        char buffer[4096];
        if (getcwd(buffer, sizeof buffer)) saved = buffer;
    }
    void SetUp() override {
        ASSERT_FALSE(shortMusic().empty()) << "lame could not make the music";
        fs::copy_file(shortMusic(), folder / app::musicFile);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        options.skipDialog = true;
        options.headless = true;
        options.width = 1024;
        options.height = 768;
        platform.makeAdapter = [this](std::string*) -> platform::device::Adapter* {
            if (!adapter) return nullptr;
            adapter->addRef();
            return adapter.get();
        };
        platform.audioDevice = false;
    }
    void TearDown() override {
        // Some endings leave the audio library set up, as the program does before it exits.
        platform::audio::shutdown();
        EXPECT_EQ(chdir(saved.c_str()), 0);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    void useDialog(AnsweringView::Answer answer) {
        options = app::RunOptions{};
        view = std::make_unique<AnsweringView>(answer);
        platform.runDialog = [this] { return app::runSetupDialog(*gfx::adapter, *view); };
    }

    // Runs the show, keeping what it wrote.
    int run() {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int result = app::runShow(options, platform);
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        // Every ending gives the device and the adapter back.
        EXPECT_EQ(gfx::device, nullptr);
        EXPECT_EQ(gfx::adapter, nullptr);
        return result;
    }

    std::vector<std::string> shown() const {
        std::vector<std::string> lines;
        for (const auto& n : notices.notices) lines.push_back(n.caption + "|" + n.text);
        return lines;
    }
    std::vector<std::string> calls() const {
        return adapter ? adapter->log().calls() : std::vector<std::string>{};
    }

    gfxtest::ScopedSettings settings;
    platform::ScopedNoticeRecorder notices;
    platform::device::Ref<platform::device::RecordingAdapter> adapter{
        platform::device::createRecordingAdapter()};
    std::unique_ptr<AnsweringView> view;
    app::RunOptions options;
    app::ShowPlatform platform;
    fs::path folder;
    std::string saved, out, err;
};

// The folder holds the music and nothing else of "brumvale/": every mesh says so and the show goes on, the
// first texture and the first effect end their lists, and the show still plays to its end.
TEST_F(StartupTest, WithoutSceneDataEachLoaderSaysSoAndTheShowPlaysToTheEnd) {
    EXPECT_EQ(run(), 0) << err;
    EXPECT_THAT(out, HasSubstr("loading complete\n"));
    std::vector<std::string> loading;
    for (const std::string& n : shown())
        if (n.rfind("viriverovir|", 0) != 0 && n.rfind("No Match|", 0) != 0) loading.push_back(n);
    ASSERT_GE(loading.size(), 9u) << testing::PrintToString(loading);
    loading.resize(9);
    EXPECT_THAT(loading[0], HasSubstr("brumvale/meshes/firstscene.SCENEPlane01.mesh"));
    EXPECT_THAT(loading[6], HasSubstr("brumvale/meshes/base4.SCENEBox01.mesh"));
    EXPECT_EQ(loading[7], "TextureStack|FileNotFound With font");
    EXPECT_THAT(loading[8], HasSubstr("brumvale/shaders/particle.fx"));
    EXPECT_THAT(calls(), ::testing::Contains("present"));
}

// The clock runs at 153 beats a minute and 5 rows a beat: 12.75 rows a second, so 10 s into the music is
// row 127.5. A filter track that picks the edge filter only between rows 126 and 129 shows it there.
TEST_F(StartupTest, TracksAreReadAtTheShowsTempo) {
    static const std::string longMusic = audiotest::makeMp3("startup_long_music", 44100, 2, 44100 * 11);
    ASSERT_FALSE(longMusic.empty());
    fs::copy_file(longMusic, folder / app::musicFile, fs::copy_options::overwrite_existing);
    show::sync::Track filter;
    filter.setKey(0, {0.0f, show::sync::Step});
    filter.setKey(126, {2.0f, show::sync::Step});
    filter.setKey(129, {0.0f, show::sync::Step});
    ASSERT_TRUE(show::sync::writeTrackFile(filter, "synced_0_filter.track"));
    options.capturePath = (folder / "frames/").string();
    options.startSeconds = 10.0;
    options.endSeconds = 10.05;
    ASSERT_EQ(run(), 0) << err;

    std::string edgeProgram;
    for (const std::string& entry : adapter->log().entriesOf("createProgram"))
        if (entry.find("DefaultFilters/NearestEdge.fx") != std::string::npos)
            edgeProgram = entry.substr(entry.rfind(' ') + 1);
    ASSERT_FALSE(edgeProgram.empty());
    int edgeFrames = 0;
    for (const std::string& entry : adapter->log().entriesOf("setProgram"))
        if (entry == "setProgram " + edgeProgram) ++edgeFrames;
    EXPECT_EQ(edgeFrames, 3) << "one edge pass in each of the three frames from 10 s to 10.05 s";
}

const char* const kSettingsLines =
    "screen = 800x600@60\nrender = 800x450\noffset = 75\nratio  = 1.333333\nms = 2\n";

TEST_F(StartupTest, ShortRunThroughTheDialogPlaysToTheEndOfTheMusic) {
    useDialog(AnsweringView::Run);
    EXPECT_EQ(run(), 0) << err;
    EXPECT_THAT(out, HasSubstr(std::string(kSettingsLines) + "loading complete\n"));
    std::ifstream log("lol.txt");
    std::stringstream logText;
    logText << log.rdbuf();
    EXPECT_EQ(logText.str(), kSettingsLines);
    // The window has the mode chosen in the dialog; frames were drawn and presented.
    std::vector<std::string> windows = adapter->log().entriesOf("createWindow");
    EXPECT_THAT(windows, ::testing::ElementsAre("createWindow BIG 0 0 800 600"));
    EXPECT_THAT(calls(), ::testing::Contains("present"));
    // The folder holds no track files: each of the 23 tracks says so once, in the order they are bound.
    std::vector<std::string> missing;
    for (const std::string& n : shown())
        if (n.rfind("viriverovir|", 0) == 0) missing.push_back(n);
    ASSERT_EQ(missing.size(), 23u);
    EXPECT_EQ(missing.front(), "viriverovir|synced_0_part.track");
    EXPECT_EQ(missing.back(), "viriverovir|synced_3_smile.track");
}

struct FailureCase {
    const char* name;
    std::function<void(StartupTest&)> arrange;
    int result;
    std::string stdoutEnd;  // what standard output ends with
    std::string stderrHas;  // a text standard error holds; empty: nothing is required
    std::string notice;     // the first notice, "caption|text"; empty: none
    bool loadingComplete;
};

// Test names and failure messages show the case by its name, not as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class StartupFailureTest : public StartupTest, public testing::WithParamInterface<FailureCase> {};

const FailureCase kFailures[] = {
    {"DialogExit", [](StartupTest& t) { t.useDialog(AnsweringView::Exit); }, 0, "hooo", "", "", false},
    {"DialogUnavailable", [](StartupTest& t) { t.useDialog(AnsweringView::Unshowable); }, -1, "",
     "*** error: the setup dialog could not be shown", "", false},
    {"NoAdapter", [](StartupTest& t) { t.adapter.reset(); }, -1, "au\n", "",
     "D3D9Init|Failed Direct3DCreate9(SDK_VERSION)", false},
    {"NoWindow", [](StartupTest& t) { t.adapter->config().hasDisplay = false; }, -1, "au\n",
     "no display to open a window on", "ERROR|CreateWindowEx()", false},
    {"NoDevice", [](StartupTest& t) { t.adapter->log().failCall("createDevice"); }, -1, "au\n", "",
     "Error::D3D9Init|CreateDevice", false},
    {"NoDepthStencil", [](StartupTest& t) { t.adapter->log().failCall("createDepthStencilSurface"); }, -1,
     "au\n", "", "Error::D3D9Init|CreateDepthStencilSurface", false},
    {"AudioAlreadySetUp", [](StartupTest&) { platform::audio::init(platform::audio::Output::Silent); }, -1,
     "auda2\n", "*** error: failed to init bass\n", "", false},
    {"MusicMissing", [](StartupTest& t) { fs::remove(t.folder / app::musicFile); }, 0, "ms = 0\n", "",
     "fucked stream|error", false},
    {"MusicNotAnMp3", [](StartupTest& t) { std::ofstream(t.folder / app::musicFile) << "not music"; }, 0,
     "ms = 0\n", "", "fucked stream|error", false},
    {"StartPastTheMusic", [](StartupTest& t) { t.options.startSeconds = 5.0; }, 2, "ms = 0\n",
     "show: --start 5 lies past the end of the music", "", false},
    {"CaptureFolderCannotBeMade", [](StartupTest& t) { t.options.capturePath = "/proc/no/frames/"; }, -1,
     "loading complete\n", "*** error: cannot make the frame folder /proc/no/frames/",
     "Failed To Open The MeshFile|brumvale/meshes/firstscene.SCENEPlane01.mesh", true},
    // The level is checked against the device as the dialog checks it, before anything is written.
    {"MultisampleUnsupported", [](StartupTest& t) { t.options.multisample = 8; }, 2, "",
     "show: --multisample 8 is not supported by this device; it supports 0, 2 and 4\n", "", false},
    // A capture needs its music; a plain run without it still ends with 0.
    {"CaptureWithoutMusic",
     [](StartupTest& t) {
         fs::remove(t.folder / app::musicFile);
         t.options.capturePath = (t.folder / "frames/").string();
     },
     -1, "ms = 0\n",
     "*** error: the music brumvale/orvel-tuv-kx2008.mp3 could not be opened; nothing captured",
     "fucked stream|error", false},
    {"CaptureOntoTheMusic",
     [](StartupTest& t) { t.options.capturePath = (t.folder / app::musicFile).string(); }, 2,
     "loading complete\n", "is the show's music (brumvale/orvel-tuv-kx2008.mp3); it would be overwritten",
     "Failed To Open The MeshFile|brumvale/meshes/firstscene.SCENEPlane01.mesh", true},
};

TEST_P(StartupFailureTest, EndsWithItsOutputAndResult) {
    const FailureCase& c = GetParam();
    c.arrange(*this);
    EXPECT_EQ(run(), c.result) << err;
    EXPECT_GE(out.size(), c.stdoutEnd.size());
    EXPECT_EQ(out.substr(out.size() - std::min(out.size(), c.stdoutEnd.size())), c.stdoutEnd) << out;
    EXPECT_THAT(err, HasSubstr(c.stderrHas));
    if (c.notice.empty()) {
        EXPECT_TRUE(shown().empty()) << testing::PrintToString(shown());
    } else {
        ASSERT_FALSE(shown().empty());
        EXPECT_EQ(shown().front(), c.notice);
    }
    EXPECT_EQ(out.find("loading complete") != std::string::npos, c.loadingComplete);
    EXPECT_THAT(calls(), Not(::testing::Contains("present")));
}

INSTANTIATE_TEST_SUITE_P(Startup, StartupFailureTest, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// Exit in the dialog opens no window at all.
TEST_F(StartupTest, DialogExitOpensNoWindow) {
    useDialog(AnsweringView::Exit);
    EXPECT_EQ(run(), 0);
    EXPECT_THAT(calls(), Not(::testing::Contains("createWindow")));
    EXPECT_FALSE(fs::exists("lol.txt"));
}

}  // namespace
