// The registry of textures loaded from image files, found by name at draw time.
#pragma once

#include "platform/device/Resource.h"
#include "resources/NamedRegistry.h"

namespace resources {

class TextureStack : public NamedRegistry<platform::device::Texture, ReleaseReference> {
  public:
    // Loads a list of texture file paths and names ("file", "name", ..., nullptr) in order, through the
    // graphics device. The first file that fails is reported and ends the list: the textures before it
    // stay registered, the files after it are not tried. A file without a name ends the list too.
    void loadList(const char* const* list);
};

// Filled at start-up, read during the show, released at program exit after main returns.
extern TextureStack textureStack;

}  // namespace resources
