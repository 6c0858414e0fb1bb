// A compiled effect: parameters set by name and a technique whose passes bind GLSL programs on the device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/device/Device.h"
#include "platform/effect/EffectSource.h"

namespace platform::effect {

// Parameter values live in the effect and keep until set again, across passes and frames; setting a
// name the effect does not declare changes nothing and returns ResultInvalidCall. beginPass binds the
// pass's program (of a pass with cases, the one the current values pick), uploads every parameter, binds the
// textures with their sampler settings and applies the pass's render states; a value set while a pass is
// active reaches the device at once (and binds another of the pass's programs when it picks another case).
// Render states a pass applies stay set after the pass ends. Textures set on the effect are held by
// reference.
class Effect : public device::Resource {
  public:
    // The technique's name, or null when the effect has no technique or its technique has no pass.
    const char* currentTechnique() const;

    // Begins the technique and writes its pass count (0 and ResultInvalidCall without a technique).
    // `flags` is recorded only.
    device::Result begin(uint32_t* passes, uint32_t flags);
    device::Result beginPass(uint32_t pass);
    device::Result endPass();
    device::Result end();

    // setFloat writes the first float of a parameter, setFloatArray up to `count` floats from the start
    // (any more are ignored), setMatrix the 16 floats of a float4x4.
    device::Result setFloat(const char* name, float value);
    device::Result setFloatArray(const char* name, const float* values, uint32_t count);
    device::Result setMatrix(const char* name, const float* rowMajor16);
    device::Result setTexture(const char* name, device::Texture* texture);
    // Puts a numeric parameter back to the value its file declares, as when the effect was made.
    device::Result resetFloats(const char* name);

    // The current value of a numeric parameter (empty for textures and unknown names), for tests.
    std::vector<float> floats(const char* name) const;
    uint32_t passCount() const;

  private:
    struct Parameter {
        ParamDecl decl;
        std::vector<float> values;
        device::Texture* texture = nullptr;  // one reference held
        uint32_t unit = 0;                   // texture unit, in declaration order of the textures
    };

    Effect(device::Device& device, std::string path, TechniqueDecl technique, bool hasTechnique);
    ~Effect() override;

    Parameter* find(const char* name);
    const Parameter* find(const char* name) const;
    size_t firstHolding(const std::vector<StageCase>& cases) const;
    device::Program* chosenProgram(uint32_t pass) const;
    device::Result bindProgram(device::Program* program);
    device::Result setFloats(const char* call, const char* name, const float* values, uint32_t count);
    device::Result upload(const Parameter& parameter);
    device::Result changed(const Parameter& parameter);
    template <class Detail>
    void logSetter(const char* call, const char* name, const Parameter* p, bool accepted, Detail detail);
    void log(const std::string& entry);

    device::Device& device_;
    std::string path_;
    TechniqueDecl technique_;
    bool hasTechnique_;
    std::vector<Parameter> parameters_;
    // Per pass, one program for each pair of its cases (one without cases), one reference each.
    std::vector<std::vector<device::Program*>> programs_;
    bool begun_ = false;
    int activePass_ = -1;
    device::Program* activeProgram_ = nullptr;

    friend device::Result createEffect(device::Device&, const std::string&, const std::string&, Effect**,
                                       std::string*);
};

// Compiles effect text; `path` names the file in error messages ("path:line: error: ..."). On failure
// returns a negative result, leaves *out null and writes the errors; on success *out holds one reference.
device::Result createEffect(device::Device& device, const std::string& text, const std::string& path,
                            Effect** out, std::string* errors);

// Reads and compiles an effect file. A file that cannot be read fails with ResultFail and says so.
device::Result createEffectFromFile(device::Device& device, const char* path, Effect** out,
                                    std::string* errors);

}  // namespace platform::effect
