// The effect manager on the recording device: loading lists, the current effect, pass control and every
// refusal it shows.
#include "resources/EffectManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/resources/ResourceFixture.h"

namespace {

using namespace resources;
using Entries = std::vector<std::string>;

// Source with one technique of two passes; the logged "begin 0 -> 2" is this technique reporting
// its pass count of 2.
const char* kTwoPasses = R"(float alpha = 1;
vertex { void vs() { gl_Position = inPosition; } }
fragment { void ps() { outColor = vec4(alpha); } }
technique T {
    pass 0 { vertex = vs; fragment = ps; }
    pass 1 { vertex = vs; fragment = ps; }
}
)";

// A parameter with no technique, so the effect loads but has nothing to begin.
const char* kNoTechnique = "float alpha = 1;\n";

class EffectManagerTest : public ResourceFixture {
  protected:
    // Loads "two" (two passes) and "bare" (no technique).
    void loadBoth() {
        two = write("two.fx", std::string(kTwoPasses));
        bare = write("bare.fx", std::string(kNoTechnique));
        // The list alternates file path and effect name and ends at a null pointer.
        const char* list[] = {two.c_str(), "two", bare.c_str(), "bare", nullptr};
        effects.loadList(list);
        ASSERT_EQ(effects.size(), 2u);
        ASSERT_TRUE(notices.notices.empty());
        // Clearing the log and the checks above let each test see only its own calls and notices.
        log().clear();
    }

    // The effect entries logged since the last clear.
    Entries effectCalls() const {
        Entries out;
        // log() is non-const, hence the cast; only the entries that start with "Effect::" are
        // kept.
        for (const std::string& e : const_cast<EffectManagerTest*>(this)->log().entries())
            if (e.rfind("Effect::", 0) == 0) out.push_back(e);
        return out;
    }

    EffectManager effects;
    std::string two, bare;
};

TEST_F(EffectManagerTest, FileWithoutNameEndsTheList) {
    two = write("two.fx", std::string(kTwoPasses));
    // The null name after the second path ends the list with a notice, so only the first entry is
    // created and "late" is never read.
    const char* list[] = {two.c_str(), "two", two.c_str(), nullptr, two.c_str(), "late", nullptr};
    effects.loadList(list);
    EXPECT_EQ(effects.size(), 1u);
    EXPECT_EQ(log().entriesOf("Effect::create").size(), 1u);
    EXPECT_EQ(shown(), (Entries{"Error|Check Your Effect ParamenterList\n"}));
}

TEST_F(EffectManagerTest, FailedEffectShowsTheCompilerListingAndEndsTheList) {
    two = write("two.fx", std::string(kTwoPasses));
    const std::string broken = write("broken.fx", std::string("float alpha = ;\n"));
    // The compile failure of the second entry stops the list, so the third entry is never created.
    const char* list[] = {two.c_str(), "two", broken.c_str(), "broken", two.c_str(), "late", nullptr};
    effects.loadList(list);
    EXPECT_EQ(effects.size(), 1u);
    EXPECT_EQ(log().entriesOf("Effect::create").size(), 1u);
    ASSERT_EQ(notices.notices.size(), 1u);
    EXPECT_EQ(notices.notices[0].caption, "Shader Compilation Error In [" + broken + "]");
    EXPECT_EQ(notices.notices[0].text.rfind(broken + ":1: error", 0), 0u) << notices.notices[0].text;
}

TEST_F(EffectManagerTest, MissingFileIsNamedUnderTheCompilationCaption) {
    // Only a path is built; no file is written, so loading must fail to read it.
    const std::string missing = path("missing.fx");
    const char* list[] = {missing.c_str(), "missing", nullptr};
    effects.loadList(list);
    EXPECT_EQ(effects.size(), 0u);
    ASSERT_EQ(notices.notices.size(), 1u);
    EXPECT_EQ(notices.notices[0].caption, "Shader Compilation Error In [" + missing + "]");
    EXPECT_NE(notices.notices[0].text.find(missing), std::string::npos);
}

TEST_F(EffectManagerTest, SelectLooksNothingUpUntilTheEffectIsUsed) {
    loadBoth();
    EXPECT_EQ(effects.current(), nullptr);  // nothing selected: no lookup, no notice
    EXPECT_TRUE(notices.notices.empty());
    // The name does not match "two" by case; select shows nothing, and the "No Match" notice
    // appears only when current() looks it up.
    effects.select("Two");
    EXPECT_TRUE(notices.notices.empty());
    EXPECT_EQ(effects.current(), nullptr);
    EXPECT_EQ(shown(), (Entries{"No Match|Two"}));
    effects.select("two");
    EXPECT_EQ(effects.current(), effects.find("two"));
}

TEST_F(EffectManagerTest, PassesWithoutSelectionAreRefused) {
    loadBoth();
    // With nothing selected, beginPass and endPass each show a notice and make no effect call.
    EXPECT_FALSE(effects.beginPass(0));
    effects.endPass();
    EXPECT_EQ(shown(), (Entries{"Effect|CurrentRef & Ref == NULL", "Effect|CurrentRef & Ref == NULL"}));
    EXPECT_TRUE(effectCalls().empty());
}

TEST_F(EffectManagerTest, BeginsTheLastPassAndRefusesThePassCount) {
    loadBoth();
    effects.select("two");
    // Pass 1 is the last of two passes; the log shows the technique begun, the pass run, and both
    // closed in reverse order.
    EXPECT_TRUE(effects.beginPass(1));
    effects.endPass();
    EXPECT_EQ(effectCalls(),
              (Entries{"Effect::begin 0 -> 2", "Effect::beginPass 1", "Effect::endPass", "Effect::end"}));
    EXPECT_TRUE(notices.notices.empty());

    log().clear();
    // Pass index 2 equals the pass count, so it is refused after the technique was begun; endPass
    // still ends the pass and the technique.
    EXPECT_FALSE(effects.beginPass(2));
    effects.endPass();  // closes the technique that was begun
    EXPECT_EQ(shown(),
              (Entries{"Effect Error [Begin]|Effect[two] -  has MaxPasses[2] and cannot use Pass[2]\n"}));
    EXPECT_EQ(effectCalls(), (Entries{"Effect::begin 0 -> 2", "Effect::endPass", "Effect::end"}));
}

TEST_F(EffectManagerTest, EffectWithoutTechniqueIsNeverBegun) {
    loadBoth();
    effects.select("two");
    EXPECT_FALSE(effects.beginPass(0, "bare"));  // a name given overrides the current one
    EXPECT_EQ(shown(), (Entries{"Effect->Begin|Begin[Ref == bare] Doesn't Have An Current Technique"}));
    EXPECT_TRUE(effectCalls().empty());
}

TEST_F(EffectManagerTest, UnknownNameStopsAtTheLookup) {
    loadBoth();
    // The unknown name is looked up on every use, so beginPass and endPass each show "No Match".
    effects.select("blur");
    EXPECT_FALSE(effects.beginPass(0));
    effects.endPass();
    EXPECT_EQ(shown(), (Entries{"No Match|blur", "No Match|blur"}));
    EXPECT_TRUE(effectCalls().empty());
}

TEST_F(EffectManagerTest, ReleaseGivesBackEveryEffect) {
    loadBoth();
    EXPECT_GT(device().liveObjects(), 0u);
    effects.release();
    // Releasing returns the device's live object count to zero and empties the manager.
    EXPECT_EQ(device().liveObjects(), 0u);
    EXPECT_EQ(effects.size(), 0u);
}

}  // namespace
