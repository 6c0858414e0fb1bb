// The effect file parser: what a good file turns into, and where a bad one is reported.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/effect/EffectCompiler.h"
#include "platform/effect/EffectSource.h"

namespace {

using namespace platform::effect;
using namespace platform::device;

const char* kGood = R"(// two passes over a texture
float4x4 matWorldViewProjection;
float alpha = 0.5;
float4 color = {1, 0.5, -0.25, 1e-1};
float weights[3] = {0.25, 0.5, 0.25};
texture tex0 { filter = linear; mipfilter = none; address = clamp; addressv = mirror; }
texture tex1;

shared {
    vec4 tint(vec4 c) { return c * color; }  // } in a comment
}
vertex {
    out vec2 uv;
    void vsMain() { gl_Position = matWorldViewProjection * inPosition; uv = inTexCoord0.xy; }
}
fragment {
    /* { unbalanced in a comment */
    in vec2 uv;
    void psTexture() { outColor = tint(texture(tex0, uv)) * alpha; }
}
technique Textured {
    pass 1 { vertex = vsMain; fragment = psTexture; CullMode = None; SrcBlend = SrcAlpha; zenable = false; }
    pass 0 { vertex = vsMain; fragment = psTexture; ColorWriteEnable = 0x7; }
}
)";

TEST(EffectParser, ReadsParametersBlocksAndPasses) {
    EffectSource source;
    std::string errors;
    ASSERT_TRUE(parseEffect(kGood, "good.fx", &source, &errors)) << errors;

    ASSERT_EQ(source.params.size(), 6u);
    EXPECT_EQ(source.params[0].type, ParamType::Float4x4);
    // A float4x4 declared without a value starts as 16 zeros.
    EXPECT_EQ(source.params[0].initial, std::vector<float>(16, 0.0f));
    EXPECT_EQ(source.params[1].initial, std::vector<float>{0.5f});
    EXPECT_EQ(source.params[2].initial, (std::vector<float>{1, 0.5f, -0.25f, 0.1f}));
    EXPECT_EQ(source.params[3].arraySize, 3u);
    // For a float array, floatCount is one per element, so weights[3] holds 3 floats.
    EXPECT_EQ(floatCount(source.params[3]), 3u);
    EXPECT_EQ(source.params[4].line, 6);
    const SamplerState& s = source.params[4].sampler;
    EXPECT_EQ(s.minFilter, TextureFilterLinear);
    EXPECT_EQ(s.magFilter, TextureFilterLinear);
    EXPECT_EQ(s.mipFilter, TextureFilterNone);
    EXPECT_EQ(s.addressU, TextureAddressClamp);
    EXPECT_EQ(s.addressV, TextureAddressMirror);
    // tex1 has no settings block, so each of its sampler fields keeps the SamplerState default.
    EXPECT_EQ(source.params[5].sampler.minFilter, SamplerState().minFilter);  // device defaults

    // Blocks are kept in file order (shared, vertex, fragment), each with the line its keyword is
    // on.
    ASSERT_EQ(source.blocks.size(), 3u);
    EXPECT_EQ(source.blocks[0].stage, Stage::Shared);
    EXPECT_EQ(source.blocks[0].line, 9);
    EXPECT_EQ(source.blocks[1].stage, Stage::Vertex);
    EXPECT_NE(source.blocks[2].text.find("psTexture"), std::string::npos);

    ASSERT_TRUE(source.hasTechnique);
    EXPECT_EQ(source.technique.name, "Textured");
    ASSERT_EQ(source.technique.passes.size(), 2u);
    const PassDecl& pass1 = source.technique.passes[1];
    EXPECT_EQ(pass1.index, 1u);
    EXPECT_EQ(pass1.line, 22);
    // One vertex and one fragment function with no conditions make exactly one program.
    ASSERT_EQ(pass1.programCount(), 1u);
    EXPECT_EQ(pass1.vertexEntry(0), "vsMain");
    EXPECT_EQ(pass1.fragmentEntry(0), "psTexture");
    // Only the three render settings are stored, in written order, not the vertex and fragment
    // entries. zenable written in lower case still maps to RenderStateZEnable, and false is stored
    // as 0.
    ASSERT_EQ(pass1.states.size(), 3u);
    EXPECT_EQ(pass1.states[0].state, RenderStateCullMode);
    EXPECT_EQ(pass1.states[0].value, uint32_t(CullNone));
    EXPECT_EQ(pass1.states[1].value, uint32_t(BlendSrcAlpha));
    EXPECT_EQ(pass1.states[2].state, RenderStateZEnable);
    EXPECT_EQ(pass1.states[2].value, 0u);
    // The hexadecimal 0x7 of pass 0's ColorWriteEnable is read as 7.
    EXPECT_EQ(source.technique.passes[0].states[0].value, 7u);
}

