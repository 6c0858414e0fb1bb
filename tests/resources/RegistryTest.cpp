// The registries: lookup rules, release order, and the two loaders' different ways of stopping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/MeshProxy.h"
#include "resources/NamedRegistry.h"
#include "resources/TextureStack.h"
#include "tests/resources/MeshFixtures.h"
#include "tests/resources/ResourceFixture.h"

namespace {

using namespace resources;
using Entries = std::vector<std::string>;

// A registry of plain items whose release writes the item's label into a shared list.
struct Item {
    std::string label;
    // Points at a list owned by the test, which must outlive the registry.
    std::vector<std::string>* released;
};
// Deleter the registry calls for each object it gives back; it records the label before freeing
// the item.
struct ReleaseItem {
    void operator()(Item* item) const {
        item->released->push_back(item->label);
        delete item;
    }
};
// Makes the protected append usable from the tests.
struct ItemRegistry : NamedRegistry<Item, ReleaseItem> {
    using NamedRegistry::append;
};

TEST(NamedRegistry, FindsExactNamesFirstMatchFirstAndReleasesInLoadOrder) {
    platform::ScopedNoticeRecorder notices;
    std::vector<std::string> released;
    {
        ItemRegistry registry;
        registry.append("blur", new Item{"first blur", &released});
        registry.append("glow", new Item{"glow", &released});
        registry.append("blur", new Item{"second blur", &released});
        // Of two entries named blur, find returns the one appended first.
        EXPECT_EQ(registry.find("blur")->label, "first blur");
        EXPECT_EQ(registry.find("glow")->label, "glow");
        EXPECT_TRUE(notices.notices.empty());
        // Case, prefixes and extensions all miss.
        for (const char* miss : {"Blur", "blu", "blurr", "", static_cast<const char*>(nullptr)}) {
            EXPECT_EQ(registry.find(miss), nullptr);
        }
        ASSERT_EQ(notices.notices.size(), 5u);
        EXPECT_EQ(notices.notices[0].caption, "No Match");
        EXPECT_EQ(notices.notices[0].text, "Blur");
    }
    // Destroying the registry gives back every item in the order it was appended, duplicates
    // included.
    EXPECT_EQ(released, (std::vector<std::string>{"first blur", "glow", "second blur"}));
}

// Replacing puts the object at the first entry of the name and gives back the old one at once; a name
// not registered yet becomes a new last entry.
TEST(NamedRegistry, ReplaceSwapsTheFirstEntryOfTheNameOrAppends) {
    platform::ScopedNoticeRecorder notices;
    std::vector<std::string> released;
    {
        ItemRegistry registry;
        registry.append("blur", new Item{"first blur", &released});
        registry.append("blur", new Item{"second blur", &released});
        registry.replace("blur", new Item{"new blur", &released});
        // The replaced item is released at once, before the registry is destroyed.
        EXPECT_EQ(released, (std::vector<std::string>{"first blur"}));
        EXPECT_EQ(registry.find("blur")->label, "new blur");
        // glow is not present yet, so replace appends it as entry 2.
        registry.replace("glow", new Item{"glow", &released});
        ASSERT_EQ(registry.size(), 3u);
        EXPECT_STREQ(registry.nameAt(2), "glow");
        EXPECT_TRUE(notices.notices.empty());
    }
    // The replacement holds the first slot, so destruction releases it before second blur, and
    // glow last.
    EXPECT_EQ(released, (std::vector<std::string>{"first blur", "new blur", "second blur", "glow"}));
}

// A 2 x 2 uncompressed 32-bit TGA, top row first.
std::vector<uint8_t> tinyTga() {
    std::vector<uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 0x28};
    // The 18 header bytes are followed by 16 pixel bytes, 2 × 2 pixels at 4 bytes each, all 0x80.
    bytes.resize(bytes.size() + 16, 0x80);
    return bytes;
}

class TextureStackTest : public ResourceFixture {
  protected:
    TextureStack stack;
};

