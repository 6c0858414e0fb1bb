// The filtershots tool: a small screen gives the picture and one PNG per filter value, each the screen's
// size; bad options are refused with a message.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/image/Image.h"

namespace {

// Runs the tool and gives its exit status; standard error goes to `errors` (may be null).
int runTool(const std::string& arguments, std::string* errors = nullptr) {
    // A name of this process's own: ctest runs the tests of this file side by side.
    const std::string errorFile =
        testing::TempDir() + "filtershots_errors_" + std::to_string(getpid()) + ".txt";
    const std::string command =
        std::string(FILTERSHOTS_PATH) + " " + arguments + " > /dev/null 2> " + errorFile;
    int status = std::system(command.c_str());
    if (errors) {
        errors->clear();
        if (FILE* f = std::fopen(errorFile.c_str(), "r")) {
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, f)) *errors += buffer;
            std::fclose(f);
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FilterShotsTest, WritesThePictureAndEveryFilterValue) {
    const std::string out = testing::TempDir() + "filtershots_out";
    std::filesystem::remove_all(out);
    ASSERT_EQ(runTool("--out " + out + " --screen 160x120"), 0);
    platform::image::Image picture;
    ASSERT_EQ(platform::image::loadImage((out + "/picture.png").c_str(), &picture), 0);
    EXPECT_EQ(picture.width, 160u);
    EXPECT_EQ(picture.height, 90u);
    for (int filter = 0; filter <= 6; ++filter) {
        platform::image::Image shot;
        const std::string path = out + "/filter" + std::to_string(filter) + ".png";
        ASSERT_EQ(platform::image::loadImage(path.c_str(), &shot), 0) << path;
        EXPECT_EQ(shot.width, 160u);
        EXPECT_EQ(shot.height, 120u);
    }
}

TEST(FilterShotsTest, BadOptionsAreRefused) {
    struct Case {
        std::string arguments;
        std::string message;
    };
    for (Case c : {Case{"--screen 12", "is not a screen size"}, Case{"--fp soft", "is not a strength"},
                   Case{"--colour red", "unknown option '--colour'"}, Case{"--out", "'--out' needs a value"},
                   Case{"--picture /nonexistent/picture.png --out " + testing::TempDir() + "x",
                        "/nonexistent/picture.png"}}) {
        std::string errors;
        EXPECT_NE(runTool(c.arguments, &errors), 0) << c.arguments;
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.arguments << ": " << errors;
    }
}

}  // namespace
