// Effects by name and the one that is current: every draw selects an effect, sets its parameters,
// begins a pass, draws and ends the pass.
#pragma once

#include <cstdint>

#include "platform/effect/Effect.h"
#include "resources/NamedRegistry.h"

namespace resources {

class EffectManager : public NamedRegistry<platform::effect::Effect, ReleaseReference> {
  public:
    // Compiles a list of effect file paths and names ("file", "name", ..., nullptr) in order. The first
    // file that fails shows the compiler's errors and ends the list; a file without a name ends it too.
    void loadList(const char* const* list);

    // Makes `name` current. The text is kept by reference and looked up only when used.
    void select(const char* name) { currentName_ = name; }
    // The current effect; null without a lookup when nothing is selected, and null after the "No Match"
    // notice when the selected name is not registered, so callers check it before setting parameters.
    platform::effect::Effect* current() const { return currentName_ ? find(currentName_) : nullptr; }
    const char* currentName() const { return currentName_; }

    // Begins the technique and the pass of the named effect (null: the current one). Every refusal is
    // shown in a notice. Always pair with endPass, which also ends a technique begun without its pass.
    // True when the pass was begun: only then may the caller draw, or it would draw with whatever
    // program the device still holds.
    bool beginPass(uint32_t pass, const char* name = nullptr);
    void endPass(const char* name = nullptr);

  private:
    // The effect to use for `name`, or null after the notice that says why not.
    platform::effect::Effect* resolve(const char* name, const char** resolved) const;

    const char* currentName_ = nullptr;
};

// Both live for the whole run and are released at program exit after main returns: the effects of the
// scenes and overlays, filled by the asset manifest, and the post-processing effects, filled by the
// filter set-up.
extern EffectManager SceneEffects;
extern EffectManager FilterEffects;

}  // namespace resources
