// Every program the effect compiler makes from the show's effect files, checked by the reference GLSL
// compiler (glslangValidator, Debian's glslang-tools) and linked stage to stage: a driver stricter than
// Mesa's must accept them too. Each target language the compiler writes is one row of kTargets.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/effect/EffectCompiler.h"
#include "platform/effect/EffectSource.h"

namespace {

namespace fs = std::filesystem;
using platform::device::ProgramSource;
using platform::effect::EffectSource;
using platform::effect::PassDecl;

// Pairs a label for failure messages with a function that builds one program of one pass in a
// given language, so the test loop needs no knowledge of dialects.
struct Target {
    const char* name;
    ProgramSource (*program)(const EffectSource&, const PassDecl&, const std::string&, size_t);
};

using platform::effect::GlslDialect;

// Both rows call passProgram with the same arguments and differ only in the GlslDialect, so
// checking another language needs only one more row.
const Target kTargets[] = {
    {"GLSL 4.50", [](const EffectSource& s, const PassDecl& p, const std::string& f,
                     size_t k) { return platform::effect::passProgram(s, p, f, GlslDialect::Core450, k); }},
    {"GLSL ES 3.00",  // the browser's
     [](const EffectSource& s, const PassDecl& p, const std::string& f, size_t k) {
         return platform::effect::passProgram(s, p, f, GlslDialect::Es300, k);
     }},
};

const char* const kEffectFolders[] = {"DefaultFilters", "DefaultShaders", "brumvale/shaders"};

// Effect files relative to the data folder, in name order.
std::vector<std::string> effectFiles() {
    // Collects the .fx entries of each folder under SHOW_DATA_DIR, each prefixed with its folder,
    // which becomes the test parameter.
    std::vector<std::string> files;
    for (const char* folder : kEffectFolders) {
        // With the error code, a missing folder does not throw: the iterator ends at once and that
        // folder adds no files.
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(fs::path(SHOW_DATA_DIR) / folder, ignored))
            if (entry.path().extension() == ".fx")
                files.push_back(std::string(folder) + "/" + entry.path().filename().string());
    }
    // directory_iterator gives no defined order, so sorting keeps the test list and its names
    // stable from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// If the file cannot be opened, nothing is inserted and the result is an empty string, which
// validate reads as the validator never having run.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Tries the two install paths in order and returns the first executable one, or null; the test
// asserts it is non-null before validate builds its command from it.
const char* validatorPath() {
    for (const char* path : {"/usr/bin/glslangValidator", "/usr/local/bin/glslangValidator"})
        if (access(path, X_OK) == 0) return path;
    return nullptr;
}

// Compiles and links the two stages; the validator's output when it refuses them, empty when it accepts.
std::string validate(const ProgramSource& program, const fs::path& folder) {
    // The names are fixed, so each call overwrites the previous program's files in the one folder
    // the test makes.
    const fs::path vertex = folder / "pass.vert", fragment = folder / "pass.frag", log = folder / "log";
    // The temporary streams are destroyed at the end of each statement, which flushes and closes
    // both files before the validator reads them.
    std::ofstream(vertex) << program.vertexGlsl;
    std::ofstream(fragment) << program.fragmentGlsl;
    // -l compiles both stages and links them as one program; stdout and stderr both go to the log
    // so a refusal can be returned in full.
    const std::string command = std::string(validatorPath()) + " -l '" + vertex.string() + "' '" +
                                fragment.string() + "' > '" + log.string() + "' 2>&1";
    // std::system returns a wait status, decoded with the wait macros below.
    const int status = std::system(command.c_str());
    // Only a normal exit with status 0 counts as accepted; a signal or any other exit code falls
    // through to the log.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
    const std::string output = readFile(log);
    // A refusal with an empty log still fails the expectation, with the raw status in the message.
    return output.empty() ? "the validator did not run (status " + std::to_string(status) + ")" : output;
}

class StrictGlsl : public ::testing::TestWithParam<std::string> {};

TEST_P(StrictGlsl, EveryPassValidatesAndLinks) {
    ASSERT_NE(validatorPath(), nullptr)
        << "glslangValidator is missing: install the Debian package glslang-tools (tools/deps.sh does)";
    const std::string file = GetParam();
    EffectSource source;
    std::string errors;
    ASSERT_TRUE(
        platform::effect::parseEffect(readFile(fs::path(SHOW_DATA_DIR) / file), file, &source, &errors))
        << errors;
    ASSERT_TRUE(source.hasTechnique) << file << " has no technique";
    ASSERT_FALSE(source.technique.passes.empty()) << file << " has no pass";

    // mkdtemp replaces the six X's in place, so folderName then holds the real folder that
    // validate writes into.
    char folderName[] = "/tmp/strict_glsl_XXXXXX";
    ASSERT_NE(mkdtemp(folderName), nullptr);
    for (const Target& target : kTargets) {
        for (const PassDecl& pass : source.technique.passes) {
            for (size_t k = 0; k < pass.programCount(); ++k) {
                const std::string refused = validate(target.program(source, pass, file, k), folderName);
                // EXPECT rather than ASSERT, so every remaining program and target is still
                // checked after one refusal, each failure naming file, pass, program index and
                // target.
                EXPECT_EQ(refused, "")
                    << file << " pass " << pass.index << " program " << k << " as " << target.name;
            }
        }
    }
    fs::remove_all(folderName);
}

// Test names may hold only letters, digits and underscores, so each other character becomes '_',
// e.g. "DefaultShaders/a-b.fx" becomes "DefaultShaders_a_b_fx".
INSTANTIATE_TEST_SUITE_P(ShowEffects, StrictGlsl, ::testing::ValuesIn(effectFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             // The cast avoids passing a negative char to isalnum, which is
                             // undefined for such values.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
