// The synctool program end to end: compile, dump, eval and plot, and its error messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "tests/sync/TempDir.h"

namespace {

namespace fs = std::filesystem;

const std::string kExample = SHOW_DATA_DIR "/example/example.sheet";

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, because
// nothing is copied.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// before the next line runs.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class Synctool : public testing::Test {
  protected:
    struct Result {
        int status;
        std::string out, err;
    };

    // Runs the built synctool through the shell with stdout and stderr sent to files in the
    // temporary folder, then reads both back. The arguments are pasted in as they are, so callers
    // put single quotes around paths. A run ended by a signal reports status -1.
    Result run(const std::string& arguments) {
        std::string command = std::string("'") + SYNCTOOL_PATH + "' " + arguments + " >'" + dir.path("out") +
                              "' 2>'" + dir.path("err") + "'";
        int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(dir.path("out")),
                readFile(dir.path("err"))};
    }

    // Names are sorted so comparisons do not depend on directory order. A missing folder gives an
    // empty list, which is how the error tests check that nothing was written.
    std::vector<std::string> filesIn(const std::string& folder) {
        std::vector<std::string> names;
        if (fs::is_directory(folder))
            for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
};

// Compiles the sheet, dumps every track back to text, compiles that text again and requires the
// same set of files with the same bytes, so dump loses nothing that compile keeps.
TEST_F(Synctool, SheetCompilesDumpsAndCompilesBackToTheSameFiles) {
    ASSERT_EQ(run("compile '" + kExample + "' '" + dir.path("a") + "'").status, 0);
    std::vector<std::string> files = filesIn(dir.path("a"));
    ASSERT_EQ(files.size(), 8u);
    EXPECT_EQ(files[0], "synced_0_fade.track");

    // A newline between dumps keeps each track's text apart in the joined sheet.
    std::string dumped;
    for (const std::string& file : files) {
        Result dump = run("dump '" + dir.path("a/" + file) + "'");
        ASSERT_EQ(dump.status, 0) << dump.err;
        dumped += dump.out + "\n";
    }
    writeFile(dir.path("dumped.sheet"), dumped);
    ASSERT_EQ(run("compile '" + dir.path("dumped.sheet") + "' '" + dir.path("b") + "'").status, 0);
    ASSERT_EQ(filesIn(dir.path("b")), files);
    for (const std::string& file : files)
        EXPECT_EQ(readFile(dir.path("b/" + file)), readFile(dir.path("a/" + file))) << file;
}

TEST_F(Synctool, EvalPrintsOneValuePerRow) {
    writeFile(dir.path("s.sheet"), "track x\n10 2 linear\n14 6\ntrack y\n0 1\n");
    ASSERT_EQ(run("compile '" + dir.path("s.sheet") + "' '" + dir.path("t") + "'").status, 0);
    // Track x rises linearly from 2 at row 10 to 6 at row 14. Row 9.9, before the first key, gives
    // 2. Row 12 is halfway, 4. Row 13.99 gives 2 + 3.99, printed as the float 5.98999977. Row 11.5
    // gives 3.5, and row 100 holds the last value, 6.
    Result eval = run("eval '" + dir.path("t/synced_x.track") + "' 9.9 12 13.99 11.5 100 -1");
    EXPECT_EQ(eval.status, 0) << eval.err;
    EXPECT_EQ(eval.out, "2\n4\n5.98999977\n3.5\n6\n6\n");
}

// Each case must exit with 1 and print the sheet path, then ":line: message", with no output
// folder left behind. The empty sheet's message carries no line number.
TEST_F(Synctool, SheetErrorsNameFileAndLineAndWriteNothing) {
    const std::pair<const char*, const char*> cases[] = {
        {"0 1\n", ":1: a key before any 'track' line"},
        {"track a\n0 1\n4 2 cubic\n",
         ":3: unknown interpolation 'cubic' (step, linear, cosine or quadratic)"},
        {"track a\n8 1\n\n# note\n5 2\n", ":5: row 5 does not come after row 8 of line 2; rows must ascend"},
        {"track a\n8 1\n8 2\n", ":3: row 8 does not come after row 8 of line 2; rows must ascend"},
        {"track a\n2.3b 1\n", ":2: beat 2.3 does not fall on a whole row (5 rows per beat)"},
        {"track a\n4294967296 1\n", ":2: row 4294967296 is beyond the last row 4294967295"},
        {"track a\n-3 1\n", ":2: '-3' is not a time: write a row (160) or beats (32b)"},
        {"track a\n0 1.2.3\n", ":2: '1.2.3' is not a finite number"},
        {"track a\n0 inf\n", ":2: 'inf' is not a finite number"},
        {"track a\n0 1 linear extra\n", ":2: unexpected 'extra' after the interpolation kind"},
        {"track a\n0\n", ":2: a key needs a time and a value"},
        {"track\n", ":1: 'track' needs a name"},
        {"track a/b\n", ":1: track name 'a/b' may not hold '/', '\\' or unprintable characters"},
        {"track a\n0 1\ntrack b\n0 1\ntrack a\n", ":5: track 'a' is already defined at line 1"},
        {"# nothing\n", ": no tracks in the sheet"},
    };
    // The same file is rewritten for each case, so only that case's text is parsed.
    std::string sheet = dir.path("bad.sheet");
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        writeFile(sheet, text);
        Result result = run("compile '" + sheet + "' '" + dir.path("out_tracks") + "'");
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, sheet + message + "\n");
        EXPECT_TRUE(filesIn(dir.path("out_tracks")).empty());
    }
}

