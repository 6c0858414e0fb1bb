// The music's section table as the live mode reads it.
#include "app/Sections.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/file/InputFile.h"
#include "tests/app/SpecialFiles.h"

namespace {

// Renders each section as "name row" so the whole table can be compared in one ElementsAre.
std::vector<std::string> describe(const std::vector<app::Section>& sections) {
    std::vector<std::string> out;
    for (const app::Section& s : sections) out.push_back(s.name + " " + std::to_string(s.row));
    return out;
}

TEST(Sections, TheMusicsTableGivesEverySectionByRow) {
    std::vector<app::Section> sections;
    std::string error;
    // ASSERT stops the test if the table is refused, before sectionAt runs on an empty list.
    ASSERT_TRUE(app::readSections(SHOW_DATA_DIR "/music/sections.md", &sections, &error)) << error;
    EXPECT_THAT(describe(sections),
                ::testing::ElementsAre("intro 0", "build 320", "drop 480", "breakdown 800", "build2 1120",
                                       "main 1280", "outro 1920", "end 2240"));
    // sectionAt picks the section whose start row is the last one at or before the row: 479.9 is
    // still build (starts at 320), and 480.0 is drop.
    EXPECT_EQ(app::sectionAt(sections, 479.9f)->name, "build");
    EXPECT_EQ(app::sectionAt(sections, 480.0f)->name, "drop");
    // An empty list has no section to give, so the result is nullptr.
    EXPECT_EQ(app::sectionAt({}, 10.0f), nullptr);
}

TEST(Sections, BadTablesAreRefusedNamingTheFile) {
    // The process id in the name keeps concurrent test processes from sharing one file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("show_sections_" + std::to_string(getpid()) + ".md"))
            .string();
    struct Case {
        const char* text;  // null: no file at all
        const char* message;
    };
    const Case cases[] = {
        {nullptr, ": cannot open the file (No such file or directory)"},
        {"# Sections\n\nnothing here\n", ": no sections in the table"},
        {"| section | bars | bar | beat | row |\n|---|---|---|---|---|\n| intro | 4 | 0 | 0 | 0 |\n"
         "| drop | 4 | 4 | 16 | 80 |\n| build | 4 | 8 | 8 | 40 |\n",
         ":5: section 'build' at row 40 does not come after row 80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Removing the file first means the null case truly has no file, and every other case
        // writes onto a fresh one.
        std::filesystem::remove(path);
        // The temporary ofstream is flushed and closed at the end of this statement, before
        // readSections opens the file.
        if (c.text) std::ofstream(path) << c.text;
        std::vector<app::Section> sections;
        std::string error;
        EXPECT_FALSE(app::readSections(path, &sections, &error));
        EXPECT_EQ(error, path + c.message);
    }
    // Cleanup after the last case, which leaves its file in place.
    std::filesystem::remove(path);
}

// A table saved as a link to a device, a FIFO, a folder or a runaway file is refused at once with the
// reader's message, never read until memory or patience runs out.
TEST(Sections, ATableThatIsNoRegularFileOfASaneSizeIsRefusedAtOnce) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("show_sections_" + std::to_string(getpid()) + ".md"))
            .string();
    for (const apptest::SpecialFile& special : apptest::specialFiles()) {
        SCOPED_TRACE(special.kind);
        // Each round replaces what is at the path. The cap passed is the text-file reader's
        // maxBytes, so the oversize file is one byte past what that reader allows.
        ASSERT_TRUE(apptest::makeSpecialFile(special, path, platform::file::kTextFile.maxBytes));
        std::vector<app::Section> sections;
        std::string error;
        EXPECT_FALSE(app::readSections(path, &sections, &error));
        // Only the leading path and a fragment are checked, because the over-cap message also
        // carries sizes.
        EXPECT_THAT(error, ::testing::StartsWith(path));
        EXPECT_THAT(error, ::testing::HasSubstr(special.refusal));
    }
    // remove_all takes away whatever kind was left at the path, a folder included.
    std::filesystem::remove_all(path);
}

}  // namespace
