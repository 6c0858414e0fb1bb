/*
 * Tests the setup dialog model against a recording adapter built from a config. openOn opens a
 * SetupDialog whose standard output goes into a temporary file, then gathers the dialog content,
 * the printed text and the mode table. The first tests check the lists shown (modes,
 * multisampling, aspects), their preselections and the printed row-to-mode lines. Later tests
 * check what finish writes into a DisplaySettingsRecord for each button; in every such test open
 * is called before finish. The RunSetupDialog fixture drives runSetupDialog end to end through a
 * ScriptedView, checking the outcome, the settings log and the messages on standard error.
 */
#include "app/SetupDialog.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/device/recording/RecordingAdapter.h"
#include "platform/notice/Notice.h"

namespace {

namespace device = platform::device;
namespace dialog = platform::dialog;
using app::SetupDialog;

// Every mode the tests build has the FormatX8R8G8B8 format; only width, height and refresh (60 Hz
// unless given) vary.
device::DisplayMode mode(uint32_t w, uint32_t h, uint32_t hz = 60) {
    return {w, h, hz, device::FormatX8R8G8B8};
}

// Standard output of the model, caught in a temporary file.
class Output {
  public:
    // The standard library removes a tmpfile file when it is closed, so nothing is left on disk
    // after the destructor.
    Output() : file_(std::tmpfile()) {}
    ~Output() { std::fclose(file_); }
    std::FILE* file() { return file_; }
    // Each call flushes and rewinds, so it returns everything written so far, even when called
    // twice in a row as the Exit test does.
    std::string text() {
        std::fflush(file_);
        std::rewind(file_);
        std::string s;
        for (int c; (c = std::fgetc(file_)) != EOF;) s += static_cast<char>(c);
        return s;
    }

