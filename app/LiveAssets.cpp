// Reloading effect and image files into their registries.
#include "app/LiveAssets.h"

#include <cstring>

#include "gfx/DeviceGlobals.h"
#include "gfx/FailureReport.h"
#include "platform/effect/Effect.h"
#include "platform/image/Image.h"
#include "platform/image/TextureFile.h"
#include "post/FilterSetup.h"
#include "resources/AssetLists.h"

namespace app {
namespace {

template <class Fill>
std::vector<WatchedAsset> assetsOf(const char* const* list, Fill fill) {
    std::vector<WatchedAsset> out;
    for (size_t i = 0; list && list[i] && list[i + 1]; i += 2) {
        WatchedAsset asset{list[i], list[i + 1]};
        fill(asset);
        out.push_back(asset);
    }
    return out;
}

}  // namespace

std::vector<WatchedAsset> effectAssets(const char* const* list, resources::EffectManager& effects) {
    return assetsOf(list, [&](WatchedAsset& a) { a.effects = &effects; });
}

std::vector<WatchedAsset> textureAssets(const char* const* list, resources::TextureStack& textures) {
    return assetsOf(list, [&](WatchedAsset& a) { a.textures = &textures; });
}

std::vector<WatchedAsset> showAssets() {
    std::vector<WatchedAsset> out = effectAssets(resources::kEffectList, resources::SceneEffects);
    std::vector<WatchedAsset> filters = effectAssets(post::kFilterEffectList, resources::FilterEffects);
    std::vector<WatchedAsset> textures = textureAssets(resources::kTextureList, resources::textureStack);
    out.insert(out.end(), filters.begin(), filters.end());
    out.insert(out.end(), textures.begin(), textures.end());
    return out;
}

bool isLoaded(const WatchedAsset& asset) {
    auto holds = [&](const auto& registry) {
        for (size_t i = 0; i < registry.size(); ++i)
            if (std::strcmp(registry.nameAt(i), asset.name) == 0) return true;
        return false;
    };
    return asset.effects ? holds(*asset.effects) : holds(*asset.textures);
}

bool reloadAsset(const WatchedAsset& asset, std::string* caption, std::string* message) {
    using namespace platform::device;
    if (!gfx::device) {
        *caption = "Live";
        *message = asset.path + ": no device to load it on";
        return false;
    }
    if (asset.effects) {
        platform::effect::Effect* effect = nullptr;
        std::string errors;
        Result result =
            platform::effect::createEffectFromFile(*gfx::device, asset.path.c_str(), &effect, &errors);
        if (failed(result)) {
            // The loader's own caption, so the message reads as it does at start-up.
            *caption = gfx::formatMessage("Shader Compilation Error In [%s]", asset.path.c_str());
            *message = errors.empty() ? asset.path + ": the effect could not be loaded" : errors;
            return false;
        }
        asset.effects->replace(asset.name, effect);
        return true;
    }
    Texture* texture = nullptr;
    Result result = platform::image::createTextureFromFile(*gfx::device, asset.path.c_str(), &texture);
    if (failed(result)) {
        // The image reader says why in a sentence; the device's failures only have their code.
        platform::image::Image unused;
        std::string why;
        *caption = "TextureStack";
        if (failed(platform::image::loadImage(asset.path.c_str(), &unused, &why)) && !why.empty())
            *message = why;
        else
            *message = asset.path + ": " + gfx::resultText(result, asset.name);
        return false;
    }
    asset.textures->replace(asset.name, texture);
    return true;
}

}  // namespace app
