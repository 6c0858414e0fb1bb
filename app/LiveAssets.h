// The effect and texture files that live editing reloads in place, under the names they were loaded as.
#pragma once

#include <string>
#include <vector>

#include "resources/EffectManager.h"
#include "resources/TextureStack.h"

namespace app {

// One file of a load list and the registry entry it fills. Exactly one of the registries is set.
struct WatchedAsset {
    std::string path;
    const char* name;                             // the load list's text: it outlives the registry
    resources::EffectManager* effects = nullptr;  // an effect file
    resources::TextureStack* textures = nullptr;  // an image file
};

// Every pair of a load list ("file", "name", ..., null) as assets of one registry.
std::vector<WatchedAsset> effectAssets(const char* const* list, resources::EffectManager& effects);
std::vector<WatchedAsset> textureAssets(const char* const* list, resources::TextureStack& textures);

// The show's scene effects, filter effects and textures.
std::vector<WatchedAsset> showAssets();

// Whether the asset's registry holds an entry of its name: false for a file that failed at start-up, or
// that came after the failure in its load list and was never tried.
bool isLoaded(const WatchedAsset& asset);

// Loads the file again and puts it under its name, giving back the old object. When the file does not
// compile or load, the old object stays and the result is false, with the notice's caption and text. A
// picture of more than 4096 x 4096 pixels is refused before it is decoded: it would stall the frame loop.
bool reloadAsset(const WatchedAsset& asset, std::string* caption, std::string* message);

}  // namespace app
