// The browser's programs: the ES 3.00 header, and the clip-space move in the ES vertex stage alone. (Every
// effect of the show is validated as ES 3.00 by StrictGlsl, beside 4.50.)
#include <gtest/gtest.h>

#include "platform/device/EsClipSpace.h"
#include "platform/effect/EffectCompiler.h"
#include "platform/effect/EffectSource.h"

namespace {

using namespace platform::effect;

// Held as a std::string so that it can be appended to "vs(); " when the vertex program is searched
// below.
const std::string kClipMove = platform::device::kEsClipSpaceMove;

// This fails the current test without stopping it when the text does not parse, printing the
// parser's errors. It still returns the default EffectSource in that case.
EffectSource parsed(const std::string& text, const std::string& path) {
    EffectSource source;
    std::string errors;
    EXPECT_TRUE(parseEffect(text, path, &source, &errors)) << errors;
    return source;
}

TEST(EffectEs, EachDialectHasItsHeaderAndOnlyTheEsVertexStageMovesClipSpace) {
    EffectSource source = parsed(R"(float alpha;
vertex { void vs() { gl_Position = inPosition; } }
fragment { void ps() { outColor = vec4(alpha); } }
technique T { pass 0 { vertex = vs; fragment = ps; } }
)",
                                 "t.fx");
    const PassDecl& pass = source.technique.passes.at(0);
    auto es = passProgram(source, pass, "t.fx", GlslDialect::Es300);
    auto core = passProgram(source, pass, "t.fx", GlslDialect::Core450);
    // rfind(prefix, 0) only matches at position 0, so comparing its result with 0 is a starts-with
    // test on the generated program.
    EXPECT_EQ(es.vertexGlsl.rfind("#version 300 es\nprecision highp float;", 0), 0u);
    EXPECT_EQ(es.fragmentGlsl.rfind("#version 300 es\nprecision highp float;", 0), 0u);
    EXPECT_EQ(core.vertexGlsl.rfind("#version 450 core\n", 0), 0u);
    // The move must come right after the call to the pass's vertex function, so it acts on the
    // gl_Position that function wrote.
    EXPECT_NE(es.vertexGlsl.find("vs(); " + kClipMove), std::string::npos) << es.vertexGlsl;
    EXPECT_EQ(es.fragmentGlsl.find(kClipMove), std::string::npos);
    EXPECT_EQ(core.vertexGlsl.find(kClipMove), std::string::npos);
}

}  // namespace