TEST_F(TextureStackTest, ListOfOnlyTheTerminatorLoadsNothing) {
    // Lists alternate file and name and end with a null where a file would come.
    const char* list[] = {nullptr};
    stack.loadList(list);
    EXPECT_EQ(stack.size(), 0u);
    EXPECT_TRUE(notices.notices.empty());
}

TEST_F(TextureStackTest, FailedFileEndsTheListAndKeepsWhatCameBefore) {
    const std::string one = write("one.tga", tinyTga()), three = write("three.tga", tinyTga());
    const std::string two = path("two.tga");
    // two.tga is only a path, never written, so loading stops at grad2 and three.tga is never
    // opened.
    const char* list[] = {one.c_str(), "font", two.c_str(), "grad2", three.c_str(), "logo", nullptr};
    stack.loadList(list);
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_STREQ(stack.nameAt(0), "font");
    EXPECT_EQ(stack.find("font")->width(), 2u);
    EXPECT_EQ(log().entriesOf("createTexture").size(), 1u);  // the third file is never tried
    ASSERT_EQ(notices.notices.size(), 1u);
    EXPECT_EQ(notices.notices[0].caption, "TextureStack");
    // The notice names the failed entry by its registry name, not its path.
    EXPECT_NE(notices.notices[0].text.find("grad2"), std::string::npos);
    stack.release();
    EXPECT_EQ(device().liveObjects(), 0u);
}

TEST_F(TextureStackTest, FileWithoutNameEndsTheList) {
    const std::string one = write("one.tga", tinyTga());
    // The null after the second file is read as that file's missing name: loading stops with an
    // error and the entries after it are ignored.
    const char* list[] = {one.c_str(), "font", one.c_str(), nullptr, one.c_str(), "late", nullptr};
    stack.loadList(list);
    EXPECT_EQ(stack.size(), 1u);
    EXPECT_EQ(shown(), (Entries{"Error|Check Your Texture ParamenterList\n"}));
}

TEST_F(TextureStackTest, WithoutDeviceEveryFileFailsCleanly) {
    // With no device installed, the first texture fails as an invalid call and the list ends
    // there.
    gfx::device = nullptr;
    const std::string one = write("one.tga", tinyTga());
    const char* list[] = {one.c_str(), "font", nullptr};
    stack.loadList(list);
    EXPECT_EQ(stack.size(), 0u);
    EXPECT_EQ(shown(), (Entries{"TextureStack|InvalidCall With font"}));
}

class MeshProxyTest : public ResourceFixture {
  protected:
    MeshProxy proxy;
};

TEST_F(MeshProxyTest, FailedFileIsRegisteredEmptyAndTheListGoesOn) {
    const std::string good = write("good.mesh", resources::encodeMeshData(fixtures::triangle()));
    const std::string missing = path("missing.mesh");
    // Unlike TextureStack, a failed mesh is still registered, undrawable, and the list goes on.
    const char* list[] = {good.c_str(), "sky", missing.c_str(), "googly", good.c_str(), "base4", nullptr};
    proxy.loadList(list);
    ASSERT_EQ(proxy.size(), 3u);
    EXPECT_TRUE(proxy.find("sky")->drawable());
    EXPECT_FALSE(proxy.find("googly")->drawable());
    EXPECT_TRUE(proxy.find("base4")->drawable());
    // The same file loaded twice gives two distinct meshes.
    EXPECT_NE(proxy.find("sky"), proxy.find("base4"));
    EXPECT_EQ(shown(), (Entries{"Failed To Open The MeshFile|" + missing}));
    proxy.release();
    EXPECT_EQ(device().liveObjects(), 0u);
}

TEST_F(MeshProxyTest, FileWithoutNameEndsTheList) {
    const std::string good = write("good.mesh", resources::encodeMeshData(fixtures::triangle()));
    // A null name ends the list here as in TextureStack, with the proxy's own message.
    const char* list[] = {good.c_str(), "sky", good.c_str(), nullptr, good.c_str(), "late", nullptr};
    proxy.loadList(list);
    EXPECT_EQ(proxy.size(), 1u);
    EXPECT_EQ(shown(), (Entries{"MeshProxy|Check Your Parameter List"}));
}

}  // namespace
