// The effect's parameter store and pass control, and effect creation from text or a file.
#include "platform/effect/Effect.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/effect/EffectCompiler.h"
#include "platform/file/InputFile.h"
#include "platform/text/CNumbers.h"

namespace platform::effect {

using namespace platform::device;

namespace {

std::string formatFloats(const float* values, uint32_t count) {
    std::string text;
    char buffer[32];
    for (uint32_t i = 0; i < count; ++i) {
        platform::text::snprintfC(buffer, sizeof buffer, " %g", values[i]);
        text += buffer;
    }
    return text;
}

}  // namespace

Effect::Effect(Device& device, std::string path, TechniqueDecl technique, bool hasTechnique)
    : device_(device), path_(std::move(path)), technique_(std::move(technique)), hasTechnique_(hasTechnique) {
    device_.addRef();
}

Effect::~Effect() {
    log("Effect::release " + path_);
    for (Parameter& p : parameters_) {
        if (p.texture) p.texture->release();
    }
    for (Program* program : programs_) program->release();
    device_.release();
}

const char* Effect::currentTechnique() const {
    return hasTechnique_ && !technique_.passes.empty() ? technique_.name.c_str() : nullptr;
}

uint32_t Effect::passCount() const {
    return currentTechnique() ? static_cast<uint32_t>(programs_.size()) : 0;
}

Result Effect::begin(uint32_t* passes, uint32_t flags) {
    uint32_t count = passCount();
    if (passes) *passes = count;
    if (device_.callLog()) log("Effect::begin " + std::to_string(flags) + " -> " + std::to_string(count));
    if (count == 0) return ResultInvalidCall;
    begun_ = true;
    activePass_ = -1;
    return ResultOk;
}

Result Effect::beginPass(uint32_t pass) {
    if (device_.callLog()) log("Effect::beginPass " + std::to_string(pass));
    if (!begun_ || pass >= programs_.size()) return ResultInvalidCall;
    activePass_ = static_cast<int>(pass);
    Result result = device_.setProgram(programs_[pass]);
    for (const Parameter& p : parameters_) {
        Result r = upload(p);
        if (failed(r) && succeeded(result)) result = r;
    }
    for (const RenderStateSetting& s : technique_.passes[pass].states) {
        Result r = device_.setRenderState(s.state, s.value);
        if (failed(r) && succeeded(result)) result = r;
    }
    return result;
}

Result Effect::endPass() {
    if (device_.callLog()) log("Effect::endPass");
    if (activePass_ < 0) return ResultInvalidCall;
    activePass_ = -1;
    return ResultOk;
}

Result Effect::end() {
    if (device_.callLog()) log("Effect::end");
    if (!begun_) return ResultInvalidCall;
    begun_ = false;
    activePass_ = -1;
    return ResultOk;
}

Effect::Parameter* Effect::find(const char* name) {
    if (!name) return nullptr;
    for (Parameter& p : parameters_) {
        if (p.decl.name == name) return &p;
    }
    return nullptr;
}

// Uploads one parameter to the active pass's program (textures to their unit).
Result Effect::upload(const Parameter& p) {
    Program* program = programs_[static_cast<size_t>(activePass_)];
    const char* name = p.decl.name.c_str();
    switch (p.decl.type) {
        case ParamType::Texture: {
            Result result = device_.setTexture(p.unit, p.texture);
            Result sampler = device_.setSamplerState(p.unit, p.decl.sampler);
            return failed(result) ? result : sampler;
        }
        case ParamType::Float4x4:
            return device_.setProgramMatrix(program, name, p.values.data());
        default:
            return device_.setProgramFloats(program, name, p.values.data(),
                                            static_cast<uint32_t>(p.values.size()));
    }
}

// Adds a setter call to the recording device's log; the text is only built when there is a log.
template <class Detail>
void Effect::logSetter(const char* call, const char* name, const Parameter* p, bool accepted, Detail detail) {
    CallLog* callLog = device_.callLog();
    if (!callLog) return;
    std::string entry = std::string("Effect::") + call + " " + (name ? name : "null") + detail();
    if (!p) entry += " -> not declared";
    if (p && !accepted) entry += " -> wrong kind";
    callLog->add(entry);
}

// A value set while a pass is active reaches the pass's program before the next draw.
Result Effect::changed(const Parameter& p) {
    return activePass_ >= 0 ? upload(p) : ResultOk;
}

Result Effect::setFloat(const char* name, float value) {
    return setFloats("setFloat", name, &value, 1);
}

Result Effect::setFloatArray(const char* name, const float* values, uint32_t count) {
    return setFloats("setFloatArray", name, values, count);
}

Result Effect::setFloats(const char* call, const char* name, const float* values, uint32_t count) {
    Parameter* p = find(name);
    bool accepted = p && p->decl.type != ParamType::Texture && (values || count == 0);
    logSetter(call, name, p, accepted, [&] { return values ? formatFloats(values, count) : std::string(); });
    if (!accepted) return ResultInvalidCall;
    std::copy_n(values, std::min<size_t>(count, p->values.size()), p->values.begin());
    return changed(*p);
}

Result Effect::setMatrix(const char* name, const float* rowMajor16) {
    Parameter* p = find(name);
    bool accepted = p && p->decl.type == ParamType::Float4x4 && rowMajor16;
    logSetter("setMatrix", name, p, accepted,
              [&] { return rowMajor16 ? formatFloats(rowMajor16, 16) : std::string(" null"); });
    if (!accepted) return ResultInvalidCall;
    std::copy_n(rowMajor16, 16, p->values.begin());
    return changed(*p);
}

Result Effect::setTexture(const char* name, Texture* texture) {
    Parameter* p = find(name);
    bool accepted = p && p->decl.type == ParamType::Texture;
    logSetter("setTexture", name, p, accepted, [&] { return std::string(texture ? "" : " null"); });
    if (!accepted) return ResultInvalidCall;
    if (p->texture != texture) {
        if (texture) texture->addRef();
        if (p->texture) p->texture->release();
        p->texture = texture;
    }
    return changed(*p);
}

std::vector<float> Effect::floats(const char* name) const {
    for (const Parameter& p : parameters_) {
        if (p.decl.name == name) return p.values;
    }
    return {};
}

// Only the recording device keeps a log; the frame's calls build no text without one (no heap in a frame).
void Effect::log(const std::string& entry) {
    if (CallLog* callLog = device_.callLog()) callLog->add(entry);
}

Result createEffect(Device& device, const std::string& text, const std::string& path, Effect** out,
                    std::string* errors) {
    if (!out) return ResultInvalidCall;
    *out = nullptr;
    EffectSource source;
    std::string parseErrors;
    if (!parseEffect(text, path, &source, &parseErrors)) {
        if (errors) *errors = parseErrors;
        return ResultFail;
    }

    Effect* effect = new Effect(device, path, source.technique, source.hasTechnique);
    effect->log("Effect::create " + path);
    uint32_t unit = 0;
    for (const ParamDecl& decl : source.params) {
        Effect::Parameter p;
        p.decl = decl;
        p.values = decl.initial;
        if (decl.type == ParamType::Texture) p.unit = unit++;
        effect->parameters_.push_back(p);
    }

    // Every pass is compiled now, so a broken effect fails when it is loaded, not when it is drawn.
    for (const PassDecl& pass : source.hasTechnique ? source.technique.passes : std::vector<PassDecl>()) {
        Program* program = nullptr;
        std::string log;
        Result result = device.createProgram(passProgram(source, pass, path), &program, &log);
        if (failed(result) || !program) {
            if (errors) {
                *errors = mapCompilerLog(log, path, pass);
                if (errors->empty())
                    *errors = path + ": pass " + std::to_string(pass.index) + " could not be built\n";
            }
            effect->release();
            return failed(result) ? result : ResultFail;
        }
        effect->programs_.push_back(program);
        for (const Effect::Parameter& p : effect->parameters_) {
            if (p.decl.type == ParamType::Texture)
                device.setProgramSampler(program, p.decl.name.c_str(), p.unit);
        }
    }
    *out = effect;
    return ResultOk;
}

Result createEffectFromFile(Device& device, const char* path, Effect** out, std::string* errors) {
    if (out) *out = nullptr;
    std::string name = path ? path : "(null)";
    std::string text;
    if (!path) {
        if (errors) *errors = name + ": no effect file named\n";
        return ResultFail;
    }
    // Regular files only, within a cap: a FIFO or device in the data folder can neither hang nor fill memory.
    file::InputResult input = file::readInputText(path, file::kEffectFile, &text);
    if (!input.ok()) {
        if (errors) *errors = input.error + "\n";
        return ResultFail;
    }
    return createEffect(device, text, name, out, errors);
}

}  // namespace platform::effect
