// The generators write exactly the files the show loads, and write them the same, byte for byte, every time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "resources/AssetLists.h"
#include "tools/meshgen/ShowMeshes.h"
#include "tools/texgen/ShowTextures.h"

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::vector<char>>;

// Gives each test its own scratch folder under the system's temporary folder; the generators write
// into subfolders of it, and the whole tree is removed when the test ends.
class GeneratorsTest : public testing::Test {
  protected:
    GeneratorsTest() {
        std::random_device random;
        // The random number in the name keeps fixtures with different draws out of each other's
        // folders.
        root_ = fs::temp_directory_path() / ("show_generators_" + std::to_string(random()));
    }
    ~GeneratorsTest() override {
        std::error_code ignored;
        // The error_code overload reports failure instead of throwing, and a throw escaping a
        // destructor during unwinding would terminate the program.
        fs::remove_all(root_, ignored);
    }

    // Every file under a folder of the scratch space, by its path relative to that folder.
    Files filesIn(const std::string& run) const {
        Files files;
        // Keys are generic paths with '/' separators, and the map keeps them sorted.
        for (const auto& entry : fs::recursive_directory_iterator(root_ / run)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            files[fs::relative(entry.path(), root_ / run).generic_string()] =
                std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return files;
    }
    std::string folder(const std::string& run) const { return (root_ / run).string(); }

  private:
    fs::path root_;
};

// The files of a load list as they lie in the "brumvale" folder.
std::vector<std::string> listed(const char* const* list) {
    std::vector<std::string> files;
    for (size_t i = 0; list[i]; i += 2)
        files.push_back(std::string(list[i]).substr(std::string("brumvale/").size()));
    return files;
}

std::vector<std::string> namesOf(const Files& files) {
    std::vector<std::string> names;
    // The names come out in the map's sorted order, which is why the expected lists are sorted
    // before the comparison.
    for (const auto& [name, bytes] : files) names.push_back(name);
    return names;
}

TEST_F(GeneratorsTest, MeshesAreTheListedFilesAndTheSameEveryTime) {
    std::string error;
    ASSERT_TRUE(meshgen::writeShowMeshes(folder("first"), &error)) << error;
    ASSERT_TRUE(meshgen::writeShowMeshes(folder("second"), &error)) << error;
    const Files first = filesIn("first");
    std::vector<std::string> expected = listed(resources::kMeshList);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesOf(first), expected);
    // Map equality compares every path and every byte, so the two runs into separate folders must
    // match exactly.
    EXPECT_TRUE(first == filesIn("second"));
}

TEST_F(GeneratorsTest, TexturesAreTheListedFilesAndTheSameEveryTime) {
    std::string error;
    // SHOW_BOLD_FONT is the font file the painters draw text from.
    ASSERT_TRUE(texgen::writeShowTextures(folder("first"), SHOW_BOLD_FONT, &error)) << error;
    ASSERT_TRUE(texgen::writeShowTextures(folder("second"), SHOW_BOLD_FONT, &error)) << error;
    const Files first = filesIn("first");
    std::vector<std::string> expected = listed(resources::kTextureList);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesOf(first), expected);
    EXPECT_TRUE(first == filesIn("second"));
}

TEST_F(GeneratorsTest, AMissingFontIsNamed) {
    std::string error;
    EXPECT_FALSE(texgen::writeShowTextures(folder("none"), "/nonexistent/font.ttf", &error));
    // The failure message must name the font path that could not be used.
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos) << error;
}

}  // namespace
