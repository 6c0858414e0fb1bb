// The show in a real window on a virtual X server: it opens its window, shows a frame and closes when
// Escape is pressed; in the live mode its keys and title work and a saved sheet reaches the screen.
#include <gtest/gtest.h>
#include <locale.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "tests/e2e/ChildProcess.h"
#include "tests/e2e/DataFolder.h"

// Last: Xlib defines macros (None, Bool, Status) that clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;

// The sanitizer build's program keeps reporting leaks of its own, but not those of the window's system
// libraries (D-Bus, opened by SDL).
const std::string kLeakSuppressions = "LSAN_OPTIONS=suppressions=" SHOW_SOURCE_DIR "/tests/e2e/lsan.supp";

// An Xvfb server on the first free display number from 140 on, stopped at the end.
class VirtualDisplay {
  public:
    explicit VirtualDisplay(const std::string& logFolder) {
        for (int number = 140; number < 160 && !display_; ++number) {
            if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
            name_ = ":" + std::to_string(number);
            server_ = std::make_unique<e2e::ChildProcess>(
                std::vector<std::string>{xvfbPath(), name_, "-screen", "0", "1280x720x24", "-nolisten",
                                         "tcp"},
                std::vector<std::string>{}, logFolder + "/xvfb.out", logFolder + "/xvfb.err");
            // The server is ready when a client can connect; it ends at once when the number is taken.
            for (auto deadline = std::chrono::steady_clock::now() + 15s;
                 server_->running() && !display_ && std::chrono::steady_clock::now() < deadline;
                 std::this_thread::sleep_for(100ms))
                display_ = XOpenDisplay(name_.c_str());
            if (!display_) server_->stop();
        }
    }
    ~VirtualDisplay() {
        if (display_) XCloseDisplay(display_);
        if (server_) server_->stop();
    }

    Display* display() const { return display_; }
    const std::string& name() const { return name_; }

    // The colour of a screen pixel as 0xRRGGBB.
    uint32_t pixel(int x, int y) const {
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0xFFFFFFFF;
        uint32_t value = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
        XDestroyImage(image);
        return value;
    }

    // Moves the pointer over (x, y), which gives that window the keyboard, then presses and releases a key.
    void pressKey(KeySym key, int x, int y) const {
        XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
        KeyCode code = XKeysymToKeycode(display_, key);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XSync(display_, False);
    }

    // The name of the first top-level window whose name starts with `prefix`; empty when there is none.
    std::string windowName(const std::string& prefix) const {
        Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
        unsigned count = 0;
        std::string found;
        if (!XQueryTree(display_, root, &root, &parent, &children, &count)) return found;
        for (unsigned i = 0; i < count && found.empty(); ++i) {
            char* name = nullptr;
            if (XFetchName(display_, children[i], &name) && name) {
                if (std::string(name).rfind(prefix, 0) == 0) found = name;
                XFree(name);
            }
        }
        if (children) XFree(children);
        return found;
    }

