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

// Each value gets a leading space through platform::text::snprintfC with %g, so {1, 0.5} becomes "
// 1 0.5", and a count of 0 gives an empty string.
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
    // This reference is released in the destructor, so the device stays alive for as long as this
    // effect does.
    device_.addRef();
}

Effect::~Effect() {
    // Logging comes first because log reads the device, and the device reference is released last.
    log("Effect::release " + path_);
    for (Parameter& p : parameters_) {
        if (p.texture) p.texture->release();
    }
    for (const std::vector<Program*>& pass : programs_) {
        for (Program* program : pass) program->release();
    }
    device_.release();
}

const char* Effect::currentTechnique() const {
    // The result is null when there is no technique or the technique has no passes. passCount is
    // then 0, and begin fails.
    return hasTechnique_ && !technique_.passes.empty() ? technique_.name.c_str() : nullptr;
}

uint32_t Effect::passCount() const {
    return currentTechnique() ? static_cast<uint32_t>(programs_.size()) : 0;
}

Result Effect::begin(uint32_t* passes, uint32_t flags) {
    uint32_t count = passCount();
    // The count is written even when begin fails, so the caller sees 0 passes.
    if (passes) *passes = count;
    if (device_.callLog()) log("Effect::begin " + std::to_string(flags) + " -> " + std::to_string(count));
    if (count == 0) return ResultInvalidCall;
    begun_ = true;
    activePass_ = -1;
    return ResultOk;
}

Result Effect::beginPass(uint32_t pass) {
    if (device_.callLog()) log("Effect::beginPass " + std::to_string(pass));
    // beginPass needs a prior begin but not a prior endPass: calling it again just switches the
    // active pass.
    if (!begun_ || pass >= programs_.size()) return ResultInvalidCall;
    activePass_ = static_cast<int>(pass);
    // The first failure is kept. Render states are still applied after a failed bind, and a later
    // error never replaces an earlier one.
    Result result = bindProgram(chosenProgram(pass));
    for (const RenderStateSetting& s : technique_.passes[pass].states) {
        Result r = device_.setRenderState(s.state, s.value);
        if (failed(r) && succeeded(result)) result = r;
    }
    return result;
}

Result Effect::endPass() {
    if (device_.callLog()) log("Effect::endPass");
    // The device's program is left bound. Clearing activePass_ only makes later setters store
    // their values without uploading them.
    if (activePass_ < 0) return ResultInvalidCall;
    activePass_ = -1;
    activeProgram_ = nullptr;
    return ResultOk;
}

Result Effect::end() {
    if (device_.callLog()) log("Effect::end");
    // end also clears the pass state, so calling end without endPass leaves nothing active.
    if (!begun_) return ResultInvalidCall;
    begun_ = false;
    activePass_ = -1;
    activeProgram_ = nullptr;
    return ResultOk;
}

Effect::Parameter* Effect::find(const char* name) {
    // The const_cast only removes the const that was added to reuse the const overload; `this`
    // itself is not const.
    return const_cast<Parameter*>(static_cast<const Effect*>(this)->find(name));
}

const Effect::Parameter* Effect::find(const char* name) const {
    // A null name finds nothing, so the setters log it as "null -> not declared". With duplicate
    // names, the first declaration wins.
    if (!name) return nullptr;
    for (const Parameter& p : parameters_) {
        if (p.decl.name == name) return &p;
    }
    return nullptr;
}

// The first of a stage's cases whose condition holds now; the last holds always.
size_t Effect::firstHolding(const std::vector<StageCase>& cases) const {
    // The last case is never tested. A condition whose parameter is not declared counts as not
    // holding.
    for (size_t i = 0; i + 1 < cases.size(); ++i) {
        const Parameter* p = find(cases[i].condition.parameter.c_str());
        if (p && conditionHolds(cases[i].condition, p->values.data(), p->values.size())) return i;
    }
    return cases.size() - 1;
}

