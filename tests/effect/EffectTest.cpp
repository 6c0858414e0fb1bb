// Effect semantics on the recording device: pass control, parameter persistence, failures.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/device/recording/RecordingAdapter.h"
#include "platform/device/recording/RecordingDevice.h"
#include "platform/effect/Effect.h"

namespace {

using namespace platform::device;
using namespace platform::effect;

// The two passes share the vertex and fragment functions and read the same four parameters, so
// they differ only in the render states pass 1 declares; texture tex0 carries its own filter and
// address settings.
const char* kTwoPasses = R"(float alpha = 1;
float4 color = {1, 0, 0, 1};
float4x4 matWorld = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1};
texture tex0 { filter = linear; address = clamp; }
vertex { void vs() { gl_Position = matWorld * inPosition; } }
fragment { void ps() { outColor = texture(tex0, vec2(0)) * color * alpha; } }
technique T {
    pass 0 { vertex = vs; fragment = ps; }
    pass 1 { vertex = vs; fragment = ps; CullMode = None; AlphaBlendEnable = true; }
}
)";

// Each test gets a fresh recording adapter and a 64 x 32 device, so program names such as program1
// count from one again and the log starts empty.
class EffectTest : public testing::Test {
  protected:
    void SetUp() override {
        // Drops any adapter a previous SetUp left behind before put() receives the new one.
        adapter_.reset();
        *adapter_.put() = createRecordingAdapter();
        PresentParameters params;
        params.backBufferWidth = 64;
        params.backBufferHeight = 32;
        ASSERT_EQ(adapter_->createDevice(DeviceTypeHal, 0, params, device_.put()), ResultOk);
    }

    // The cast holds because the device always comes from the recording adapter created in SetUp;
    // the log is reached only through this derived type.
    RecordingDevice& device() { return static_cast<RecordingDevice&>(*device_.get()); }

    // The check is EXPECT, not ASSERT, so a text that fails to compile still returns, with a null
    // effect, and the compiler's errors are printed with the failure.
    Ref<Effect> make(const char* text) {
        Ref<Effect> effect;
        std::string errors;
        EXPECT_EQ(createEffect(*device_.get(), text, "test.fx", effect.put(), &errors), ResultOk) << errors;
        // Clearing the log after creation hides the createProgram and setProgramSampler entries,
        // so tests see only what their own calls log.
        device().log().clear();
        return effect;
    }

    // The log entries from the first `from` entry on.
    std::vector<std::string> entriesFrom(const std::string& from) {
        const auto& all = device().log().entries();
        // If `from` was never logged, find returns end() and the result is empty, which makes any
        // later comparison fail instead of crashing.
        auto it = std::find(all.begin(), all.end(), from);
        return std::vector<std::string>(it, all.end());
    }

    Ref<RecordingAdapter> adapter_;
    Ref<Device> device_;
};

TEST_F(EffectTest, CreationCompilesEveryPassAndBindsSamplers) {
    Ref<Effect> effect;
    std::string errors;
    // Creation alone must compile one program for each pass and bind each sampler, so this test
    // builds the effect itself rather than through make(), which would clear those entries.
    ASSERT_EQ(createEffect(*device_.get(), kTwoPasses, "test.fx", effect.put(), &errors), ResultOk);
    EXPECT_EQ(device().log().entriesOf("createProgram"),
              (std::vector<std::string>{"createProgram test.fx pass 0 -> program1",
                                        "createProgram test.fx pass 1 -> program2"}));
    // Each program gets the sampler binding for tex0 on unit 0, in pass order.
    EXPECT_EQ(
        device().log().entriesOf("setProgramSampler"),
        (std::vector<std::string>{"setProgramSampler program1 tex0 0", "setProgramSampler program2 tex0 0"}));
    // With no technique chosen, the first technique in the text becomes current.
    EXPECT_STREQ(effect->currentTechnique(), "T");
    uint32_t passes = 0;
    EXPECT_EQ(effect->begin(&passes, 0), ResultOk);
    // begin reports the pass count of the current technique: two for technique T.
    EXPECT_EQ(passes, 2u);
}

