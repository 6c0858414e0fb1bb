// The filter passes on the recording device: for each "0_filter" value the targets, scenes, states and
// effect draws in order; "offset" kept by each effect; the messages of missing effects and passes.
#include "post/FilterPasses.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "math/Matrix.h"
#include "resources/EffectManager.h"
#include "tests/post/PostFixture.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::Not;
using Lines = std::vector<std::string>;

// Takes `a` by value, appends `b` to it and returns it, so the constant line lists the expected
// traces are built from are never changed.
Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The band is 1024 x 576, so one band pixel is (1/1024, 1/576).
const std::string kBandPixel = "offset=0.000976562 0.00173611";

// These three render-state lines begin every frame and every filter chain. They are written
// exactly as the log records them, so that they match the condensed trace line for line.
const Lines kPlainStates = {"setRenderState 27 0", "setRenderState 22 1", "setRenderState 7 0"};
// A frame on the back buffer opens with a scene and a clear, then the plain states. The clear line
// comes from the log unchanged.
const Lines kOpenFrame = Lines{"scene", "clear 1 0x00000000 1 0"} + kPlainStates;
// Every frame ends with pass 0 of the "color" effect drawing the edge strip, then the end of the
// scene.
const Lines kCloseFrame = {"color 0: matProjection -> EdgeStrip", "end scene"};

// A complete back-buffer frame with one effect draw between the opening lines and the closing
// lines.
Lines onScreen(const std::string& draw) {
    return kOpenFrame + Lines{draw} + kCloseFrame;
}
// One off-screen stage, always six lines. It binds `target`, draws inside its own scene, rebinds
// the back buffer and resolves `target` (the trace writes a stretchRect as "resolve").
Lines stage(const std::string& target, const std::string& draw) {
    return {"target " + target, "scene", draw, "end scene", "target back buffer", "resolve " + target};
}

// Pairs a "0_filter" value with its whole expected trace. The cases 0, 7 and -1 all expect the
// same default draw.
struct FilterCase {
    int filter;
    Lines expected;
};

// "0_fp" is 0.5 and "0_fp2" 0.25 throughout.
const FilterCase kFilterCases[] = {
    {0, onScreen("DefaultFilter 0: matProjection tex0=SceneTarget -> OutputGrid")},
    {7, onScreen("DefaultFilter 0: matProjection tex0=SceneTarget -> OutputGrid")},
    {-1, onScreen("DefaultFilter 0: matProjection tex0=SceneTarget -> OutputGrid")},
    {1, onScreen("Guassian 0: matProjection " + kBandPixel + " radius=0.5 tex0=SceneTarget -> OutputGrid")},
    {2, onScreen("NearestEgde 0: matProjection " + kBandPixel + " power=0.5 tex0=SceneTarget -> OutputGrid")},
    {3, kPlainStates +
            stage("HalfTargetA", "Guassian 0: matProjection radius=2 tex0=SceneTarget -> TargetGrid") +
            stage("HalfTargetB", "Guassian 0: matProjection radius=2 tex0=HalfTargetA -> TargetGrid") +
            onScreen("Blur 0: matProjection tex0=SceneTarget tex1=HalfTargetB radius=0.5 -> OutputGrid")},
    {4, kPlainStates +
            stage("HalfTargetA", "Guassian 0: matProjection radius=3 tex0=SceneTarget -> TargetGrid") +
            stage("QuarterTarget", "Guassian 0: matProjection radius=2 tex0=HalfTargetA -> TargetGrid") +
            onScreen("Blur 1: matProjection tex0=SceneTarget tex1=QuarterTarget radius=0.5 -> OutputGrid")},
    {5, kPlainStates + kPlainStates +
            stage("HalfTargetA", "Guassian 0: matProjection radius=2 tex0=SceneTarget -> TargetGrid") +
            stage("HalfTargetB", "Guassian 0: matProjection radius=2 tex0=HalfTargetA -> TargetGrid") +
            stage("FullTarget",
                  "Blur 0: matProjection tex0=SceneTarget tex1=HalfTargetB radius=0.5 -> TargetGrid") +
            stage("QuarterTarget", "Guassian 0: matProjection radius=0.5 tex0=HalfTargetA -> TargetGrid") +
            onScreen("Blur 2: matProjection tex0=FullTarget tex1=QuarterTarget radius=0.25 -> OutputGrid")},
    {6, kPlainStates +
            stage("FullTarget", "NearestEgde 0: matProjection power=0.5 tex0=SceneTarget -> TargetGrid") +
            stage("QuarterTarget", "Guassian 0: matProjection radius=0.5 tex0=FullTarget -> TargetGrid") +
            onScreen("Blur 2: matProjection tex0=FullTarget tex1=QuarterTarget radius=0.5 -> OutputGrid")},
};

