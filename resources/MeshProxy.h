// The registry of meshes loaded from ".mesh" files, found by name at draw time.
#pragma once

#include <memory>

#include "resources/Mesh.h"
#include "resources/NamedRegistry.h"

namespace resources {

class MeshProxy : public NamedRegistry<Mesh, std::default_delete<Mesh>> {
  public:
    // Loads a list of mesh file paths and names ("file", "name", ..., nullptr) in order. A mesh whose file
    // fails is registered all the same, empty, and the list goes on (Mesh::load has shown why). A file
    // without a name ends the list.
    void loadList(const char* const* list);
};

// Filled at start-up, read during the show, released at program exit after main returns.
extern MeshProxy meshProxy;

}  // namespace resources
