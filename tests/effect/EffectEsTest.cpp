// The browser's programs: every effect of the show compiles as GLSL ES 3.00 (checked by the reference
// compiler, glslangValidator), and the ES vertex stage alone carries the clip-space move.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/device/EsClipSpace.h"
#include "platform/effect/EffectCompiler.h"
#include "platform/effect/EffectSource.h"

namespace {

using namespace platform::effect;
namespace fs = std::filesystem;

const std::string kClipMove = platform::device::kEsClipSpaceMove;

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
    EXPECT_EQ(es.vertexGlsl.rfind("#version 300 es\nprecision highp float;", 0), 0u);
    EXPECT_EQ(es.fragmentGlsl.rfind("#version 300 es\nprecision highp float;", 0), 0u);
    EXPECT_EQ(core.vertexGlsl.rfind("#version 450 core\n", 0), 0u);
    EXPECT_NE(es.vertexGlsl.find("vs(); " + kClipMove), std::string::npos) << es.vertexGlsl;
    EXPECT_EQ(es.fragmentGlsl.find(kClipMove), std::string::npos);
    EXPECT_EQ(core.vertexGlsl.find(kClipMove), std::string::npos);
}

// Every pass of every effect file the show loads, written out as ES 3.00 and validated stage by stage.
TEST(EffectEs, EveryShowEffectCompilesAsGlslEs300) {
    ASSERT_EQ(std::system("glslangValidator --version >/dev/null 2>&1"), 0)
        << "glslangValidator is missing (tools/deps.sh installs glslang-tools)";
    fs::path out = fs::temp_directory_path() / ("effect-es-" + std::to_string(::getpid()));
    fs::create_directories(out);
    int checked = 0;
    for (const char* folder : {"DefaultFilters", "DefaultShaders", "brumvale/shaders"}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(SHOW_DATA_DIR) / folder)) {
            if (entry.path().extension() != ".fx") continue;
            std::ifstream file(entry.path());
            std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            EffectSource source = parsed(text, entry.path().string());
            for (const PassDecl& pass : source.technique.passes) {
                auto program = passProgram(source, pass, entry.path().string(), GlslDialect::Es300);
                for (auto [stage, glsl] :
                     {std::pair{"vert", &program.vertexGlsl}, {"frag", &program.fragmentGlsl}}) {
                    fs::path shader = out / ("pass." + std::string(stage));
                    std::ofstream(shader) << *glsl;
                    std::string command =
                        "glslangValidator " + shader.string() + " > " + (out / "log").string();
                    int status = std::system(command.c_str());
                    std::ifstream log(out / "log");
                    EXPECT_EQ(status, 0) << program.name << " (" << stage << "):\n"
                                         << std::string((std::istreambuf_iterator<char>(log)), {});
                    ++checked;
                }
            }
        }
    }
    fs::remove_all(out);
    EXPECT_GT(checked, 0) << "no effect files under " << SHOW_DATA_DIR;
}

}  // namespace
