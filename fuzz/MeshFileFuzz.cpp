// Fuzz target for the ".mesh" reader: any bytes as a mesh file; what it accepts must be consistent and
// must survive a trip through the writer unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "resources/MeshFile.h"
#include "resources/VertexFormat.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace resources;
    MeshData mesh;
    std::string problem;
    if (!readMeshData(data, size, &mesh, &problem)) {
        check(!problem.empty());
        return 0;
    }
    check(mesh.vertexCount <= kMaxMeshVertices);
    check(mesh.stride >= vertexFormatSize(mesh.formatMask));
    check(mesh.vertices.size() == size_t(mesh.vertexCount) * mesh.stride);
    check(mesh.indices.size() % 3 == 0);
    for (uint16_t index : mesh.indices) check(index < mesh.vertexCount);
    // Everything read came from the input: the arrays cannot outgrow it.
    check(mesh.vertices.size() + 2 * mesh.indices.size() <= size);
    check(12 * (mesh.positionKeys.keys.size() + mesh.scaleKeys.keys.size()) +
              16 * mesh.rotationKeys.keys.size() <=
          size);

    std::vector<uint8_t> image = encodeMeshData(mesh);
    MeshData again;
    check(readMeshData(image.data(), image.size(), &again, &problem));
    check(encodeMeshData(again) == image);
    return 0;
}
