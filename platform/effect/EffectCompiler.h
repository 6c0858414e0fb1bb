// Turns a pass of a parsed effect into complete GLSL sources (4.50 core or ES 3.00), and compiler logs back
// into file lines.
#pragma once

#include <string>

#include "platform/device/Device.h"
#include "platform/effect/EffectSource.h"

namespace platform::effect {

// The GLSL a device takes: 4.50 core for desktop GL, ES 3.00 for WebGL2.
enum class GlslDialect { Core450, Es300 };

// The dialect of the device this build draws on: ES 3.00 in the browser build, 4.50 core otherwise.
#ifdef SHOW_GLSL_ES
constexpr GlslDialect kDeviceDialect = GlslDialect::Es300;
#else
constexpr GlslDialect kDeviceDialect = GlslDialect::Core450;
#endif

// Program `program` of one pass (a pass with cases has one for every pair of its stages' functions, in
// the order of PassDecl): the parameters as uniforms, the vertex attributes at the device's locations,
// the shared and stage code, and a `main` that calls the pass's entry point. `#line` directives keep
// every line of the generated text pointing at its line in the effect file.
// ES 3.00 has no clip control, so its vertex stage ends by moving the pass's clip position into GL's own
// conventions: y negated (clip y = +1 stays row 0 of the target) and depth 0..1 stretched to -1..1. The
// pictures and their rows in memory are then the same as on the desktop device.
device::ProgramSource passProgram(const EffectSource& source, const PassDecl& pass, const std::string& path,
                                  GlslDialect dialect = kDeviceDialect, size_t program = 0);

// Rewrites the "0:12(5):", "0(12) :" and "0:12:" positions of a GLSL log of a pass's program into
// "path:12:5:" and names the pass and its functions on every line.
std::string mapCompilerLog(const std::string& log, const std::string& path, const PassDecl& pass,
                           size_t program = 0);

}  // namespace platform::effect
