// The three load lists of the show's scene assets: every mesh, texture and scene effect, by file and name.
#pragma once

namespace resources {

// Each list alternates a file path (relative to the data folder) and the registry name it is found by,
// and ends with a null entry, the form MeshProxy, TextureStack and EffectManager load.
extern const char* const kMeshList[];
extern const char* const kTextureList[];
extern const char* const kEffectList[];

}  // namespace resources