Program* Effect::chosenProgram(uint32_t pass) const {
    const std::vector<Program*>& programs = programs_[pass];
    // The programs are laid out vertex-major, at vertexCase × fragmentCases + fragmentCase. With 2
    // vertex and 3 fragment cases there are 6 programs, and vertex case 1 with fragment case 2
    // picks index 1×3+2 = 5.
    if (programs.size() == 1) return programs[0];
    const PassDecl& decl = technique_.passes[pass];
    return programs[firstHolding(decl.vertex) * decl.fragment.size() + firstHolding(decl.fragment)];
}

// Binds a program of the active pass and uploads every parameter to it. A pass with cases says in the
// call log which of its programs it binds.
Result Effect::bindProgram(Program* program) {
    // activeProgram_ must be set before the uploads below, because upload sends values to
    // activeProgram_.
    activeProgram_ = program;
    const PassDecl& decl = technique_.passes[static_cast<size_t>(activePass_)];
    if (device_.callLog() && decl.programCount() > 1) {
        const std::vector<Program*>& programs = programs_[static_cast<size_t>(activePass_)];
        // The program's position in the pass's list is the case index that vertexEntry and
        // fragmentEntry turn into the names that are logged.
        size_t i =
            static_cast<size_t>(std::find(programs.begin(), programs.end(), program) - programs.begin());
        log("Effect::program " + decl.vertexEntry(i) + ", " + decl.fragmentEntry(i));
    }
    Result result = device_.setProgram(program);
    // Every parameter is uploaded, not only changed ones, so the newly bound program gets all
    // current values.
    for (const Parameter& p : parameters_) {
        Result r = upload(p);
        if (failed(r) && succeeded(result)) result = r;
    }
    return result;
}

