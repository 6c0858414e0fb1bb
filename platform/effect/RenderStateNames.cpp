// Tables of the render-state names an effect pass may carry, and of their symbolic values.
#include "platform/effect/RenderStateNames.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace platform::effect {
namespace {

using namespace platform::device;

// Each state's values come from its kind. renderStateValue looks up names only among the entries
// of that kind, so "Zero" gives BlendZero for SrcBlend and StencilOpZero for StencilFail.
enum class Kind { Number, Blend, BlendOp, Compare, StencilOp, Cull };

struct StateName {
    const char* name;
    RenderState state;
    Kind kind;
};

// Searched in order and without regard to case by renderStateByName; a name not listed here is
// rejected. Number states have no named values in kValues, so they take only true/false or digits.
const StateName kStates[] = {
    {"ZEnable", RenderStateZEnable, Kind::Number},
    {"ZWriteEnable", RenderStateZWriteEnable, Kind::Number},
    {"ZFunc", RenderStateZFunc, Kind::Compare},
    {"CullMode", RenderStateCullMode, Kind::Cull},
    {"AlphaBlendEnable", RenderStateAlphaBlendEnable, Kind::Number},
    {"SrcBlend", RenderStateSrcBlend, Kind::Blend},
    {"DestBlend", RenderStateDestBlend, Kind::Blend},
    {"BlendOp", RenderStateBlendOp, Kind::BlendOp},
    {"StencilEnable", RenderStateStencilEnable, Kind::Number},
    {"StencilFail", RenderStateStencilFail, Kind::StencilOp},
    {"StencilZFail", RenderStateStencilZFail, Kind::StencilOp},
    {"StencilPass", RenderStateStencilPass, Kind::StencilOp},
    {"StencilFunc", RenderStateStencilFunc, Kind::Compare},
    {"StencilRef", RenderStateStencilRef, Kind::Number},
    {"StencilMask", RenderStateStencilMask, Kind::Number},
    {"StencilWriteMask", RenderStateStencilWriteMask, Kind::Number},
    {"ColorWriteEnable", RenderStateColorWriteEnable, Kind::Number},
};

struct ValueName {
    Kind kind;
    const char* name;
    uint32_t value;
};

// Names repeat across kinds (Zero under Blend and StencilOp), so a lookup must match the kind as
// well as the name.
const ValueName kValues[] = {
    {Kind::Cull, "None", CullNone},
    {Kind::Cull, "Cw", CullCw},
    {Kind::Cull, "Ccw", CullCcw},
    {Kind::Blend, "Zero", BlendZero},
    {Kind::Blend, "One", BlendOne},
    {Kind::Blend, "SrcColor", BlendSrcColor},
    {Kind::Blend, "InvSrcColor", BlendInvSrcColor},
    {Kind::Blend, "SrcAlpha", BlendSrcAlpha},
    {Kind::Blend, "InvSrcAlpha", BlendInvSrcAlpha},
    {Kind::Blend, "DestAlpha", BlendDestAlpha},
    {Kind::Blend, "InvDestAlpha", BlendInvDestAlpha},
    {Kind::Blend, "DestColor", BlendDestColor},
    {Kind::Blend, "InvDestColor", BlendInvDestColor},
    {Kind::Blend, "SrcAlphaSat", BlendSrcAlphaSat},
    {Kind::BlendOp, "Add", BlendOpAdd},
    {Kind::BlendOp, "Subtract", BlendOpSubtract},
    {Kind::BlendOp, "RevSubtract", BlendOpRevSubtract},
    {Kind::BlendOp, "Min", BlendOpMin},
    {Kind::BlendOp, "Max", BlendOpMax},
    {Kind::Compare, "Never", CompareNever},
    {Kind::Compare, "Less", CompareLess},
    {Kind::Compare, "Equal", CompareEqual},
    {Kind::Compare, "LessEqual", CompareLessEqual},
    {Kind::Compare, "Greater", CompareGreater},
    {Kind::Compare, "NotEqual", CompareNotEqual},
    {Kind::Compare, "GreaterEqual", CompareGreaterEqual},
    {Kind::Compare, "Always", CompareAlways},
    {Kind::StencilOp, "Keep", StencilOpKeep},
    {Kind::StencilOp, "Zero", StencilOpZero},
    {Kind::StencilOp, "Replace", StencilOpReplace},
    {Kind::StencilOp, "IncrSat", StencilOpIncrSat},
    {Kind::StencilOp, "DecrSat", StencilOpDecrSat},
    {Kind::StencilOp, "Invert", StencilOpInvert},
    {Kind::StencilOp, "Incr", StencilOpIncr},
    {Kind::StencilOp, "Decr", StencilOpDecr},
};

// Compares letter by letter ignoring case, and matches only when both strings end together. For
// "cullmode" against "CullMode" it returns true. For "Cull" against "CullMode" the loop stops at i
// = 4 with b[4] == 'M', so it returns false.
bool sameName(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return i == a.size() && b[i] == '\0';
}

// Reverse lookup, used only to learn which kind of value a state takes.
const StateName* findState(RenderState state) {
    for (const StateName& s : kStates) {
        if (s.state == state) return &s;
    }
    return nullptr;
}

}  // namespace

// On false, *out is left unchanged.
bool renderStateByName(const std::string& name, RenderState* out) {
    for (const StateName& s : kStates) {
        if (sameName(name, s.name)) {
            *out = s.state;
            return true;
        }
    }
    return false;
}

// Tried in this order: the exact lowercase words true/false, then a number, then a name of the
// state's kind. "True" is not the literal, so it falls through to the name lookup and fails there.
bool renderStateValue(RenderState state, const std::string& value, uint32_t* out) {
    if (value == "true" || value == "false") {
        *out = value == "true" ? 1 : 0;
        return true;
    }
    // Only a value that starts with a digit is read as a number, so "-1" and "+1" fall through to
    // the name lookup and fail.
    if (!value.empty() && std::isdigit(static_cast<unsigned char>(value[0]))) {
        char* end = nullptr;
        // Base 0 follows the C prefixes: "0x10" gives 16, "010" gives 8 as octal, and "10" gives
        // 10.
        unsigned long v = std::strtoul(value.c_str(), &end, 0);
        // Trailing characters are refused ("12px" leaves end at 'p'), and so is anything above 32
        // bits.
        if (*end != '\0' || v > 0xFFFFFFFFul) return false;
        *out = static_cast<uint32_t>(v);
        return true;
    }
    // Named values need the state to be in kStates. Numbers and true/false above are accepted for
    // any state.
    const StateName* s = findState(state);
    if (!s) return false;
    for (const ValueName& v : kValues) {
        if (v.kind == s->kind && sameName(value, v.name)) {
            *out = v.value;
            return true;
        }
    }
    return false;
}

}  // namespace platform::effect
