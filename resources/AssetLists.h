// The three load lists of the show's scene assets: every mesh, texture and scene effect, by file and name.
#pragma once

#include <cstddef>
#include <string>

namespace resources {

// Each list alternates a file path (relative to the data folder) and the registry name it is found by,
// and ends with a null entry, the form MeshProxy, TextureStack and EffectManager load.
extern const char* const kMeshList[];
extern const char* const kTextureList[];
extern const char* const kEffectList[];

// A load list stops at its first failure; this names what it leaves unloaded: the registry names of the
// entries after the file at position `file`, joined with ", " (empty when it was the last).
std::string namesAfter(const char* const* list, size_t file);

}  // namespace resources
