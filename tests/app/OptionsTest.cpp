/*
 * Checks app::parseOptions against command lines. The parse helper records a failure when a line
 * meant to be accepted is refused, and still returns the options. The first tests check the values
 * and flags that accepted options set. A table of refused lines then checks that parsing fails and
 * that each error begins with a given sentence. Every test builds its own RunOptions, so no state
 * passes between tests.
 */
#include "app/Options.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// EXPECT_TRUE is non-fatal: a refused line marks the test failed and prints the parser's error,
// but the options set so far are still returned, so the caller's checks keep running.
app::RunOptions parse(std::vector<std::string> args) {
    app::RunOptions options;
    std::string error;
    EXPECT_TRUE(app::parseOptions(args, &options, &error)) << error;
    return options;
}

// With no arguments every default holds: the dialog is shown, the run is not headless and no
// capture path is set.
TEST(Options, NoArgumentsKeepsThePlainRunWithTheDialog) {
    app::RunOptions options = parse({});
    EXPECT_FALSE(options.skipDialog);
    EXPECT_FALSE(options.headless);
    EXPECT_TRUE(options.capturePath.empty());
}

TEST(Options, SettingsSkipTheDialogAndCaptureRendersHeadless) {
    app::RunOptions options = parse({"--mode", "1024x768@75", "--fullscreen", "--multisample", "4",
                                     "--aspect", "4:3", "--data", "data", "--start", "12.5", "--end", "20"});
    // Any setting given on the command line sets skipDialog, even without --capture.
    EXPECT_TRUE(options.skipDialog);
    EXPECT_EQ(options.width, 1024u);
    EXPECT_EQ(options.height, 768u);
    EXPECT_EQ(options.refreshRate, 75u);
    EXPECT_TRUE(options.fullScreen);
    EXPECT_EQ(options.multisample, 4u);
    // "4:3" must parse to exactly the float 4.0f / 3.0f, since EXPECT_EQ compares exact floats,
    // not nearby ones.
    EXPECT_EQ(options.aspect, 4.0f / 3.0f);
    EXPECT_EQ(options.dataDir, "data");
    EXPECT_EQ(options.startSeconds, 12.5);
    EXPECT_EQ(options.endSeconds, 20.0);

    // A capture alone implies both headless and skipDialog, and keepPartial stays off unless it is
    // asked for.
    options = parse({"--capture", "out.mp4", "--fps", "30"});
    EXPECT_TRUE(options.headless);
    EXPECT_TRUE(options.skipDialog);
    EXPECT_EQ(options.capturePath, "out.mp4");
    EXPECT_EQ(options.framesPerSecond, 30u);
    EXPECT_FALSE(options.keepPartial);

    // A name that starts with a dash is a file name here, and so is "./pipe:1.mkv"; odd sizes suit frames.
    EXPECT_EQ(parse({"--capture", "-x.mp4", "--keep-partial"}).capturePath, "-x.mp4");
    EXPECT_TRUE(parse({"--capture", "-x.mp4", "--keep-partial"}).keepPartial);
    EXPECT_EQ(parse({"--capture", "./pipe:1.mkv"}).capturePath, "./pipe:1.mkv");
    // The odd size 1281x721 is accepted for a folder capture, while the table below refuses odd
    // sizes for a video file.
    EXPECT_EQ(parse({"--capture", "frames/", "--mode", "1281x721"}).width, 1281u);
    EXPECT_EQ(parse({"--capture", "take.2/", "--mode", "1281x721"}).width, 1281u);  // a folder, dot or not

    // The edges of what is accepted: a mode 16384 wide and 16 high, a stretch from the very start.
    options = parse({"--mode", "16384x16", "--start", "0", "--end", "0.5"});
    // 16384 is the widest mode accepted; the table below refuses 16385 as either width or height.
    EXPECT_EQ(options.width, 16384u);
    EXPECT_EQ(options.height, 16u);
    EXPECT_EQ(options.startSeconds, 0.0);
}

// The live mode keeps the dialog unless settings skip it; its sheet is named from the starting folder,
// since --data changes the folder before the sheet is read.
TEST(Options, LiveTakesItsSheetFromTheStartingFolder) {
    // --live alone keeps the dialog and leaves sheetPath empty.
    app::RunOptions options = parse({"--live"});
    EXPECT_TRUE(options.live);
    EXPECT_FALSE(options.skipDialog);
    EXPECT_TRUE(options.sheetPath.empty());

    options = parse({"--data", "data", "--sheet", "sheets/../my.sheet", "--live", "--headless"});
    EXPECT_TRUE(options.live);
    // The sheet is resolved against the folder at parse time and its ".." is folded away, so
    // "sheets/../my.sheet" becomes current_path()/my.sheet.
    EXPECT_EQ(options.sheetPath, (std::filesystem::current_path() / "my.sheet").string());
}

TEST(Options, BadValuesAreRefusedWithASentenceNamingThem) {
    struct Case {
        std::vector<std::string> args;
        const char* messageStart;
    };
    // Each refusal is matched only by its start, so messages such as the protocol ones may carry
    // more text after it.
    const Case cases[] = {
        {{"--mode", "1280"}, "bad --mode '1280'"},
        {{"--mode", "0x720"}, "bad --mode '0x720'"},
        {{"--mode", "1280x720@"}, "bad --mode '1280x720@'"},
        {{"--mode", "16385x720"}, "bad --mode '16385x720'"},
        {{"--mode", "1280x16385"}, "bad --mode '1280x16385'"},
        {{"--multisample", "3"}, "bad --multisample '3'"},
        {{"--multisample", "-2"}, "bad --multisample '-2'"},
        {{"--aspect", "21:9"}, "bad --aspect '21:9'"},
        {{"--fps", "0"}, "bad --fps '0'"},
        {{"--fps", "60fps"}, "bad --fps '60fps'"},
        {{"--start", "-1"}, "bad --start '-1'"},
        {{"--end", "nan"}, "bad --end 'nan'"},
        {{"--start", "10", "--end", "5"}, "--end must lie after --start"},
        {{"--capture"}, "option --capture needs a value"},
        {{"--capture", ""}, "bad --capture '': expected a video file or a folder"},
        {{"--capture", "pipe:1.mkv"}, "bad --capture 'pipe:1.mkv': names a protocol, not a file"},
        {{"--capture", "http://example.org/a.mp4"},
         "bad --capture 'http://example.org/a.mp4': names a protocol"},
        {{"--mode", "1281x720", "--capture", "o.mp4"}, "--mode 1281x720 cannot be captured to a video"},
        {{"--capture", "o.mkv", "--mode", "1280x721"}, "--mode 1280x721 cannot be captured to a video"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--sheet", "my.sheet"}, "--sheet works only with --live"},
        {{"--live", "--sheet", ""}, "bad --sheet ''"},
    };
    for (const Case& c : cases) {
        app::RunOptions options;
        std::string error;
        // A fresh RunOptions and error string per case keep one case's output from leaking into
        // the next.
        EXPECT_FALSE(app::parseOptions(c.args, &options, &error)) << c.messageStart;
        // rfind(start, 0) returns 0 only when the error begins with messageStart; any other
        // result, npos included, fails.
        EXPECT_EQ(error.rfind(c.messageStart, 0), 0u) << error;
    }
}

}  // namespace
