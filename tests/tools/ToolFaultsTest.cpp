// The command-line tools as a careless or hostile user runs them: an output aimed at one of the tool's own
// inputs, directly or through a link, is refused with status 2 and the input is left as it was; inputs
// that are devices or too large for one picture are refused before memory runs out; an option is never
// taken for a folder to write into.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/sync/TempDir.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ToolRun {
    int status = -1;
    std::string out, err;
};

// Runs a command line in `folder` with a time limit, so that a tool that blocks fails instead of hanging.
ToolRun runIn(const TempDir& folder, const std::string& command) {
    const std::string line = "cd '" + folder.path() + "' && timeout 120 " + command + " >'" +
                             folder.path("out.txt") + "' 2>'" + folder.path("err.txt") + "'";
    const int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(folder.path("out.txt")),
            readFile(folder.path("err.txt"))};
}

std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

struct OverwriteCase {
    const char* name;
    const char* input;  // the file the tool reads, made in the folder from `source`
    std::string source;
    std::string command;  // run in the folder; OUT is where the output is aimed
    const char* output;   // the input itself, a folder holding it, or a link to it
    bool link;            // the output is a link to the input, made before the run
    const char* refusal;
};

TEST(ToolOutputs, AnOutputThatIsTheToolsOwnInputIsRefusedAndTheInputKept) {
    const std::string score = std::string(SHOW_DATA_DIR) + "/music/orvel.score";
    const std::string sheet = std::string(SHOW_DATA_DIR) + "/example/example.sheet";
    std::vector<OverwriteCase> cases = {
        {"musicgen", "s.score", score, quoted(MUSICGEN_PATH) + " s.score --bars 1 -o OUT", "s.score", false,
         "is the score being read; it would be overwritten"},
        {"musicgen through a link", "s.score", score, quoted(MUSICGEN_PATH) + " s.score --bars 1 -o OUT",
         "link.wav", true, "is the score being read; it would be overwritten"},
        {"synctool plot", "a.sheet", sheet, quoted(SYNCTOOL_PATH) + " plot a.sheet OUT", "a.sheet", false,
         "is a file synctool reads; it would be overwritten"},
        {"synctool plot through a link", "a.sheet", sheet, quoted(SYNCTOOL_PATH) + " plot a.sheet OUT",
         "link.png", true, "is a file synctool reads; it would be overwritten"},
        // The example has a track "0_part": its track file would take the sheet's place.
        {"synctool compile", "synced_0_part.track", sheet,
         quoted(SYNCTOOL_PATH) + " compile synced_0_part.track OUT", ".", false,
         "is a file synctool reads; it would be overwritten"},
    };
#ifdef ASSETSHEET_PATH
    // A data folder holding only the first texture of the load list: the asset sheet reads it, and the
    // rest of the list stops there.
    const std::string kFont = std::string(SHOW_DATA_DIR) + "/brumvale/textures/font.png";
    cases.push_back({"assetsheet", "data/brumvale/textures/font.png", kFont,
                     quoted(ASSETSHEET_PATH) + " OUT --data data", "data/brumvale/textures/font.png", false,
                     "is a file assetsheet reads; it would be overwritten"});
    cases.push_back({"assetsheet through a link", "data/brumvale/textures/font.png", kFont,
                     quoted(ASSETSHEET_PATH) + " OUT --data data", "link.png", true,
                     "is a file assetsheet reads; it would be overwritten"});
#endif
    for (const OverwriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string input = folder.path(c.input);
        fs::create_directories(fs::path(input).parent_path());
        fs::copy_file(c.source, input);
        const std::string before = readFile(input);
        if (c.link) fs::create_symlink(input, folder.path(c.output));
        std::string command = c.command;
        command.replace(command.find("OUT"), 3, c.output);

        ToolRun run = runIn(folder, command);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.refusal));
        EXPECT_EQ(readFile(input), before) << "the input was changed";
        for (const auto& entry : fs::directory_iterator(folder.path()))
            EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos) << entry.path();
    }
}

// Inputs a tool must refuse before it allocates: a device where a file belongs, more tracks than one plot
// holds; and an option where a folder belongs.
TEST(ToolInputs, HostileInputsAreRefusedBeforeMemoryRunsOut) {
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> arrange;
        std::string command;
        int status;
        const char* message;  // on standard error, or on standard output for status 0
        std::function<void(const TempDir&)> check;
    };
    auto nothing = [](const TempDir&) {};
    const Case cases[] = {
        {"a score that is a device", nothing, quoted(MUSICGEN_PATH) + " /dev/zero --sections", 1,
         "/dev/zero: is a character device, not a regular file; not read", nothing},
        {"a font that is a device", nothing, quoted(TEXGEN_PATH) + " textures --font /dev/zero", 1,
         "/dev/zero: is a character device, not a regular file; not read", nothing},
        {"a sheet of more tracks than one plot holds",
         [](const TempDir& folder) {
             std::ofstream sheet(folder.path("many.sheet"));
             for (int i = 0; i < 1100; ++i) sheet << "track t" << i << "\n0 0.5\n";
         },
         quoted(SYNCTOOL_PATH) + " plot many.sheet many.png", 1,
         "many.png: 1100 tracks do not fit one plot (at most 1022); nothing drawn",
         [](const TempDir& folder) { EXPECT_FALSE(fs::exists(folder.path("many.png"))); }},
        {"meshgen --help", nothing, quoted(MESHGEN_PATH) + " --help", 0, "usage: meshgen BRUMVALE_FOLDER",
         [](const TempDir& folder) { EXPECT_FALSE(fs::exists(folder.path("--help"))); }},
        {"meshgen with an unknown option", nothing, quoted(MESHGEN_PATH) + " --frobnicate", 2,
         "usage: meshgen BRUMVALE_FOLDER",
         [](const TempDir& folder) { EXPECT_FALSE(fs::exists(folder.path("--frobnicate"))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        c.arrange(folder);
        ToolRun run = runIn(folder, c.command);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_THAT(c.status == 0 ? run.out : run.err, HasSubstr(c.message));
        c.check(folder);
    }
}

}  // namespace
