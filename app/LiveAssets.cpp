// Reloading effect and image files into their registries.
#include "app/LiveAssets.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/DeviceGlobals.h"
#include "gfx/FailureReport.h"
#include "platform/effect/Effect.h"
#include "platform/file/InputFile.h"
#include "platform/image/Image.h"
#include "platform/image/TextureFile.h"
#include "post/FilterSetup.h"
#include "resources/AssetLists.h"

namespace app {
namespace {

// The largest picture a live reload decodes in the frame loop, over four times the show's largest texture.
constexpr uint64_t kLiveReloadSide = 4096;
// 4096 x 4096 = 16,777,216 pixels.
constexpr uint64_t kLiveReloadPixels = kLiveReloadSide * kLiveReloadSide;

template <class Fill>
std::vector<WatchedAsset> assetsOf(const char* const* list, Fill fill) {
    std::vector<WatchedAsset> out;
    // Reads the list as pairs and stops at a null list, a null entry, or a last entry without a
    // partner.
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
    // Scene effects come first, then filter effects, then textures.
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
    // Searches the effect registry when `effects` is set and the texture registry otherwise,
    // comparing names one by one.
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
        // The registry is left as it was, so the effect loaded before stays in use.
        if (failed(result)) {
            // The loader's own caption, so the message reads as it does at start-up.
            *caption = gfx::formatMessage("Shader Compilation Error In [%s]", asset.path.c_str());
            *message = errors.empty() ? asset.path + ": the effect could not be loaded" : errors;
            return false;
        }
        asset.effects->replace(asset.name, effect);
        return true;
    }
    // A picture far larger than any of the show's would hold the frame loop for seconds while it decodes.
    std::vector<uint8_t> bytes;
    uint32_t width = 0, height = 0;
    // Refused only when the file could be read and its size parsed. A 5000 x 4000 picture
    // (20,000,000 pixels) is refused, while exactly 4096 x 4096 passes. An unreadable file falls
    // through to the texture loader, which reports it.
    if (platform::file::readInput(asset.path, platform::file::kImageFile, &bytes).ok() &&
        platform::image::readImageSize(bytes.data(), bytes.size(), &width, &height) &&
        uint64_t(width) * height > kLiveReloadPixels) {
        *caption = "TextureStack";
        *message = asset.path + ": " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels are more than a live reload takes (" + std::to_string(kLiveReloadSide) + " x " +
                   std::to_string(kLiveReloadSide) + "); restart the show to load it";
        return false;
    }
    bytes.clear();
    Texture* texture = nullptr;
    Result result = platform::image::createTextureFromFile(*gfx::device, asset.path.c_str(), &texture);
    if (failed(result)) {
        // The image reader says why in a sentence; the device's failures only have their code.
        platform::image::Image unused;
        std::string why;
        *caption = "TextureStack";
        // Decodes the file again only to get the reader's reason. If that succeeds or gives no
        // reason, the device's code is reported.
        if (failed(platform::image::loadImage(asset.path.c_str(), &unused, &why)) && !why.empty())
            *message = why;
        else
            *message = asset.path + ": " + gfx::resultText(result, asset.name);
        return false;
    }
    // Replaced only after the new texture was created, so a failed reload keeps the old one.
    asset.textures->replace(asset.name, texture);
    return true;
}

}  // namespace app
