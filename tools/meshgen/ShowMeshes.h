// The show's seven meshes: what each is and where it goes under the data folder's "brumvale".
#pragma once

#include <string>
#include <vector>

#include "resources/MeshFile.h"

namespace meshgen {

struct GeneratedMesh {
    std::string file;  // relative to the "brumvale" folder, e.g. "meshes/base1.SCENEBox01.mesh"
    resources::MeshData data;
};

// Built afresh on every call, the same every time.
std::vector<GeneratedMesh> showMeshes();

// Writes every mesh under `brumvaleFolder`, each through a temporary name and a rename, so a file that
// is there is whole. False, with `error` naming the file, when one cannot be written.
bool writeShowMeshes(const std::string& brumvaleFolder, std::string* error);

}  // namespace meshgen