TEST_F(EffectTest, BeginPassBindsProgramUploadsEverythingAndAppliesPassStates) {
    Ref<Effect> effect = make(kTwoPasses);
    Ref<Texture> texture;
    // A managed 4 x 4 texture, logged as texture1, so the setTexture entry below can name it.
    ASSERT_EQ(device_->createTexture(4, 4, 1, 0, FormatA8R8G8B8, PoolManaged, texture.put()), ResultOk);
    effect->setTexture("tex0", texture.get());
    effect->setFloat("alpha", 0.5f);
    uint32_t passes = 0;
    effect->begin(&passes, 0);
    ASSERT_EQ(effect->beginPass(1), ResultOk);
    // beginPass binds the pass's program, uploads every parameter in declaration order with its
    // current value, then the texture and sampler state for unit 0, and last the render states the
    // pass declares; entries logged before the marker are skipped.
    EXPECT_EQ(entriesFrom("Effect::beginPass 1"),
              (std::vector<std::string>{
                  "Effect::beginPass 1",
                  "setProgram program2",
                  "setProgramFloats program2 alpha 0.5",
                  "setProgramFloats program2 color 1 0 0 1",
                  "setProgramMatrix program2 matWorld 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1",
                  "setTexture 0 texture1",
                  "setSamplerState 0 2 2 0 3 3",
                  "setRenderState 22 1",
                  "setRenderState 27 1",
              }));
    EXPECT_EQ(effect->endPass(), ResultOk);
    EXPECT_EQ(effect->end(), ResultOk);
}

// Values set before begin, during a pass or in an earlier frame all persist in the effect and
// reach whichever program a later pass binds.
TEST_F(EffectTest, ValuesKeepAcrossPassesAndFramesAndApplyAtOnceInAPass) {
    Ref<Effect> effect = make(kTwoPasses);
    uint32_t passes = 0;
    const float red[4] = {0.25f, 0.5f, 0.75f, 1};
    // Set before begin, with no pass active: nothing is logged for the device, and the value waits
    // in the effect.
    effect->setFloatArray("color", red, 4);
    effect->begin(&passes, 0);
    effect->beginPass(0);
    // Clearing here leaves only what the setter itself causes.
    device().log().clear();
    effect->setFloat("alpha", 0.125f);  // during the pass: reaches the program before the next draw
    EXPECT_EQ(device().log().entries(), (std::vector<std::string>{"Effect::setFloat alpha 0.125",
                                                                  "setProgramFloats program1 alpha 0.125"}));
    effect->endPass();
    effect->end();

    // A later frame, another pass: both values are still there.
    device().log().clear();
    // A second begin without any setter must still upload the values kept from the first frame.
    effect->begin(&passes, 0);
    effect->beginPass(1);
    // Only the float uploads are compared; alpha comes before color because the uploads follow
    // declaration order.
    auto floats = device().log().entriesOf("setProgramFloats");
    EXPECT_EQ(floats, (std::vector<std::string>{"setProgramFloats program2 alpha 0.125",
                                                "setProgramFloats program2 color 0.25 0.5 0.75 1"}));
}

// Pass 0 has two cases in each stage, so four programs; pass 1 none.
const char* kCases = R"(float fade = 1;
float4x4 matWorld = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1};
vertex { void vs() { gl_Position = matWorld * inPosition; } void vsFlat() { gl_Position = inPosition; } }
fragment { void wash() { outColor = vec4(fade); } void gradient() { outColor = vec4(1.0); } }
technique T {
    pass 0 { vertex = vsFlat when orthographic(matWorld), vs; fragment = wash when fade < 0, gradient; }
    pass 1 { vertex = vs; fragment = gradient; }
}
)";

