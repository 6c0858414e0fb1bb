// File-change notification: what counts as a change, and what is never reported.
#include "platform/watch/FileWatcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace fs = std::filesystem;

class FileWatcherTest : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(root_);
        for (const char* name : {"show.sheet", "other.sheet"}) write(name, "track 0_part\n0 1\n");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    std::string path(const std::string& name) const { return (root_ / name).string(); }
    void write(const std::string& name, const std::string& text) { std::ofstream(path(name)) << text; }

    platform::watch::FileWatcher watcher;

  private:
    fs::path root_ = fs::temp_directory_path() / ("show_watch_" + std::to_string(getpid()));
};

TEST_F(FileWatcherTest, WrittenFilesAreReportedOnceEachInOrder) {
    std::string error;
    ASSERT_TRUE(watcher.add(path("show.sheet"), &error)) << error;
    ASSERT_TRUE(watcher.add(path("b.fx"), &error)) << error;  // not there yet: its folder is watched
    EXPECT_THAT(watcher.changed(), IsEmpty());

    write("show.sheet", "one");
    write("other.sheet", "not watched");
    write("b.fx", "created");
    write("show.sheet", "two");
    EXPECT_THAT(watcher.changed(), ElementsAre(path("show.sheet"), path("b.fx")));
    EXPECT_THAT(watcher.changed(), IsEmpty());
}

// Editors that save through a new file renamed over the old one are seen; a file still open for writing
// is not reported until it is closed.
TEST_F(FileWatcherTest, RenamesOntoTheNameCountAndOpenFilesWaitForTheirClose) {
    std::string error;
    ASSERT_TRUE(watcher.add(path("show.sheet"), &error)) << error;

    write("show.sheet.tmp", "saved");
    watcher.changed();  // the temporary file itself is not watched
    fs::rename(path("show.sheet.tmp"), path("show.sheet"));
    EXPECT_THAT(watcher.changed(), ElementsAre(path("show.sheet")));

    std::FILE* file = std::fopen(path("show.sheet").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("half", file);
    std::fflush(file);
    EXPECT_THAT(watcher.changed(), IsEmpty());
    std::fclose(file);
    EXPECT_THAT(watcher.changed(), ElementsAre(path("show.sheet")));

    fs::rename(path("show.sheet"), path("moved.sheet"));  // moved away: nothing to reload
    EXPECT_THAT(watcher.changed(), IsEmpty());
}

TEST_F(FileWatcherTest, AFileInAMissingFolderIsRefusedWithItsName) {
    std::string error;
    EXPECT_FALSE(watcher.add(path("nowhere/show.sheet"), &error));
    EXPECT_NE(error.find(path("nowhere/show.sheet")), std::string::npos) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

}  // namespace
