// Indexed triangle geometry with its device buffers, CPU copies and key tracks, and the vertex
// declaration of a mesh file's format mask.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "math/KeyTrack.h"
#include "math/Matrix.h"
#include "math/Vector.h"
#include "platform/device/Resource.h"

namespace resources {

struct MeshData;

// The 32-byte vertex of every mesh whose CPU copies exist: the layout of format mask 0x0007.
struct MeshVertex {
    math::Vector3 position;
    math::Vector3 normal;
    math::Vector2 texCoord;
};
static_assert(sizeof(MeshVertex) == 32, "mesh vertices are packed into 32 bytes");

// Filled once, by load or by a generator that sets the fields itself (a screen grid), then drawn.
// Every field starts empty; a mesh missing its vertex buffer, index buffer or declaration draws nothing.
class Mesh {
  public:
    Mesh() = default;
    ~Mesh() { release(); }
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Reads a ".mesh" file into this empty mesh and makes its device objects. A file that cannot be
    // opened, or that is truncated or inconsistent, is shown in a notice naming it and leaves the mesh
    // empty; a failed device call is reported and stops the load with the fields set so far.
    void load(const char* path);

    // Draws the whole mesh as a triangle list with the device state the caller has set up (an effect
    // pass). Skipped when the mesh is not drawable.
    void draw();

    // Uploads workingVertices, then draws. Meshes without CPU copies (a stride other than 32) are
    // drawn as they are.
    void updateAndDraw();

    // The world matrix at a time in seconds: scale, rotation and translation sampled from the key
    // tracks (S x R x T); the identity without keys.
    math::Matrix transformAt(float seconds) const;

    // Releases the device objects and frees the CPU copies; the key tracks stay.
    void release();

    bool drawable() const { return vertexBuffer && indexBuffer && declaration && triangleCount > 0; }

    math::VectorKeyTrack positionKeys;
    math::VectorKeyTrack scaleKeys;
    math::QuaternionKeyTrack rotationKeys;
    std::vector<MeshVertex> workingVertices;  // changed by scenes, uploaded by updateAndDraw
    std::vector<MeshVertex> baseVertices;     // the vertices as loaded; empty unless the stride is 32
    platform::device::VertexBuffer* vertexBuffer = nullptr;  // one reference each
    platform::device::IndexBuffer* indexBuffer = nullptr;
    platform::device::VertexDeclaration* declaration = nullptr;
    uint32_t vertexCount = 0;
    uint32_t stride = 0;  // bytes per vertex
    uint32_t triangleCount = 0;
    std::vector<uint16_t> indices;  // 3 x triangleCount

  private:
    // Makes the device objects and copies of checked file data; `subject` names the file in notices.
    void create(const MeshData& data, const char* subject);
};

// The declaration of a vertex format mask (see VertexFormat.h). Each of the bits 10 to 15 that is set is
// shown in a notice and skipped. Null, after a notice, when the device refuses it.
platform::device::VertexDeclaration* buildVertexDeclaration(uint16_t formatMask);

}  // namespace resources