  private:
    std::FILE* file_;
};

struct Opened {
    dialog::DialogContent content;
    std::string output;
    std::vector<int32_t> table;
};

// The adapter and the Output last only for this call, so the text and the table are taken before
// they go; the output is read after open, so it holds only what open printed.
Opened openOn(const device::RecordingAdapterConfig& config) {
    device::Ref<device::RecordingAdapter> adapter(device::createRecordingAdapter(config));
    Output out;
    SetupDialog model(*adapter, out.file());
    Opened opened;
    opened.content = model.open();
    opened.output = out.text();
    opened.table = model.modeTable();
    return opened;
}

struct ModeCase {
    const char* name;
    std::vector<device::DisplayMode> modes;
    std::vector<std::string> lines;
    int selection;
    std::string output;
};

TEST(SetupDialog, ModeListKeepsTheAdaptersNumberingAndPreselectsTheLast800By600) {
    // Modes narrower than 640 are left out (320x240 and 639x480 go, 640x480 stays), yet every row
    // keeps the adapter's index. In "narrow first mode" row 0 is adapter mode 1, printed as " 0 =
    // 1 -> 1". The later of two 800x600 modes is preselected (row 2, the 75 Hz one), duplicates
    // keep their order, and with no 800x600 row 0 is chosen.
    const ModeCase cases[] = {
        {"four modes",
         {mode(640, 480), mode(800, 600), mode(800, 600, 75), mode(1024, 768)},
         {" 0:  640x 480@60Hz", " 1:  800x 600@60Hz", " 2:  800x 600@75Hz", " 3: 1024x 768@60Hz"},
         2,
         " 0 = 0 -> 0\n 1 = 1 -> 1\n 2 = 2 -> 2\n 3 = 3 -> 3\n"},
        {"narrow first mode",
         {mode(320, 240), mode(1024, 768), mode(1920, 1080, 144), mode(639, 480)},
         {" 1: 1024x 768@60Hz", " 2: 1920x1080@144Hz"},
         0,
         " 0 = 1 -> 1\n 1 = 2 -> 2\n"},
        {"duplicates stay, in order",
         {mode(1280, 720), mode(800, 600), mode(1280, 720)},
         {" 0: 1280x 720@60Hz", " 1:  800x 600@60Hz", " 2: 1280x 720@60Hz"},
         1,
         " 0 = 0 -> 0\n 1 = 1 -> 1\n 2 = 2 -> 2\n"},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        device::RecordingAdapterConfig config;
        config.modes = c.modes;
        Opened opened = openOn(config);
        EXPECT_EQ(opened.content.modes, c.lines);
        EXPECT_EQ(opened.content.modeSelection, c.selection);
        EXPECT_EQ(opened.output, c.output);
        EXPECT_TRUE(opened.content.canRun);
        EXPECT_TRUE(opened.content.fullScreen);
        EXPECT_TRUE(opened.content.vsync);
    }
}

// With no modes at all, open raises exactly one notice, prints nothing, leaves all three lists
// empty and cannot run.
TEST(SetupDialog, NoModesShowsTheNoticeAndLeavesEveryListEmpty) {
    device::RecordingAdapterConfig config;
    config.modes.clear();
    platform::ScopedNoticeRecorder notices;
    Opened opened = openOn(config);
    ASSERT_EQ(notices.notices.size(), 1u);
    EXPECT_EQ(notices.notices[0].caption, "GetAdapterModeCount = 0");
    EXPECT_EQ(notices.notices[0].text, "Somethings Terribly Wrong");
    EXPECT_TRUE(opened.content.modes.empty());
    EXPECT_TRUE(opened.content.multisampling.empty());
    EXPECT_TRUE(opened.content.aspects.empty());
    EXPECT_FALSE(opened.content.canRun);
    EXPECT_EQ(opened.output, "");
}

// Unlike the empty adapter, narrow modes alone raise no notice; the mode list is empty with
// selection -1, but the three aspects are still offered.
TEST(SetupDialog, OnlyNarrowModesGiveAnEmptyModeListThatCannotRun) {
    device::RecordingAdapterConfig config;
    config.modes = {mode(320, 240), mode(600, 800)};
    platform::ScopedNoticeRecorder notices;
    Opened opened = openOn(config);
    EXPECT_TRUE(notices.notices.empty());
    EXPECT_TRUE(opened.content.modes.empty());
    EXPECT_EQ(opened.content.modeSelection, -1);
    EXPECT_FALSE(opened.content.canRun);
    EXPECT_EQ(opened.content.aspects.size(), 3u);
}

// Widths run from 640 to 899. Row 259 shows that a three-digit index fills the padding before the
// colon, and that a row that high still maps back to its mode.
TEST(SetupDialog, MoreThan200ModesAreAllListed) {
    device::RecordingAdapterConfig config;
    config.modes.clear();
    for (uint32_t i = 0; i < 260; ++i) config.modes.push_back(mode(640 + i, 480, 60));
    device::Ref<device::RecordingAdapter> adapter(device::createRecordingAdapter(config));
    Output out;
    SetupDialog model(*adapter, out.file());
    dialog::DialogContent content = model.open();
    ASSERT_EQ(content.modes.size(), 260u);
    EXPECT_EQ(content.modes[259], "259:  899x 480@60Hz");
    EXPECT_EQ(model.modeTable().back(), 259);

    // The answer fields are, in order: button, mode row, multisampling row, aspect row, full
    // screen, vsync.
    dialog::DialogAnswer answer{dialog::DialogButton::Run, 259, 0, 0, true, true};
    core::DisplaySettingsRecord settings;
    ASSERT_EQ(model.finish(answer, settings), SetupDialog::Outcome::Run);
    EXPECT_EQ(settings.screenWidth, 899u);
}

struct SampleCase {
    std::vector<device::MultisampleType> supported;
    std::vector<std::string> lines;
    int selection;
};

// Types are listed from 2x upward only while each next one is supported. With 2x and 8x the list
// stops after 2x because 4x is missing; with nothing supported only "No Multisampling" is left.
// The 2x row is preselected only in the cases where 4x is listed too.
TEST(SetupDialog, MultisamplingListStopsAtTheFirstRefusedType) {
    using device::MultisampleType;
    const std::vector<std::string> all = {"No Multisampling",  "2x Multisampling",  "4x Multisampling",
                                          "6x Multisampling",  "8x Multisampling",  "10x Multisampling",
                                          "12x Multisampling", "14x Multisampling", "16x Multisampling"};
    const SampleCase cases[] = {
        {{device::Multisample2, device::Multisample4}, {all[0], all[1], all[2]}, 1},
        {{device::Multisample2}, {all[0], all[1]}, 0},
        {{device::Multisample2, device::Multisample8}, {all[0], all[1]}, 0},
        {{}, {all[0]}, 0},
        {{device::Multisample2, device::Multisample4, device::Multisample6, device::Multisample8,
          device::Multisample10, device::Multisample12, device::Multisample14, device::Multisample16},
         all,
         1},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.lines.size());
        device::RecordingAdapterConfig config;
        config.multisampleTypes = c.supported;
        Opened opened = openOn(config);
        EXPECT_EQ(opened.content.multisampling, c.lines);
        EXPECT_EQ(opened.content.multisampleSelection, c.selection);
    }
}