// The missing file and the truncated file both exit with 1, and nothing reaches stdout before the
// truncation error. A row argument that is not a number has its own message, and an unknown
// command exits with 2, not 1.
TEST_F(Synctool, UnreadableTrackFilesAreErrors) {
    writeFile(dir.path("short.track"), std::string("\x02\0\0\0\x01\0\0\0", 8));
    Result missing = run("dump '" + dir.path("none.track") + "'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, dir.path("none.track") + ": cannot open the track file\n");
    Result truncated = run("eval '" + dir.path("short.track") + "' 0");
    EXPECT_EQ(truncated.status, 1);
    EXPECT_EQ(truncated.err, dir.path("short.track") + ": truncated after 0 of 2 keys\n");
    EXPECT_EQ(truncated.out, "");
    EXPECT_EQ(run("eval '" + dir.path("short.track") + "' twelve").err, "'twelve' is not a row number\n");
    EXPECT_EQ(run("frobnicate").status, 2);
}

// Plot takes either the sheet or the compiled folder. The output counts as a PNG when it has the
// 8-byte PNG signature and more than 1000 bytes. It is removed after each input, so the next input
// must write it afresh.
TEST_F(Synctool, PlotsASheetOrAFolderAsAPng) {
    ASSERT_EQ(run("compile '" + kExample + "' '" + dir.path("t") + "'").status, 0);
    for (const std::string& input : {kExample, dir.path("t")}) {
        Result result = run("plot '" + input + "' '" + dir.path("p.png") + "'");
        ASSERT_EQ(result.status, 0) << result.err;
        std::string png = readFile(dir.path("p.png"));
        ASSERT_GT(png.size(), 1000u);
        EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
        fs::remove(dir.path("p.png"));
    }
}

// A write that fails is an error naming the file and the reason, never a success, and leaves no
// temporary file behind; so is a dump into a full standard output.
TEST_F(Synctool, FailedWritesAreErrorsNamingTheFileAndTheReason) {
    ASSERT_EQ(run("compile '" + kExample + "' '" + dir.path("t") + "'").status, 0);
    // /dev/full opens but fails every write with "No space left on device"; the link checks that
    // the same holds when writing through a symlink.
    fs::create_symlink("/dev/full", dir.path("full.png"));
    const std::string noSpace = ": cannot write the file (No space left on device)\n";
    const struct {
        std::string out, err;
    } cases[] = {
        {dir.path("no/folder/p.png"),
         dir.path("no/folder/p.png") + ": cannot create the file (No such file or directory)\n"},
        {"/dev/full", "/dev/full" + noSpace},
        {dir.path("full.png"), dir.path("full.png") + noSpace},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        Result bad = run("plot '" + dir.path("t") + "' '" + c.out + "'");
        EXPECT_EQ(bad.status, 1);
        EXPECT_EQ(bad.err, c.err);
    }
    // Only the run's own out and err, the link and the compiled folder remain, so no failed plot
    // left a file behind.
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"err", "full.png", "out", "t"}));

    const std::string track = dir.path("t/" + filesIn(dir.path("t")).front());
    // Called directly rather than through run, so that stdout can go to /dev/full while stderr is
    // still captured.
    int status = std::system(
        ("'" SYNCTOOL_PATH "' dump '" + track + "' >/dev/full 2>'" + dir.path("err") + "'").c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_EQ(readFile(dir.path("err")),
              "synctool: cannot write standard output (No space left on device)\n");
}

}  // namespace
