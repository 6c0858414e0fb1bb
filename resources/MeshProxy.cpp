// Loading the mesh list.
#include "resources/MeshProxy.h"

namespace resources {

MeshProxy meshProxy;

void MeshProxy::loadList(const char* const* list) {
    for (size_t i = 0; list && list[i]; ++i) {
        if (i % 2 == 1) continue;  // a name, taken with its file
        const char* name = list[i + 1];
        if (!name) {
            platform::showNotice("MeshProxy", "Check Your Parameter List");
            return;
        }
        auto mesh = std::make_unique<Mesh>();
        mesh->load(list[i]);
        append(name, mesh.release());
    }
}

}  // namespace resources