    static std::string xvfbPath() {
        for (const char* path : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
            if (access(path, X_OK) == 0) return path;
        return "";
    }

  private:
    std::string name_;
    std::unique_ptr<e2e::ChildProcess> server_;
    Display* display_ = nullptr;
};

// Checks `done` every 50 ms while the show runs, for up to a minute; whether it came true.
template <class Done>
bool waitWhileRunning(e2e::ChildProcess& show, Done done) {
    for (auto deadline = std::chrono::steady_clock::now() + 60s;
         show.running() && std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(50ms))
        if (done()) return true;
    return false;
}

TEST(WindowE2e, ShowsAFrameInItsWindowAndClosesOnEscape) {
    if (VirtualDisplay::xvfbPath().empty()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    e2e::DataFolder data;
    // A minute of music, so that only Escape can end the show within the test.
    ASSERT_TRUE(data.addMusic(60.0));
    // Every track file present: a window run shows a missing file in a modal box, which would wait for a
    // click.
    data.addEmptyTracks();
    VirtualDisplay screen(data.path());
    ASSERT_NE(screen.display(), nullptr) << "Xvfb did not start: " << e2e::readFile(data.path("xvfb.err"));
    int event, error, major, minor;
    ASSERT_TRUE(XTestQueryExtension(screen.display(), &event, &error, &major, &minor));

    e2e::ChildProcess show({SHOW_PROGRAM, "--mode", "800x600", "--windowed", "--data", data.path()},
                           {"DISPLAY=" + screen.name(), "SDL_AUDIODRIVER=dummy", kLeakSuppressions},
                           data.path("show.out"), data.path("show.err"));
    ASSERT_TRUE(show.started());

    // 800 x 600 windowed: a 800 x 450 band 75 pixels from the top of the window at the screen's corner.
    bool shown = false;
    for (auto deadline = std::chrono::steady_clock::now() + 60s;
         !shown && show.running() && std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(200ms))
        shown = screen.pixel(400, 300) == 0x00FF00 && screen.pixel(400, 30) == 0x000000;
    ASSERT_TRUE(shown) << "no frame on the screen; the show's errors: "
                       << e2e::readFile(data.path("show.err"));
    EXPECT_EQ(screen.pixel(400, 580), 0x000000u);
    ASSERT_TRUE(show.running());

    screen.pressKey(XK_Escape, 400, 300);
    std::optional<int> status = show.wait(30s);
    ASSERT_TRUE(status.has_value()) << "the show did not close on Escape";
    EXPECT_EQ(*status, 0) << e2e::readFile(data.path("show.err"));
    EXPECT_NE(e2e::readFile(data.path("show.out")).find("loading complete\n"), std::string::npos);
}

// Through the setup dialog in a German session: the dialog takes on the user's locale, and the show after
// it still reads its effects and writes its settings with a decimal point.
TEST(WindowE2e, AfterTheDialogInACommaLocaleNumbersKeepTheirPoint) {
    if (VirtualDisplay::xvfbPath().empty()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    // Without the locale the show would run in C and prove nothing.
    locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", locale_t(0));
    ASSERT_NE(german, locale_t(0)) << "the locale de_DE.UTF-8 is not installed (tools/deps.sh generates it)";
    freelocale(german);
    e2e::DataFolder data;
    ASSERT_TRUE(data.addMusic(60.0));
    data.addEmptyTracks();
    VirtualDisplay screen(data.path());
    ASSERT_NE(screen.display(), nullptr) << "Xvfb did not start: " << e2e::readFile(data.path("xvfb.err"));

    e2e::ChildProcess show({SHOW_PROGRAM, "--data", data.path()},
                           {"DISPLAY=" + screen.name(), "SDL_AUDIODRIVER=dummy", "LC_ALL=de_DE.UTF-8",
                            "LANG=de_DE.UTF-8", kLeakSuppressions},
                           data.path("show.out"), data.path("show.err"));
    ASSERT_TRUE(show.started());
    auto waitFor = [&](auto done) { return waitWhileRunning(show, done); };
    ASSERT_TRUE(waitFor([&] { return !screen.windowName("brumvale_tarnik").empty(); }))
        << "no setup dialog; the show's errors: " << e2e::readFile(data.path("show.err"));
    // Return runs the dialog's default choice; the window may be named before it takes keys, so Return is
    // pressed again now and then until the show starts.
    auto lastPress = std::chrono::steady_clock::now() - 10s;
    ASSERT_TRUE(waitFor([&] {
        // A hundred frames drawn: the frame rate line.
        if (e2e::readFile(data.path("show.out")).find("fps = ") != std::string::npos) return true;
        if (std::chrono::steady_clock::now() - lastPress > 2s &&
            !screen.windowName("brumvale_tarnik").empty()) {
            screen.pressKey(XK_Return, 640, 360);
            lastPress = std::chrono::steady_clock::now();
        }
        return false;
    })) << "the show did not start after the dialog; "
        << e2e::readFile(data.path("show.out")) << e2e::readFile(data.path("show.err"));

    screen.pressKey(XK_Escape, 640, 360);
    std::optional<int> status = show.wait(30s);
    ASSERT_TRUE(status.has_value()) << "the show did not close on Escape";
    EXPECT_EQ(*status, 0) << e2e::readFile(data.path("show.err"));
    const std::string err = e2e::readFile(data.path("show.err"));
    EXPECT_EQ(err.find("expected a number"), std::string::npos) << err;
    EXPECT_EQ(err.find("Shader Compilation Error"), std::string::npos) << err;
    const std::string log = e2e::readFile(data.path("lol.txt"));
    EXPECT_NE(log.find("ratio  = 1."), std::string::npos) << log;
    EXPECT_EQ(log.find(','), std::string::npos) << log;
}

// The live mode in a window: the title tells where the show is, Space pauses it, Right moves a bar, and a
// saved sheet changes the picture while the show runs.
TEST(WindowE2e, LiveModePausesSeeksAndShowsASavedSheet) {
    if (VirtualDisplay::xvfbPath().empty()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    e2e::DataFolder data;
    ASSERT_TRUE(data.addMusic(60.0));
    data.addEmptyTracks();
    const std::string sheet = data.path("live.sheet");
    auto writeSheet = [&](int filter) {
        std::ofstream(sheet) << "track 0_part\n    0 0\ntrack 0_filter\n    0 " << filter << "\n";
    };
    writeSheet(0);
    VirtualDisplay screen(data.path());
    ASSERT_NE(screen.display(), nullptr) << "Xvfb did not start: " << e2e::readFile(data.path("xvfb.err"));

    e2e::ChildProcess show(
        {SHOW_PROGRAM, "--live", "--sheet", sheet, "--mode", "800x600", "--windowed", "--data", data.path()},
        {"DISPLAY=" + screen.name(), "SDL_AUDIODRIVER=dummy", kLeakSuppressions}, data.path("show.out"),
        data.path("show.err"));
    ASSERT_TRUE(show.started());
    auto waitFor = [&](auto done) { return waitWhileRunning(show, done); };
    // "BIG  0:05.6  row 72  beat 14  intro  60 fps  paused": the row, -1 when the title has none.
    auto titleRow = [&] {
        std::string title = screen.windowName("BIG ");
        size_t at = title.find("  row ");
        return at == std::string::npos ? -1L : std::stol(title.substr(at + 6));
    };

    ASSERT_TRUE(waitFor([&] { return screen.pixel(400, 300) == 0x00FF00 && titleRow() >= 0; }))
        << "no frame or title; the show's errors: " << e2e::readFile(data.path("show.err"));
    EXPECT_NE(screen.windowName("BIG ").find("  intro  "), std::string::npos) << screen.windowName("BIG ");

    screen.pressKey(XK_space, 400, 300);
    ASSERT_TRUE(waitFor([&] { return screen.windowName("BIG ").find("paused") != std::string::npos; }));
    const long pausedRow = titleRow();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(titleRow(), pausedRow);
    // From the start, exactly on row 0, one bar on is row 20.
    screen.pressKey(XK_Home, 400, 300);
    EXPECT_TRUE(waitFor([&] { return titleRow() == 0; })) << screen.windowName("BIG ");
    screen.pressKey(XK_Right, 400, 300);
    EXPECT_TRUE(waitFor([&] { return titleRow() == 20; })) << screen.windowName("BIG ");
    EXPECT_NE(screen.windowName("BIG ").find("paused"), std::string::npos);

    // The edge filter of a flat picture is black.
    writeSheet(2);
    EXPECT_TRUE(waitFor([&] { return screen.pixel(400, 300) == 0x000000; }))
        << "the saved sheet did not reach the screen; " << e2e::readFile(data.path("show.out"));

    screen.pressKey(XK_Escape, 400, 300);
    std::optional<int> status = show.wait(30s);
    ASSERT_TRUE(status.has_value()) << "the show did not close on Escape";
    EXPECT_EQ(*status, 0) << e2e::readFile(data.path("show.err"));
    EXPECT_NE(e2e::readFile(data.path("show.out")).find("live: compiled " + sheet), std::string::npos);
}

}  // namespace