// The desktop's ratio picks the aspect. 1024x768 (1.33) and 1280x1024 (1.25) give 4:3, 1440x900
// and 1920x1200 (1.6) give 16:10, and 1920x1080, 1366x768 and 2560x1080 give 16:9. A 0x0 desktop
// falls back to row 0.
TEST(SetupDialog, AspectIsPreselectedFromTheDesktopMode) {
    const std::pair<device::DisplayMode, int> cases[] = {
        {mode(1024, 768), 0},  {mode(1280, 1024), 0}, {mode(1440, 900), 1}, {mode(1920, 1200), 1},
        {mode(1920, 1080), 2}, {mode(2560, 1080), 2}, {mode(1366, 768), 2}, {mode(0, 0), 0},
    };
    for (const auto& [desktop, selection] : cases) {
        SCOPED_TRACE(testing::Message() << desktop.width << "x" << desktop.height);
        device::RecordingAdapterConfig config;
        config.desktop = desktop;
        Opened opened = openOn(config);
        EXPECT_EQ(opened.content.aspects, (std::vector<std::string>{"4:3", "16:10", "16:9"}));
        EXPECT_EQ(opened.content.aspectSelection, selection);
    }
}

TEST(SetupDialog, RunStoresTheChosenModeTicksAspectAndSamples) {
    device::RecordingAdapterConfig config;
    config.modes = {mode(320, 240), mode(640, 480), mode(800, 600), mode(800, 600, 75), mode(1024, 768)};
    device::Ref<device::RecordingAdapter> adapter(device::createRecordingAdapter(config));
    Output out;
    SetupDialog model(*adapter, out.file());
    model.open();

    // With 320x240 left out, mode row 2 is the 800x600 at 75 Hz, multisampling row 1 is 2x and
    // aspect row 2 is 16:9.
    dialog::DialogAnswer answer{dialog::DialogButton::Run, 2, 1, 2, true, false};
    core::DisplaySettingsRecord settings;
    ASSERT_EQ(model.finish(answer, settings), SetupDialog::Outcome::Run);
    EXPECT_EQ(settings.screenWidth, 800u);
    EXPECT_EQ(settings.screenHeight, 600u);
    EXPECT_EQ(settings.refreshRate, 75u);
    EXPECT_TRUE(settings.fullScreen);
    EXPECT_FALSE(settings.vsync);
    EXPECT_EQ(settings.aspect, core::aspect16by9);
    EXPECT_EQ(settings.multisampleType, device::Multisample2);
    // The four mapping lines point rows 0 to 3 at adapter modes 1 to 4, since mode 0 (320x240) is
    // not listed; the last line is what finish prints.
    EXPECT_EQ(out.text(),
              " 0 = 1 -> 1\n 1 = 2 -> 2\n 2 = 3 -> 3\n 3 = 4 -> 4\ndismode to udse = 3   off = 2  4\n");

    // An empty or unselected list falls back to its first row; no mode line means nothing to run.
    dialog::DialogAnswer unselected{dialog::DialogButton::Run, 0, -1, -1, false, false};
    ASSERT_EQ(model.finish(unselected, settings), SetupDialog::Outcome::Run);
    EXPECT_EQ(settings.aspect, core::aspect4by3);
    EXPECT_EQ(settings.multisampleType, device::MultisampleNone);
    // Row -1 and row 4 both lie outside the four listed modes, so finish reports NoMode instead of
    // running.
    for (int line : {-1, 4}) {
        dialog::DialogAnswer noMode{dialog::DialogButton::Run, line, 0, 0, true, true};
        EXPECT_EQ(model.finish(noMode, settings), SetupDialog::Outcome::NoMode);
    }
    // Only the button is set here; the remaining fields take their default values.
    EXPECT_EQ(model.finish({dialog::DialogButton::Exit}, settings), SetupDialog::Outcome::Exit);
    EXPECT_EQ(model.finish({dialog::DialogButton::Close}, settings), SetupDialog::Outcome::Closed);
}

// A view that answers as scripted and keeps what it was shown.
class ScriptedView : public dialog::DialogView {
  public:
    // `shows` false makes run fail the way a missing display does, with an error text for
    // runSetupDialog to report.
    explicit ScriptedView(dialog::DialogAnswer answer, bool shows = true) : answer_(answer), shows_(shows) {}
    bool run(const dialog::DialogContent& content, dialog::DialogAnswer* answer,
             std::string* error) override {
        // The content is kept before the answer is decided, so tests can check it even when the
        // view fails.
        shown = content;
        if (!shows_) {
            *error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
            return false;
        }
        *answer = answer_;
        return true;
    }
    dialog::DialogContent shown;

  private:
    dialog::DialogAnswer answer_;
    bool shows_;
};

