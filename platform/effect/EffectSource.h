// The parsed form of an effect file: parameters, GLSL code blocks and the technique with its passes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/device/Device.h"
#include "platform/effect/CaseCondition.h"

namespace platform::effect {

enum class ParamType { Float, Float2, Float3, Float4, Float4x4, Texture };

struct ParamDecl {
    std::string name;
    ParamType type = ParamType::Float;
    uint32_t arraySize = 0;        // 0 for a single value, N for `float name[N]`
    std::vector<float> initial;    // every float of the value: zeros unless the file gives them
    device::SamplerState sampler;  // texture parameters only; unset fields keep the device defaults
    int line = 0;
};

// A GLSL block: "shared" code goes into both stages, "vertex" and "fragment" code into one.
enum class Stage { Shared, Vertex, Fragment };

struct CodeBlock {
    Stage stage = Stage::Shared;
    std::string text;  // the code between the braces, verbatim
    int line = 0;      // file line of the first character of text
};

struct RenderStateSetting {
    device::RenderState state = device::RenderStateZEnable;
    uint32_t value = 0;
    int line = 0;
};

struct StageCase {
    std::string entry;
    CaseCondition condition;
};

// A pass's stage functions: each stage takes its first case whose condition holds (the last has none).
// Every pair of a vertex and a fragment case is a program of its own, `vertexCase * fragment.size() +
// fragmentCase` in the pass's list.
struct PassDecl {
    uint32_t index = 0;
    std::vector<StageCase> vertex;
    std::vector<StageCase> fragment;
    std::vector<RenderStateSetting> states;
    int line = 0;

    size_t programCount() const { return vertex.size() * fragment.size(); }
    const std::string& vertexEntry(size_t program) const { return vertex[program / fragment.size()].entry; }
    const std::string& fragmentEntry(size_t program) const {
        return fragment[program % fragment.size()].entry;
    }
};

struct TechniqueDecl {
    std::string name;
    std::vector<PassDecl> passes;  // sorted by index: passes[i].index == i
    int line = 0;
};

struct EffectSource {
    std::vector<ParamDecl> params;
    std::vector<CodeBlock> blocks;
    bool hasTechnique = false;
    TechniqueDecl technique;
};

// Number of floats a parameter holds (0 for a texture).
uint32_t floatCount(const ParamDecl& param);

// Parses effect text. On failure returns false and writes "path:line: error: ..." to errors.
bool parseEffect(const std::string& text, const std::string& path, EffectSource* out, std::string* errors);

}  // namespace platform::effect