// Runs InitFilters after the base SetUp has made the recording device. Each test then starts with
// named objects, no notices and an empty log.
class FilterPassesTest : public posttest::PostFixture {
  protected:
    void SetUp() override {
        PostFixture::SetUp();
        post::InitFilters();
        // The fatal assertion stops the test if InitFilters showed any notice.
        ASSERT_THAT(shown(), ElementsAreArray(Lines{}));
        // learnNames reads the creation entries from the log, so it must run before the log is
        // cleared. The names it stores remain after the clear.
        learnNames();
        log().clear();
    }

    // Dereferences the result of find without a check, so `effect` must be registered.
    std::vector<float> offsetOf(const char* effect) {
        return resources::FilterEffects.find(effect)->floats("offset");
    }
};

TEST_F(FilterPassesTest, EachFilterValueDrawsItsChainInOrder) {
    for (const FilterCase& c : kFilterCases) {
        SCOPED_TRACE("filter " + std::to_string(c.filter));
        // Clears the log for each case, so trace() holds only this filter's frame and not the
        // frames of earlier cases.
        log().clear();
        // 0.5 appears as a radius or power. 0.25 appears only as the radius of filter 5's final
        // Blur.
        post::RunFilter(c.filter, 0.5f, 0.25f);
        EXPECT_THAT(trace(), ElementsAreArray(c.expected));
        // Whatever chain ran, the filter must leave no scene open and must leave the back buffer
        // bound.
        EXPECT_FALSE(device()->inScene());
        EXPECT_EQ(platform::device::RecordingDevice::nameOf(device()->renderTarget()), "backBuffer");
    }
    EXPECT_THAT(shown(), ElementsAreArray(Lines{}));
}

TEST_F(FilterPassesTest, EveryDrawUsesTheScreenSizeProjection) {
    math::Matrix screen;
    math::orthoProjection(screen, 1024.0f, 768.0f);
    // Filters 0 to 6 run with both strengths at 1, so every effect sets its projection at least
    // once.
    for (int filter = 0; filter <= 6; ++filter) post::RunFilter(filter, 1.0f, 1.0f);
    Lines matrices = log().entriesOf("Effect::setMatrix");
    ASSERT_FALSE(matrices.empty());
    std::ostringstream expected;
    expected << "Effect::setMatrix matProjection";
    // Builds the expected entry by streaming the 16 floats in data() order. The comparison is
    // therefore of text formatted the same way as the log.
    for (int i = 0; i < 16; ++i) expected << ' ' << screen.data()[i];
    for (const std::string& entry : matrices) EXPECT_EQ(entry, expected.str());
}

// "offset" is set only on the back buffer and each effect keeps its own last value.
TEST_F(FilterPassesTest, OffsetPersistsInEachEffectAcrossFrames) {
    // One pixel of a 1280 x 720 target, e.g. x = 1/1280 = 0.00078125, against one band pixel of
    // 1/1024 = 0.000976562.
    const std::vector<float> initial = {1.0f / 1280, 1.0f / 720};
    const std::vector<float> band = {1.0f / 1024, 1.0f / 576};

    // Filter 4 uses Guassian only in its off-screen stages, so Guassian keeps its initial offset.
    post::RunFilter(4, 1.0f, 0.0f);
    EXPECT_EQ(offsetOf("Guassian"), initial);

    // Filter 1 draws Guassian on the back buffer, which sets the band pixel. NearestEgde is not
    // drawn, so it stays initial.
    post::RunFilter(1, 1.0f, 0.0f);
    EXPECT_EQ(offsetOf("Guassian"), band);
    EXPECT_EQ(offsetOf("NearestEgde"), initial);

    // A filter 4 frame after filter 1 carries the band pixel into its half- and quarter-size stages.
    log().clear();
    post::RunFilter(4, 1.0f, 0.0f);
    // Checks the values actually uploaded to the program. The band pixel must appear, and the
    // 1/1280 x component must not.
    Lines uploads = log().entriesOf("setProgramFloats");
    EXPECT_THAT(uploads, Contains(::testing::HasSubstr("offset 0.000976562 0.00173611")));
    EXPECT_THAT(uploads, Not(Contains(::testing::HasSubstr("offset 0.00078125"))));
    // No setFloatArray is logged in a filter 4 frame. The stages upload whatever offset Guassian
    // still holds from filter 1.
    EXPECT_THAT(log().entriesOf("Effect::setFloatArray"), ElementsAreArray(Lines{}));

    // Filter 6 uses NearestEgde only as a stage, so NearestEgde stays initial. Filter 2 then sets
    // the band pixel, and filter 0 leaves it in place.
    post::RunFilter(6, 1.0f, 0.0f);
    EXPECT_EQ(offsetOf("NearestEgde"), initial);
    post::RunFilter(2, 1.0f, 0.0f);
    post::RunFilter(0, 1.0f, 0.0f);
    EXPECT_EQ(offsetOf("NearestEgde"), band);
}