// Runs in a folder of its own, since Run writes "lol.txt" to the working folder.
class RunSetupDialog : public testing::Test {
  protected:
    // The folder is named by process id, and the test moves into it so that lol.txt is written
    // there rather than into the caller's folder.
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        folder_ = std::filesystem::temp_directory_path() / ("show_dialog_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
    }
    // The old working folder is restored first, since the folder about to be removed is the
    // current one.
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }
    device::Ref<device::RecordingAdapter> adapter{device::createRecordingAdapter()};
    Output out;

  private:
    std::filesystem::path previous_, folder_;
};

TEST_F(RunSetupDialog, RunFillsTheSettingsAndWritesTheLog) {
    // The default fake adapter: 640x480, 800x600, 1024x768, 1280x720, 1920x1080; a 1920x1080 desktop.
    ScriptedView view({dialog::DialogButton::Run, 2, 2, 0, true, true});
    core::DisplaySettingsRecord settings;
    ASSERT_EQ(app::runSetupDialog(*adapter, view, settings, out.file()), app::SetupResult::Run);
    // Preselected are row 1 (800x600, the last 800x600 mode), 16:9 from the 1920x1080 desktop, and
    // the 2x row.
    EXPECT_EQ(view.shown.modeSelection, 1);
    EXPECT_EQ(view.shown.aspectSelection, 2);
    EXPECT_EQ(view.shown.multisampleSelection, 1);

    // The answer picks 1024x768 with 4x samples and 4:3. The render height is 1024 * 9 / 16 = 576
    // and the offset is (768 - 576) / 2 = 96. The same text goes to standard output and into
    // lol.txt.
    const std::string log =
        "screen = 1024x768@60\nrender = 1024x576\noffset = 96\nratio  = 1.333333\nms = 4\n";
    EXPECT_EQ(out.text(),
              " 0 = 0 -> 0\n 1 = 1 -> 1\n 2 = 2 -> 2\n 3 = 3 -> 3\n 4 = 4 -> 4\n"
              "dismode to udse = 2   off = 2  5\n" +
                  log);
    std::ifstream file("lol.txt");
    std::ostringstream written;
    written << file.rdbuf();
    EXPECT_EQ(written.str(), log);
    EXPECT_EQ(settings.renderHeight, 576u);
}

TEST_F(RunSetupDialog, ExitWritesHoooAndChangesNothing) {
    ScriptedView view({dialog::DialogButton::Exit, 1, 0, 0, true, true});
    core::DisplaySettingsRecord settings;
    EXPECT_EQ(app::runSetupDialog(*adapter, view, settings, out.file()), app::SetupResult::Exit);
    // The output is expected to end in "hooo"; the untouched record still has width 0 and no log
    // file is written.
    EXPECT_EQ(out.text().substr(out.text().size() - 4), "hooo");
    EXPECT_EQ(settings.screenWidth, 0u);
    EXPECT_FALSE(std::filesystem::exists("lol.txt"));
}

TEST_F(RunSetupDialog, RunWithNoModeToChooseEndsLikeExitWithAReason) {
    adapter->config().modes.clear();
    platform::ScopedNoticeRecorder notices;
    ScriptedView view({dialog::DialogButton::Run, -1, -1, -1, true, true});
    core::DisplaySettingsRecord settings;
    testing::internal::CaptureStderr();
    // With no mode to run, Run ends as Exit; the reason goes to standard error, and the view was
    // shown content that could not run.
    EXPECT_EQ(app::runSetupDialog(*adapter, view, settings, out.file()), app::SetupResult::Exit);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no display mode"), std::string::npos);
    EXPECT_FALSE(view.shown.canRun);
    EXPECT_FALSE(std::filesystem::exists("lol.txt"));
}

TEST_F(RunSetupDialog, ADialogThatCannotBeShownIsReportedAsUnavailable) {
    ScriptedView view({}, false);
    core::DisplaySettingsRecord settings;
    testing::internal::CaptureStderr();
    // The view's own error text follows the fixed prefix on standard error, and the settings stay
    // untouched.
    EXPECT_EQ(app::runSetupDialog(*adapter, view, settings, out.file()), app::SetupResult::Unavailable);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "the setup dialog cannot be shown: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
    EXPECT_EQ(settings.screenWidth, 0u);
}

TEST_F(RunSetupDialog, CloseBoxEndsTheProcessWithZero) {
    ScriptedView view({dialog::DialogButton::Close, 1, 0, 0, true, true});
    core::DisplaySettingsRecord settings;
    // Close ends the whole process, so it runs as a death test in a child process that must exit
    // with code 0.
    EXPECT_EXIT(app::runSetupDialog(*adapter, view, settings, out.file()), testing::ExitedWithCode(0), "");
}

}  // namespace
