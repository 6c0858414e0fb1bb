// Turns a pass of a parsed effect into complete GLSL 4.50 sources, and compiler logs back into file lines.
#pragma once

#include <string>

#include "platform/device/Device.h"
#include "platform/effect/EffectSource.h"

namespace platform::effect {

// The program of one pass: the parameters as uniforms, the vertex attributes at the device's locations,
// the shared and stage code, and a `main` that calls the pass's entry point. `#line` directives keep
// every line of the generated text pointing at its line in the effect file.
device::ProgramSource passProgram(const EffectSource& source, const PassDecl& pass, const std::string& path);

// Rewrites the "0:12(5):" positions of a GLSL log into "path:12:5:" and names the pass on every line.
std::string mapCompilerLog(const std::string& log, const std::string& path, const PassDecl& pass);

}  // namespace platform::effect