// Uploads one parameter to the active pass's program (textures to their unit).
Result Effect::upload(const Parameter& p) {
    Program* program = activeProgram_;
    const char* name = p.decl.name.c_str();
    switch (p.decl.type) {
        case ParamType::Texture: {
            // Textures go to the unit assigned at creation. A texture failure takes precedence;
            // otherwise the sampler's result is returned.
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
    // For example, the entry "Effect::setFloat alpha 0.5 -> not declared". Detail is only called
    // past the early return, so no text is built when there is no log.
    std::string entry = std::string("Effect::") + call + " " + (name ? name : "null") + detail();
    if (!p) entry += " -> not declared";
    if (p && !accepted) entry += " -> wrong kind";
    callLog->add(entry);
}

// A value set while a pass is active reaches the pass's program before the next draw; when it picks
// another of the pass's cases, that case's program is bound instead.
Result Effect::changed(const Parameter& p) {
    // Outside a pass the value is only stored, and the next bindProgram uploads it together with
    // all the others.
    if (activePass_ < 0) return ResultOk;
    Program* chosen = chosenProgram(static_cast<uint32_t>(activePass_));
    // Re-evaluating the cases lets a change to a condition's parameter switch programs in the
    // middle of a pass. Rebinding also uploads p.
    return chosen == activeProgram_ ? upload(p) : bindProgram(chosen);
}

Result Effect::setFloat(const char* name, float value) {
    return setFloats("setFloat", name, &value, 1);
}

Result Effect::setFloatArray(const char* name, const float* values, uint32_t count) {
    return setFloats("setFloatArray", name, values, count);
}

Result Effect::setFloats(const char* call, const char* name, const float* values, uint32_t count) {
    Parameter* p = find(name);
    // Null values are accepted only with a count of 0. Texture parameters are rejected.
    bool accepted = p && p->decl.type != ParamType::Texture && (values || count == 0);
    logSetter(call, name, p, accepted, [&] { return values ? formatFloats(values, count) : std::string(); });
    if (!accepted) return ResultInvalidCall;
    // At most the parameter's size is copied. For a 4-float parameter given count 2, the first two
    // are replaced and the last two keep their old values.
    std::copy_n(values, std::min<size_t>(count, p->values.size()), p->values.begin());
    return changed(*p);
}

Result Effect::resetFloats(const char* name) {
    Parameter* p = find(name);
    bool accepted = p && p->decl.type != ParamType::Texture;
    logSetter("resetFloats", name, p, accepted, [] { return std::string(); });
    if (!accepted) return ResultInvalidCall;
    // The parameter returns to the values declared in the effect text.
    p->values = p->decl.initial;
    return changed(*p);
}

Result Effect::setMatrix(const char* name, const float* rowMajor16) {
    Parameter* p = find(name);
    bool accepted = p && p->decl.type == ParamType::Float4x4 && rowMajor16;
    logSetter("setMatrix", name, p, accepted,
              [&] { return rowMajor16 ? formatFloats(rowMajor16, 16) : std::string(" null"); });
    if (!accepted) return ResultInvalidCall;
    // Exactly 16 floats are always copied into the parameter.
    std::copy_n(rowMajor16, 16, p->values.begin());
    return changed(*p);
}

Result Effect::setTexture(const char* name, Texture* texture) {
    Parameter* p = find(name);
    bool accepted = p && p->decl.type == ParamType::Texture;
    logSetter("setTexture", name, p, accepted, [&] { return std::string(texture ? "" : " null"); });
    if (!accepted) return ResultInvalidCall;
    // The new texture gains a reference before the old one loses its own. A null texture clears
    // the binding. changed is called even when the texture is the same, so the texture is
    // re-bound.
    if (p->texture != texture) {
        if (texture) texture->addRef();
        if (p->texture) p->texture->release();
        p->texture = texture;
    }
    return changed(*p);
}

std::vector<float> Effect::floats(const char* name) const {
    for (const Parameter& p : parameters_) {
        // The values are returned as a copy. An unknown name gives an empty vector, just like an
        // empty parameter does.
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
    // Nothing is parsed or created when `out` is null.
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
    // Texture units are handed out in declaration order: the first texture parameter gets 0, the
    // next 1, and so on. Other parameters get no unit.
    uint32_t unit = 0;
    for (const ParamDecl& decl : source.params) {
        Effect::Parameter p;
        p.decl = decl;
        p.values = decl.initial;
        if (decl.type == ParamType::Texture) p.unit = unit++;
        effect->parameters_.push_back(p);
    }

    // Every pass, and every case of one, is compiled now, so a broken effect fails when it is loaded,
    // not when it is drawn.
    for (const PassDecl& pass : source.hasTechnique ? source.technique.passes : std::vector<PassDecl>()) {
        effect->programs_.emplace_back();
        for (size_t i = 0; i < pass.programCount(); ++i) {
            Program* program = nullptr;
            std::string log;
            Result result =
                device.createProgram(passProgram(source, pass, path, kDeviceDialect, i), &program, &log);
            if (failed(result) || !program) {
                if (errors) {
                    *errors = mapCompilerLog(log, path, pass, i);
                    if (errors->empty())
                        *errors = path + ": pass " + std::to_string(pass.index) + " could not be built\n";
                }
                // The partly built effect is released rather than returned, and *out stays null.
                effect->release();
                // A creation that reports success but yields no program still fails, with
                // ResultFail.
                return failed(result) ? result : ResultFail;
            }
            effect->programs_.back().push_back(program);
            // Each program learns the unit of each texture parameter once, here. upload later
            // binds textures to those same units.
            for (const Effect::Parameter& p : effect->parameters_) {
                if (p.decl.type == ParamType::Texture)
                    device.setProgramSampler(program, p.decl.name.c_str(), p.unit);
            }
        }
    }
    *out = effect;
    return ResultOk;
}

Result createEffectFromFile(Device& device, const char* path, Effect** out, std::string* errors) {
    if (out) *out = nullptr;
    // "(null)" appears only in the error below; createEffect gets a real path.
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
    // The path doubles as the name used in error messages and log entries.
    return createEffect(device, text, name, out, errors);
}

}  // namespace platform::effect