// Pass 0 declares two choices per stage, so creation compiles every combination ahead of time and
// no program is built later when the choice changes.
TEST_F(EffectTest, CasesAreProgramsPickedByTheValuesAtBeginPassAndBySettersInAPass) {
    Ref<Effect> effect;
    std::string errors;
    ASSERT_EQ(createEffect(*device_.get(), kCases, "test.fx", effect.put(), &errors), ResultOk) << errors;
    // Combinations are listed vertex choice first, then fragment choice, each in declaration
    // order: (vsFlat, wash), (vsFlat, gradient), (vs, wash), (vs, gradient) become program1 to
    // program4, and the single-program pass 1 becomes program5.
    EXPECT_EQ(device().log().entriesOf("createProgram"),
              (std::vector<std::string>{"createProgram test.fx pass 0: vsFlat, wash -> program1",
                                        "createProgram test.fx pass 0: vsFlat, gradient -> program2",
                                        "createProgram test.fx pass 0: vs, wash -> program3",
                                        "createProgram test.fx pass 0: vs, gradient -> program4",
                                        "createProgram test.fx pass 1 -> program5"}));
    device().log().clear();
    // The identity counts as orthographic, so with it vsFlat is picked.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Unlike identity, this matrix is expected to fail orthographic(matWorld), so it moves the
    // vertex choice to vs.
    const float perspective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    uint32_t passes = 0;
    effect->begin(&passes, 0);
    // Identity and fade 1 make the fragment condition fade < 0 false, so (vsFlat, gradient),
    // program2, is picked and an Effect::program entry names the choice.
    ASSERT_EQ(effect->beginPass(0), ResultOk);  // orthographic, fade 1
    EXPECT_EQ(
        entriesFrom("Effect::beginPass 0"),
        (std::vector<std::string>{"Effect::beginPass 0", "Effect::program vsFlat, gradient",
                                  "setProgram program2", "setProgramFloats program2 fade 1",
                                  "setProgramMatrix program2 matWorld 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"}));

    // A setter that picks another case binds its program, with every value, for the next draw.
    device().log().clear();
    // fade -1 makes fade < 0 hold, switching to (vsFlat, wash): program1 is bound and then given
    // every value, not only fade, because a program newly bound has none yet.
    effect->setFloat("fade", -1);
    EXPECT_EQ(
        device().log().entries(),
        (std::vector<std::string>{"Effect::setFloat fade -1", "Effect::program vsFlat, wash",
                                  "setProgram program1", "setProgramFloats program1 fade -1",
                                  "setProgramMatrix program1 matWorld 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"}));
    device().log().clear();
    // Still (vsFlat, wash), so no program change is logged.
    effect->setFloat("fade", -2);  // the same case: only the value
    EXPECT_EQ(device().log().entries(),
              (std::vector<std::string>{"Effect::setFloat fade -2", "setProgramFloats program1 fade -2"}));
    effect->setMatrix("matWorld", perspective);
    // The log was last cleared before fade -2, so program3 (vs, wash) is the only setProgram so
    // far.
    EXPECT_EQ(device().log().entriesOf("setProgram"), (std::vector<std::string>{"setProgram program3"}));
    effect->setFloat("fade", 0);  // fade < 0 no longer holds
    // fade 0 fails fade < 0, so the fragment choice falls back to gradient, giving program4.
    EXPECT_EQ(device().log().entriesOf("setProgram"),
              (std::vector<std::string>{"setProgram program3", "setProgram program4"}));
    effect->endPass();

    // A pass without cases logs as it always has; the values keep and pick again at the next beginPass.
    device().log().clear();
    effect->beginPass(1);
    // Entry 0 is the Effect::beginPass marker; the pass with one program binds it directly,
    // without an Effect::program entry.
    EXPECT_EQ(device().log().entries()[1], "setProgram program5");
    effect->endPass();
    // Between passes the setters only store values; the choice of program is made again at the
    // next beginPass.
    effect->setMatrix("matWorld", identity);  // no pass active: nothing is bound
    effect->setFloat("fade", -0.5f);
    EXPECT_EQ(device().log().entriesOf("setProgram"), (std::vector<std::string>{"setProgram program5"}));
    effect->beginPass(0);
    // At beginPass the stored identity and fade -0.5 pick (vsFlat, wash), program1 again.
    EXPECT_EQ(device().log().entriesOf("setProgram"),
              (std::vector<std::string>{"setProgram program5", "setProgram program1"}));
}

// Every failing setter returns a negative result and leaves the stored values untouched, as the
// floats() checks show.
TEST_F(EffectTest, UnknownNamesAndWrongKindsChangeNothing) {
    Ref<Effect> effect = make(kTwoPasses);
    // Only the first element is 2 and the rest are zero; the contents do not matter because the
    // call must fail.
    const float m[16] = {2};
    EXPECT_LT(effect->setFloat("nothing", 1), 0);
    // A null name is handled like an unknown one.
    EXPECT_LT(effect->setFloat(nullptr, 1), 0);
    EXPECT_LT(effect->setMatrix("alpha", m), 0);  // not a matrix
    EXPECT_LT(effect->setFloat("tex0", 1), 0);    // a texture
    EXPECT_LT(effect->setTexture("color", nullptr), 0);
    EXPECT_EQ(effect->floats("alpha"), std::vector<float>{1});
    EXPECT_EQ(effect->floats("color"), (std::vector<float>{1, 0, 0, 1}));

    // Too many floats are cut to the parameter's size; too few keep the rest.
    const float many[6] = {9, 8, 7, 6, 5, 4};
    // Six floats given to a float4: the first four are kept and the last two are dropped.
    EXPECT_EQ(effect->setFloatArray("color", many, 6), ResultOk);
    EXPECT_EQ(effect->floats("color"), (std::vector<float>{9, 8, 7, 6}));
    // Two floats overwrite only the first two components, so {9, 8, 7, 6} becomes {5, 4, 7, 6}.
    EXPECT_EQ(effect->setFloatArray("color", many + 4, 2), ResultOk);
    EXPECT_EQ(effect->floats("color"), (std::vector<float>{5, 4, 7, 6}));
    // setFloat on a vector writes component 0 alone: {5, 4, 7, 6} becomes {1, 4, 7, 6}.
    EXPECT_EQ(effect->setFloat("color", 1), ResultOk);
    EXPECT_EQ(effect->floats("color"), (std::vector<float>{1, 4, 7, 6}));
    EXPECT_TRUE(device().log().entriesOf("setProgramFloats").empty());  // no pass active
}