// The stages' "offset" is put where the back-buffer passes shown so far leave it, whatever ran last;
// an effect the filter's stages do not use is left alone.
TEST_F(FilterPassesTest, StageOffsetsAreRestoredFromWhatHasBeenShown) {
    const std::vector<float> initial = {1.0f / 1280, 1.0f / 720};
    const std::vector<float> band = {1.0f / 1024, 1.0f / 576};
    const std::vector<float> left = {0.5f, 0.25f};  // whatever an earlier frame left
    // As the cases show, the first flag of `shown` picks Guassian's value and the second picks
    // NearestEgde's: true gives the band pixel and false gives the initial one. This happens only
    // for an effect that the filter's stages use. Filters 1, 2 and 0 have no stages, so both
    // effects keep `left`.
    struct Case {
        int filter;
        post::OffsetsShown shown;
        std::vector<float> gaussian, edges;
    };
    const Case cases[] = {
        {3, {true, true}, band, left},     {4, {false, true}, initial, left}, {5, {true, false}, band, left},
        {6, {true, false}, band, initial}, {6, {false, true}, initial, band}, {1, {true, true}, left, left},
        {2, {true, true}, left, left},     {0, {false, false}, left, left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("filter " + std::to_string(c.filter));
        // Both offsets are reset to `left` before each case, so an effect that RestoreStageOffsets
        // leaves alone still reads `left`.
        for (const char* effect : {"Guassian", "NearestEgde"})
            resources::FilterEffects.find(effect)->setFloatArray("offset", left.data(), 2);
        post::RestoreStageOffsets(c.filter, c.shown);
        EXPECT_EQ(offsetOf("Guassian"), c.gaussian);
        EXPECT_EQ(offsetOf("NearestEgde"), c.edges);
    }
}

// After the registry is emptied, filter 3 raises one "No Match" notice for each effect name it
// looks up. It sets no matrix and draws nothing, but it still closes the frame.
TEST_F(FilterPassesTest, MissingEffectsShowNoMatchAndTheFrameStillEnds) {
    resources::FilterEffects.release();
    post::RunFilter(3, 1.0f, 0.0f);
    for (const std::string& n : shown()) EXPECT_THAT(n, ::testing::StartsWith("No Match|"));
    EXPECT_THAT(shown(), Contains("No Match|Guassian"));
    EXPECT_THAT(shown(), Contains("No Match|Blur"));
    EXPECT_THAT(shown(), Contains("No Match|color"));
    EXPECT_EQ(log().entriesOf("Effect::setMatrix").size(), 0u);
    EXPECT_EQ(device()->drawCount(), 0u);
    EXPECT_FALSE(device()->inScene());
    EXPECT_EQ(log().calls().back(), "endScene");
}

// A "Blur" with a single pass: filters that ask for pass 1 or 2 are refused with the pass count, and
// the frame goes on to the edge strip.
TEST_F(FilterPassesTest, MissingPassShowsThePassCount) {
    // Builds a one-pass Blur. It keeps BlurFilter.fx up to its first "technique" and appends a
    // single-pass technique, then writes the result under TempDir.
    const std::string path = testing::TempDir() + "OnePassBlur.fx";
    std::ifstream original("DefaultFilters/BlurFilter.fx");
    std::string text((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>());
    text = text.substr(0, text.find("technique")) +
           "technique OnePass { pass 0 { vertex = vs; fragment = glow; } }\n";
    std::ofstream(path) << text;
    // Alternates effect paths with registry names and ends with nullptr. DefaultFilter and
    // NearestEgde are not loaded.
    const char* const list[] = {"DefaultFilters/Guassian.fx", "Guassian", path.c_str(), "Blur",
                                "DefaultFilters/color.fx",    "color",    nullptr};
    resources::FilterEffects.release();
    resources::FilterEffects.loadList(list);
    // If loading failed, the notices are printed so the cause is visible.
    ASSERT_EQ(resources::FilterEffects.size(), 3u) << testing::PrintToString(shown());
    // The new programs need new names before trace() can label their draws.
    learnNames();

    log().clear();
    // Filter 4 asks for Blur pass 1 and filter 6 asks for Blur pass 2, as in their expected chains
    // above.
    post::RunFilter(4, 1.0f, 0.0f);
    post::RunFilter(6, 1.0f, 0.0f);
    EXPECT_THAT(shown(),
                Contains("Effect Error [Begin]|Effect[Blur] -  has MaxPasses[1] and cannot use Pass[1]\n"));
    EXPECT_THAT(shown(),
                Contains("Effect Error [Begin]|Effect[Blur] -  has MaxPasses[1] and cannot use Pass[2]\n"));
    // The refused passes draw nothing (the device still holds the last Gaussian's program); the frames go
    // on to the edge strip.
    const Lines frames = trace();
    // Exactly one edge-strip draw per frame, two frames in total.
    EXPECT_EQ(std::count(frames.begin(), frames.end(), "color 0: matProjection -> EdgeStrip"), 2);
    // No draw reaches the band grid, because both refused Blur passes were the filters' only
    // back-buffer draws.
    for (const std::string& line : frames) EXPECT_THAT(line, Not(::testing::EndsWith("-> OutputGrid")));
    EXPECT_FALSE(device()->inScene());
}

}  // namespace
