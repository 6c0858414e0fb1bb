// The names a pass uses for render states and their values, e.g. `CullMode = None; SrcBlend = SrcAlpha;`.
#pragma once

#include <cstdint>
#include <string>

#include "platform/device/Types.h"

namespace platform::effect {

// Finds a render state by its name ("ZEnable", "CullMode", ...), ignoring case.
bool renderStateByName(const std::string& name, device::RenderState* out);

// Reads the value of a state: true/false, a whole number, or a name of the state's kind ("None" for
// CullMode, "SrcAlpha" for the blend factors, "LessEqual" for ZFunc, "Keep" for stencil operations, ...).
bool renderStateValue(device::RenderState state, const std::string& value, uint32_t* out);

}  // namespace platform::effect