// Each out-of-order call fails with a negative result and binds nothing; the checks also show that
// calls refused earlier leave begin/end pairing intact.
TEST_F(EffectTest, PassControlRefusesWhatIsNotBegun) {
    Ref<Effect> effect = make(kTwoPasses);
    EXPECT_LT(effect->beginPass(0), 0);  // before begin
    uint32_t passes = 0;
    effect->begin(&passes, 0);
    // begin reported two passes, so index 2 is one past the last.
    EXPECT_LT(effect->beginPass(2), 0);  // past the last pass
    // No beginPass has succeeded, so there is no pass to end.
    EXPECT_LT(effect->endPass(), 0);
    EXPECT_TRUE(device().log().entriesOf("setProgram").empty());
    EXPECT_EQ(effect->end(), ResultOk);
    // The first end closed the begin, so a second end has nothing to close.
    EXPECT_LT(effect->end(), 0);
}

TEST_F(EffectTest, NoTechniqueOrNoPassMeansNoCurrentTechnique) {
    // One text with no technique and one whose technique has no passes; both must behave the same.
    for (const char* text : {"float a;\n", "float a;\ntechnique Empty { }\n"}) {
        Ref<Effect> effect = make(text);
        EXPECT_EQ(effect->currentTechnique(), nullptr) << text;
        // Starts nonzero so the check below proves begin writes 0 even though it fails.
        uint32_t passes = 7;
        EXPECT_LT(effect->begin(&passes, 0), 0);
        EXPECT_EQ(passes, 0u);
        EXPECT_LT(effect->beginPass(0), 0);
    }
}

// The effect takes one reference on the texture it holds, no matter how often the same texture is
// set, and releases it when destroyed; liveObjects must return to its starting count.
TEST_F(EffectTest, EffectHoldsItsTexturesAndReleasesEverything) {
    uint32_t before = device().liveObjects();
    Ref<Texture> texture;
    ASSERT_EQ(device_->createTexture(4, 4, 1, 0, FormatA8R8G8B8, PoolManaged, texture.put()), ResultOk);
    {
        Ref<Effect> effect = make(kTwoPasses);
        effect->setTexture("tex0", texture.get());
        effect->setTexture("tex0", texture.get());
        // Two references: the test's own Ref and the effect's single one, even though setTexture
        // was called twice.
        EXPECT_EQ(texture->references(), 2u);
    }
    EXPECT_EQ(texture->references(), 1u);
    texture.reset();
    // The texture was the only object created outside the effect, so releasing it must bring the
    // count back to where it started.
    EXPECT_EQ(device().liveObjects(), before);
}

TEST_F(EffectTest, FailedPassCompileGivesNoEffectAndLeaksNothing) {
    uint32_t before = device().liveObjects();
    // Creation is set up to fail on the second createProgram call, which is pass 1's compile,
    // after pass 0's program already exists.
    device().log().failCall("createProgram", 2);
    // A non-null placeholder, so the check below proves that failure writes nullptr to the output.
    Effect* effect = reinterpret_cast<Effect*>(1);
    std::string errors;
    EXPECT_LT(createEffect(*device_.get(), kTwoPasses, "broken.fx", &effect, &errors), 0);
    EXPECT_EQ(effect, nullptr);
    // The error text must name both the file name given and the pass that failed.
    EXPECT_NE(errors.find("broken.fx"), std::string::npos) << errors;
    EXPECT_NE(errors.find("pass 1"), std::string::npos) << errors;
    // The program built for pass 0 before the failure must be released as well.
    EXPECT_EQ(device().liveObjects(), before);
}

TEST_F(EffectTest, FileErrorsNameTheFile) {
    Effect* effect = nullptr;
    std::string errors;
    // A path that cannot be opened must fail with an error naming that path.
    EXPECT_LT(createEffectFromFile(*device_.get(), "no/such/file.fx", &effect, &errors), 0);
    EXPECT_EQ(effect, nullptr);
    EXPECT_NE(errors.find("no/such/file.fx"), std::string::npos) << errors;

    const char* path = "effect_test_parse_error.fx";
    FILE* file = std::fopen(path, "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("float a;\n\nfloat3 b = 2\n", file);
    std::fclose(file);
    EXPECT_LT(createEffectFromFile(*device_.get(), path, &effect, &errors), 0);
    EXPECT_EQ(effect, nullptr);
    // rfind with position 0 matches only at the start, so the errors must begin with "file:line:
    // error:".
    EXPECT_EQ(errors.rfind("effect_test_parse_error.fx:3: error:", 0), 0u) << errors;
    // Removes the file written above, which lives in the working directory.
    std::remove(path);
}

}  // namespace