// The example of the format's README is a complete effect.
TEST(EffectParser, ReadmeExampleParses) {
    // SHOW_SOURCE_DIR comes from the build. The effect is the first block fenced as fx, and 6
    // skips its opening line of "```fx\n".
    std::ifstream file(SHOW_SOURCE_DIR "/platform/effect/README.md");
    std::string readme((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    size_t start = readme.find("```fx\n");
    size_t end = readme.find("```", start + 6);
    ASSERT_NE(start, std::string::npos);
    EffectSource source;
    std::string errors;
    ASSERT_TRUE(parseEffect(readme.substr(start + 6, end - start - 6), "README.md", &source, &errors))
        << errors;
    EXPECT_EQ(source.technique.passes.size(), 2u);
    EXPECT_EQ(source.params.size(), 5u);
}

TEST(EffectParser, FileWithoutTechniqueParses) {
    EffectSource source;
    std::string errors;
    // A file with parameters and blocks but no technique is valid and leaves hasTechnique false.
    ASSERT_TRUE(parseEffect("float alpha;\nfragment { void f() {} }\n", "a.fx", &source, &errors)) << errors;
    EXPECT_FALSE(source.hasTechnique);
    // A technique with no passes is also accepted.
    ASSERT_TRUE(parseEffect("technique T { }", "a.fx", &source, &errors)) << errors;
    EXPECT_TRUE(source.technique.passes.empty());
}

// A stage may list functions for cases, each picked by a condition on a parameter; every pair of a
// vertex and a fragment case is a program.
TEST(EffectParser, StagesListCasesPickedByConditions) {
    const char* text = R"(float fade; float4x4 m; float v[2];
technique T { pass 0 {
    vertex = vsScreen when orthographic(m), vs;
    fragment = a when fade < -0.5, b when fade <= 0, c when v >= 2e1,
               d when fade == 1, e when fade != 3, f when fade > .25, g;
} })";
    EffectSource source;
    std::string errors;
    ASSERT_TRUE(parseEffect(text, "cases.fx", &source, &errors)) << errors;
    const PassDecl& pass = source.technique.passes[0];
    ASSERT_EQ(pass.vertex.size(), 2u);
    EXPECT_EQ(pass.vertex[0].condition.kind, CaseCondition::Kind::Orthographic);
    EXPECT_EQ(pass.vertex[0].condition.parameter, "m");
    EXPECT_EQ(pass.vertex[1].condition.kind, CaseCondition::Kind::Always);
    using Op = CaseCondition::Op;
    const std::pair<Op, float> expected[] = {{Op::Less, -0.5f},         {Op::LessEqual, 0.0f},
                                             {Op::GreaterEqual, 20.0f}, {Op::Equal, 1.0f},
                                             {Op::NotEqual, 3.0f},      {Op::Greater, 0.25f}};
    // Seven fragment cases: the six compares and the final g, which needs no condition.
    ASSERT_EQ(pass.fragment.size(), 7u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(pass.fragment[i].condition.kind, CaseCondition::Kind::Compare) << i;
        EXPECT_EQ(pass.fragment[i].condition.op, expected[i].first) << i;
        EXPECT_EQ(pass.fragment[i].condition.value, expected[i].second) << i;
    }
    EXPECT_EQ(pass.fragment[2].condition.parameter, "v");
    // Each condition keeps its own line, here the line of e, not the line of the pass.
    EXPECT_EQ(pass.fragment[4].condition.line, 5);
    EXPECT_EQ(pass.fragment[6].entry, "g");
    // 2 vertex cases times 7 fragment cases give 14 programs.
    ASSERT_EQ(pass.programCount(), 14u);
    // Programs are numbered vertex-major. For example, 8 = 1 × 7 + 1, which picks vertex[1] vs and
    // fragment[1] b. Fragment-major order would have given e.
    EXPECT_EQ(pass.vertexEntry(8), "vs");
    EXPECT_EQ(pass.fragmentEntry(8), "b");

    // The compiler names each program by its functions, and its errors too.
    ProgramSource program = passProgram(source, pass, "cases.fx", GlslDialect::Core450, 8);
    // A program's name is the path, "pass", the pass number, then its vertex and fragment
    // functions.
    EXPECT_EQ(program.name, "cases.fx pass 0: vs, b");
    // The generated main calls only the picked fragment function.
    EXPECT_NE(program.fragmentGlsl.find("void main() { b(); }"), std::string::npos);
    EXPECT_EQ(mapCompilerLog("cases.fx pass 0: vs, b: 0:9(3): error: oops\n", "cases.fx", pass, 8),
              "cases.fx:9:3: error: oops (pass 0: vs, b)\n");
}

// One malformed input, the line its first error must name, and a part of that error's text.
struct BadCase {
    const char* text;
    int line;
    const char* message;
};

TEST(EffectParser, ReportsErrorsWithFileAndLine) {
    const BadCase cases[] = {
        {"float a;\nfloot b;\n", 2, "unknown declaration 'floot'"},
        {"float a = 1\nfloat b;\n", 2, "expected ';' after parameter 'a'"},
        {"\nfloat4 c = {1, 2, 3};\n", 2, "'c' holds 4 value(s), 3 given"},
        {"float a = 1.0f;\n", 1, "expected a number"},
        {"float a;\n\nfloat2 a;\n", 3, "'a' is already declared on line 1"},
        {"float4 v[2];\n", 1, "only float parameters can be arrays"},
        {"float v[0];\n", 1, "array size"},
        {"texture t { filter = cubic; }\n", 1, "'cubic' is not a value for 'filter'"},
        {"texture t { filter = none; }\n", 1, "'none' is not a value for 'filter'"},
        {"texture t {\n wrap = clamp; }\n", 2, "unknown sampler setting 'wrap'"},
        {"float a;\nvertex {\n void f() {\n", 2, "the vertex block has no closing '}'"},
        {"float a;\n/* open\n\n", 2, "comment is not closed"},
        {"technique A { }\ntechnique B { }\n", 2, "an effect has one technique"},
        {"technique A {\n pass 0 { vertex = v; fragment = f; }\n pass 2 { vertex = v; fragment = f; }\n}\n",
         3, "pass 1 is missing"},
        {"technique A {\n pass 0 { vertex = v; fragment = f; }\n pass 0 { vertex = v; fragment = f; }\n}\n",
         3, "pass 0 is already declared on line 2"},
        {"technique A {\n pass 0 { vertex = v; }\n}\n", 2, "needs both"},
        {"technique A {\n pass 0 { vertex = v; fragment = f;\n Fog = 1; }\n}\n", 3,
         "unknown pass setting 'Fog'"},
        {"technique A { pass 0 {\n CullMode = Sideways; vertex = v; fragment = f; } }\n", 2,
         "'Sideways' is not a value for 'CullMode'"},
        {"technique A { pass -1 { } }\n", 1, "expected a whole number"},
        {"technique A { pass 0 { vertex = v; fragment = f; }\n", 2, "expected 'pass' or '}'"},
        {"float a;\n}\n", 2, "expected a declaration"},
        {"float f;\ntechnique A { pass 0 { vertex = v;\n fragment = a when f < 0; } }\n", 3,
         "the last function of 'fragment' takes no condition"},
        {"technique A { pass 0 { vertex = v;\n fragment = a, b; } }\n", 2, "'a' needs a condition"},
        {"technique A { pass 0 { vertex = v; fragment =\n a when g < 0, b; } }\n", 2,
         "names 'g', which is not a parameter"},
        {"float f;\ntechnique A { pass 0 { vertex = v;\n fragment = a when f ~ 0, b; } }\n", 3,
         "expected one of < <= > >= == != after 'f'"},
        {"float f;\ntechnique A { pass 0 { vertex = v;\n fragment = a when f < zero, b; } }\n", 3,
         "expected a number"},
        {"float f;\ntechnique A { pass 0 { fragment = f;\n vertex = a when orthographic(f), b; } }\n", 3,
         "orthographic(f) needs a float4x4 parameter"},
        {"float4x4 m;\ntechnique A { pass 0 { vertex = v;\n fragment = a when m > 0, b; } }\n", 3,
         "'m' is not one"},
        {"technique A { pass 0 { vertex = v;\n fragment = a when t < 1, b; } }\ntexture t;\n", 2,
         "'t' is not one"},
        {"float f;\ntechnique A { pass 0 { vertex = v; fragment = a when f < 0, a when f < 1, a when f < 2,\n"
         " a when f < 3, a when f < 4, a when f < 5, a when f < 6, a when f < 7, a when f < 8, b; } }\n",
         3, "'fragment' has more than 8 cases"},
        {"", 1, "the file is empty"},
        {"\n// nothing yet\n\n", 1, "the file is empty"},
    };
    // Each case must fail, and the error text must begin with the path, the expected line and
    // "error: ", then contain the expected message somewhere.
    for (const BadCase& c : cases) {
        EffectSource source;
        std::string errors;
        EXPECT_FALSE(parseEffect(c.text, "bad.fx", &source, &errors)) << c.text;
        std::string where = "bad.fx:" + std::to_string(c.line) + ": error: ";
        EXPECT_EQ(errors.rfind(where, 0), 0u) << c.text << "\n" << errors;
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.text << "\n" << errors;
    }
}

// A file cut anywhere either still parses or fails with a located error; nothing reads past the end.
TEST(EffectParser, EveryPrefixOfAGoodFileEndsCleanly) {
    std::string text = kGood;
    for (size_t length = 0; length < text.size(); ++length) {
        EffectSource source;
        std::string errors;
        // A cut that still parses passes without checks. Only a failure must carry the path at the
        // start of its message.
        if (!parseEffect(text.substr(0, length), "cut.fx", &source, &errors)) {
            EXPECT_EQ(errors.rfind("cut.fx:", 0), 0u) << length << ": " << errors;
        }
    }
}

TEST(EffectCompiler, CompilerLogPointsAtEffectFileLines) {
    // A pass built by hand without parsing. One unconditioned case per stage is all mapCompilerLog
    // needs for the "(pass 1: vsMain, psMain)" suffix.
    PassDecl pass;
    pass.index = 1;
    pass.vertex = {{"vsMain", {}}};
    pass.fragment = {{"psMain", {}}};
    // Four location forms: "0:14(12)" with line and column, "0(7) :" with a line only, "ERROR:
    // 0:9:" with the line after the severity, and no location at all.
    std::string log =
        "scene.fx pass 1: 0:14(12): error: `colr' undeclared\n"
        "scene.fx pass 1: 0(7) : error C1008: undefined variable\n"
        "scene.fx pass 1: ERROR: 0:9: 'colr' : undeclared identifier\n"
        "scene.fx pass 1: error: linking failed\n";
    // Each line loses the program-name prefix and gains the pass suffix. Locations become
    // "file:line[:column]" placed before the severity, and a line without a location keeps only
    // the path.
    EXPECT_EQ(mapCompilerLog(log, "scene.fx", pass),
              "scene.fx:14:12: error: `colr' undeclared (pass 1: vsMain, psMain)\n"
              "scene.fx:7: error C1008: undefined variable (pass 1: vsMain, psMain)\n"
              "scene.fx:9: ERROR: 'colr' : undeclared identifier (pass 1: vsMain, psMain)\n"
              "scene.fx: error: linking failed (pass 1: vsMain, psMain)\n");
}

}  // namespace
