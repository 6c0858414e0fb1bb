// Fuzz target for the effect-file parser and the compiler's front end: any text as an effect file; what
// the parser accepts must be consistent and turn into GLSL for every pass, and compiler logs of any shape
// map back onto the file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/effect/EffectCompiler.h"
#include "platform/effect/EffectSource.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace platform::effect;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = "fuzz.fx";
    EffectSource source;
    std::string errors;
    if (!parseEffect(text, path, &source, &errors)) {
        check(errors.rfind(path + ":", 0) == 0);
        return 0;
    }
    for (const ParamDecl& param : source.params) {
        check(!param.name.empty());
        check(param.initial.size() == floatCount(param));
    }
    for (size_t i = 0; i < source.technique.passes.size(); ++i) {
        const PassDecl& pass = source.technique.passes[i];
        check(pass.index == i);
        check(pass.programCount() > 0);
        for (size_t k = 0; k < pass.programCount(); ++k) {
            platform::device::ProgramSource program =
                passProgram(source, pass, path, platform::effect::kDeviceDialect, k);
            check(!program.vertexGlsl.empty() && !program.fragmentGlsl.empty());
            // The input itself as a compiler log: any line may look like a position.
            (void)mapCompilerLog(text, path, pass, k);
        }
    }
    return 0;
}
