// Loading, drawing and releasing meshes, and the vertex declarations of their format masks.
#include "resources/Mesh.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "gfx/DeviceGlobals.h"
#include "gfx/FailureReport.h"
#include "platform/file/InputFile.h"
#include "platform/notice/Notice.h"
#include "resources/MeshFile.h"
#include "resources/VertexFormat.h"

namespace resources {

using namespace platform::device;

namespace {

// Copies bytes into a whole buffer through lock and unlock; a lock that gives nothing copies nothing.
template <class Buffer>
void fill(Buffer* buffer, uint32_t lockSize, uint32_t flags, const void* bytes, size_t count) {
    void* target = nullptr;
    // A lockSize of 0 locks the whole buffer; the flags pass through, so vertex uploads can ask
    // for LockDiscard.
    if (failed(buffer->lock(0, lockSize, &target, flags)) || !target) return;
    std::memcpy(target, bytes, count);
    buffer->unlock();
}

}  // namespace

VertexDeclaration* buildVertexDeclaration(uint16_t formatMask) {
    // vertexFormatElements gives elements for the low bits only; the loop that follows covers each
    // bit from kVertexFormatBits through 15.
    std::vector<VertexElement> elements = vertexFormatElements(formatMask);
    for (int bit = kVertexFormatBits; bit < 16; ++bit) {
        if (!(formatMask & (1u << bit))) continue;
        // Each set high bit gets a notice and a console line with its number, and adds no element.
        platform::showNotice("VertexDecl", "There's something very wrong");
        std::printf("vertexdecl bit[%d]\n", bit);
        std::fflush(stdout);
    }
    // The end marker tells the device where the element array stops.
    elements.push_back(VertexElementEnd);

    VertexDeclaration* declaration = nullptr;
    Result result =
        gfx::device ? gfx::device->createVertexDeclaration(elements.data(), &declaration) : ResultInvalidCall;
    if (failed(result)) {
        gfx::reportResult(result, "VertexDecl", "Vivize");
        return nullptr;
    }
    return declaration;
}

void Mesh::load(const char* path) {
    // The name is kept as a string for every notice below, and it outlives the create call that
    // borrows its text.
    const std::string name = path ? path : "(null)";
    try {
        std::vector<uint8_t> bytes;
        platform::file::InputResult input;
        // With a null path nothing is read and input keeps its default; the test below catches
        // that case by checking the path itself.
        if (path) input = platform::file::readInput(path, platform::file::kMeshFile, &bytes);
        if (!path || input.status == platform::file::InputStatus::CannotOpen) {
            platform::showNotice("Failed To Open The MeshFile", name);
            return;
        }
        // A folder, FIFO or device in place of the file, or a runaway size: the same caption, and why.
        if (!input.ok()) {
            platform::showNotice("Failed To Open The MeshFile", input.error);
            return;
        }
        // The whole file is checked before anything is made, so a bad file leaves the mesh empty.
        MeshData data;
        std::string problem;
        // readMeshData writes `data` only on success, and nothing has been made yet, so a bad file
        // leaves the mesh as it was.
        if (!readMeshData(bytes.data(), bytes.size(), &data, &problem)) {
            platform::showNotice("Bad MeshFile", name + ": " + problem);
            return;
        }
        create(data, name.c_str());
    } catch (const std::bad_alloc&) {
        // Memory can run out while reading, parsing or copying; release drops whatever create had
        // already made.
        release();
        platform::showNotice("Alloc VertexBuffer", "Out Of Memory");
    }
}

void Mesh::create(const MeshData& data, const char* subject) {
    // Releasing first means that loading into a used mesh frees its old objects and copies instead
    // of overwriting their pointers.
    release();
    // The declaration is built even for a mesh without triangles; a null one only makes the mesh
    // undrawable.
    declaration = buildVertexDeclaration(data.formatMask);
    vertexCount = data.vertexCount;
    stride = data.stride;
    triangleCount = data.triangleCount();

    // The device refuses empty buffers; a mesh without triangles keeps its copies and keys but no buffers.
    Device* device = gfx::device;
    const bool hasGeometry = triangleCount > 0 && vertexCount > 0;
    if (hasGeometry) {
        // Each triangle takes three 16-bit indices, so 100 triangles take 600 bytes; readMeshData
        // has already kept this size and the vertex size below 2^32.
        const uint32_t indexBytes = triangleCount * 6;
        Result result = device ? device->createIndexBuffer(indexBytes, UsageWriteOnly, FormatIndex16,
                                                           PoolManaged, &indexBuffer)
                               : ResultInvalidCall;
        // Returning here leaves the counts and the declaration set, but no buffers and no CPU
        // copies or keys, so the mesh does not draw.
        if (failed(result)) {
            indexBuffer = nullptr;
            gfx::reportResult(result, "IndexBuffer", subject);
            return;
        }
        const uint32_t vertexBytes = vertexCount * stride;
        // The device exists here, since a null one made the index buffer fail; a format code of 0
        // leaves the layout to the declaration.
        result = device->createVertexBuffer(vertexBytes, UsageDynamic | UsageWriteOnly, 0, PoolDefault,
                                            &vertexBuffer);
        if (failed(result)) {
            // The index buffer made above is kept; drawable() stays false, and release frees the
            // buffer later.
            vertexBuffer = nullptr;
            gfx::reportResult(result, "VertexBuffer", subject);
            return;
        }
        // The buffers are filled only once both exist; the dynamic vertex buffer is locked with
        // discard.
        fill(indexBuffer, 0, 0, data.indices.data(), indexBytes);
        fill(vertexBuffer, 0, LockDiscard, data.vertices.data(), vertexBytes);
    }
    indices = data.indices;
    // Only 32-byte vertices get CPU copies; other strides leave both copies empty, and
    // updateAndDraw then draws the buffer as loaded.
    if (stride == sizeof(MeshVertex)) {
        baseVertices.resize(vertexCount);
        // data.vertices holds vertexCount x 32 bytes here, exactly the size of baseVertices; the
        // vertexCount test keeps memcpy away from an empty vector's data.
        if (vertexCount > 0) std::memcpy(baseVertices.data(), data.vertices.data(), data.vertices.size());
        // workingVertices starts equal to the loaded vertices, so a scene can restore it from
        // baseVertices.
        workingVertices = baseVertices;
    }
    positionKeys = data.positionKeys;
    rotationKeys = data.rotationKeys;
    scaleKeys = data.scaleKeys;
}

void Mesh::draw() {
    Device* device = gfx::device;
    if (!drawable() || !device) return;
    device->setStreamSource(0, vertexBuffer, 0, stride);
    device->setVertexDeclaration(declaration);
    device->setIndices(indexBuffer);
    // This is one draw of triangleCount triangles starting at index 0, over vertices 0 to
    // vertexCount - 1 with no base offset.
    device->drawIndexedPrimitive(PrimitiveTriangleList, 0, 0, vertexCount, 0, triangleCount);
}

void Mesh::updateAndDraw() {
    if (!drawable()) return;
    // A working copy shorter than vertexCount is not uploaded, so the buffer keeps its last
    // contents and is drawn as it is.
    if (stride == sizeof(MeshVertex) && workingVertices.size() >= vertexCount) {
        // Only vertexCount vertices are uploaded, even if a scene grew the working copy; 1000
        // vertices lock 32000 bytes with discard.
        const uint32_t bytes = vertexCount * static_cast<uint32_t>(sizeof(MeshVertex));
        fill(vertexBuffer, bytes, LockDiscard, workingVertices.data(), bytes);
    }
    draw();
}

math::Matrix Mesh::transformAt(float seconds) const {
    math::Matrix world;
    // Note the argument order: position, then scale, then rotation keys.
    math::sampleTransform(world, positionKeys, scaleKeys, rotationKeys, seconds);
    return world;
}

void Mesh::release() {
    releaseAndClear(vertexBuffer);
    releaseAndClear(indexBuffer);
    releaseAndClear(declaration);
    // Swapping with empty vectors frees their storage, which clear alone would keep.
    std::vector<MeshVertex>().swap(workingVertices);
    std::vector<MeshVertex>().swap(baseVertices);
    std::vector<uint16_t>().swap(indices);
}

}  // namespace resources
