// Loading effect lists and the pass control of the current effect.
#include "resources/EffectManager.h"

#include <string>

#include "gfx/DeviceGlobals.h"
#include "gfx/FailureReport.h"
#include "resources/AssetLists.h"

namespace resources {

using platform::effect::Effect;
using namespace platform::device;

EffectManager SceneEffects;
EffectManager FilterEffects;

void EffectManager::loadList(const char* const* list) {
    // A null list loads nothing; odd positions are names, so each pass of the body starts on a
    // path.
    for (size_t i = 0; list && list[i]; ++i) {
        if (i % 2 == 1) continue;  // a name, taken with its file
        const char* path = list[i];
        // Reading list[i + 1] stays in bounds: list[i] is a non-null path, so the null terminator
        // is at i + 1 at the earliest.
        const char* name = list[i + 1];
        if (!name) {
            platform::showNotice("Error", "Check Your Effect ParamenterList\n");
            // Effects registered before this entry stay registered.
            return;
        }
        Effect* effect = nullptr;
        std::string errors;
        // Without a device the load fails as an invalid call and takes the error path.
        Result result = gfx::device
                            ? platform::effect::createEffectFromFile(*gfx::device, path, &effect, &errors)
                            : ResultInvalidCall;
        if (failed(result)) {
            if (errors.empty()) errors = gfx::formatMessage("The effect file %s could not be loaded", path);
            // For a failure at the sixth file of kEffectList, the notice ends with "Loading stops
            // here; not loaded: brannik".
            const std::string rest = namesAfter(list, i);
            if (!rest.empty()) {
                // errors is never empty here, since the line above fills it when the compiler gave
                // nothing, so back() always has a character to read.
                if (errors.back() != '\n') errors += "\n";
                errors += "Loading stops here; not loaded: " + rest + "\n";
            }
            platform::showNotice(gfx::formatMessage("Shader Compilation Error In [%s]", path), errors);
            return;
        }
        append(name, effect);
    }
}

Effect* EffectManager::resolve(const char* name, const char** resolved) const {
    *resolved = name ? name : currentName_;
    if (!*resolved) {
        platform::showNotice("Effect", "CurrentRef & Ref == NULL");
        return nullptr;
    }
    return find(*resolved);
}

bool EffectManager::beginPass(uint32_t pass, const char* name) {
    const char* ref = nullptr;
    Effect* effect = resolve(name, &ref);
    if (!effect) return false;
    if (!effect->currentTechnique()) {
        platform::showNotice("Effect->Begin",
                             gfx::formatMessage("Begin[Ref == %s] Doesn't Have An Current Technique", ref));
        return false;
    }
    uint32_t passes = 0;
    // begin runs before the pass check, so a refused pass leaves the technique begun; this is why
    // endPass must follow even a false result.
    effect->begin(&passes, 0);
    // Passes count from 0: an effect with 2 passes accepts 0 and 1.
    if (pass >= passes) {
        platform::showNotice("Effect Error [Begin]",
                             gfx::formatMessage("Effect[%s] -  has MaxPasses[%u] and cannot use Pass[%u]\n",
                                                ref, passes, pass));
        return false;
    }
    effect->beginPass(pass);
    return true;
}

void EffectManager::endPass(const char* name) {
    const char* ref = nullptr;
    Effect* effect = resolve(name, &ref);
    if (!effect) return;
    // The pass is ended before the technique, the reverse of the order beginPass used.
    effect->endPass();
    effect->end();
}

}  // namespace resources
