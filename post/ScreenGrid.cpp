// Generation of screen grids: vertices row by row, two triangles a cell, buffers and declaration.
#include "post/ScreenGrid.h"

#include <cstring>
#include <string>
#include <vector>

#include "gfx/DeviceGlobals.h"
#include "gfx/FailureReport.h"
#include "platform/notice/Notice.h"

namespace post {

using namespace platform::device;

namespace {

// The flexible-vertex-format code of a grid vertex: a position, a normal and one pair of coordinates.
constexpr uint32_t kGridFvf = 0x002 | 0x010 | 0x100;

// The element list matches GridVertex: a float3 position at byte 0, a float3 normal at byte 12
// (three 4-byte floats after it) and a float2 coordinate at byte 24, 32 bytes in all, all read
// from stream 0.
const VertexElement kGridElements[] = {
    {0, 0, DeclTypeFloat3, DeclMethodDefault, DeclUsagePosition, 0},
    {0, 12, DeclTypeFloat3, DeclMethodDefault, DeclUsageNormal, 0},
    {0, 24, DeclTypeFloat2, DeclMethodDefault, DeclUsageTexCoord, 0},
    VertexElementEnd,
};

// Copies bytes into a whole buffer; a lock that gives nothing copies nothing.
template <class Buffer>
void upload(Buffer* buffer, const void* bytes, size_t count) {
    void* target = nullptr;
    // A lock size of 0 asks for the whole buffer, so `count` must not exceed the size the buffer
    // was made with; both callers pass exactly that size.
    if (failed(buffer->lock(0, 0, &target, 0)) || !target) return;
    std::memcpy(target, bytes, count);
    buffer->unlock();
}

// Drops whatever device objects the grid got, so that it is never drawn half-built.
void makeUndrawable(ScreenGrid& grid) {
    if (grid.vertexBuffer) grid.vertexBuffer->release();
    if (grid.indexBuffer) grid.indexBuffer->release();
    if (grid.declaration) grid.declaration->release();
    // Nulling all three keeps drawable() false and leaves no pointer to an object already
    // released.
    grid.vertexBuffer = nullptr;
    grid.indexBuffer = nullptr;
    grid.declaration = nullptr;
}

}  // namespace

void GenerateGrid(ScreenGrid& grid, uint32_t columns, uint32_t rows, float width, float height, float originX,
                  float originY) {
    // Releasing first frees an earlier grid's device objects and CPU copies, so a rejected size
    // leaves the grid empty rather than still holding the old grid.
    grid.release();
    // The product is taken in 64 bits so that huge counts cannot wrap below the limit; 256 x 256
    // is exactly 65536 vertices and is accepted, because its last index, 65535, still fits in 16
    // bits.
    if (columns < 2 || rows < 2 || uint64_t(columns) * rows > kMaxGridVertices) {
        platform::showNotice("GenerateGrid",
                             gfx::formatMessage("a grid of %u x %u vertices cannot be made (2 x 2 "
                                                "up to %u vertices)",
                                                columns, rows, kMaxGridVertices));
        return;
    }
    // For example, a width of 2 gives originX -1, so x runs from -1 to 1; an origin of exactly 0
    // therefore cannot be asked for.
    if (originX == 0.0f) originX = -width / 2;
    if (originY == 0.0f) originY = -height / 2;

    // Dividing by columns - 1 (never zero, since columns is at least 2) puts the last column at
    // originX + width and u at 1: with 3 columns and width 2, x is -1, 0, 1 and u is 0, 0.5, 1.
    const float stepX = width / float(columns - 1);
    const float stepY = height / float(rows - 1);
    const float stepU = 1.0f / float(columns - 1);
    const float stepV = 1.0f / float(rows - 1);
    std::vector<GridVertex> vertices(size_t(columns) * rows);
    for (uint32_t i = 0; i < rows; ++i) {
        for (uint32_t j = 0; j < columns; ++j) {
            GridVertex& v = vertices[size_t(i) * columns + j];
            v.position = {float(j) * stepX + originX, float(i) * stepY + originY, 1.0f};
            v.normal = {0.0f, 0.0f, 1.0f};
            v.texCoord = {float(j) * stepU, float(i) * stepV};
        }
    }
    std::vector<uint16_t> indices;
    indices.reserve(size_t(columns - 1) * (rows - 1) * 6);
    for (uint32_t r = 0; r + 1 < rows; ++r) {
        for (uint32_t c = 0; c + 1 < columns; ++c) {
            // b is the cell's corner in row r, column c; with 3 columns the first cell gives 0, 1,
            // 3 and 4, 3, 1, and the next cell starts at b = 1.
            const uint32_t b = r * columns + c;
            // The cast loses nothing because the size check caps the vertex count at 65536, so no
            // index exceeds 65535.
            for (uint32_t index : {b, b + 1, b + columns, b + columns + 1, b + columns, b + 1})
                indices.push_back(static_cast<uint16_t>(index));
        }
    }

    // The CPU side is complete whatever the device does, so scenes may always write every vertex.
    grid.baseVertices = vertices;
    grid.workingVertices = vertices;
    grid.indices = indices;
    grid.vertexCount = columns * rows;
    grid.stride = sizeof(GridVertex);
    // There are two triangles a cell: a 3 x 3 grid has 4 cells, 24 indices and 8 triangles.
    grid.triangleCount = static_cast<uint32_t>(indices.size() / 3);

    // A missing device turns into a failed result, so it takes the same notice path as a refused
    // buffer.
    Device* device = gfx::device;
    const uint32_t vertexBytes = grid.vertexCount * grid.stride;
    // This is a dynamic, write-only buffer in the default pool, the same kind Mesh::create makes,
    // so updateAndDraw can rewrite it with a discarding lock.
    Result result = device ? device->createVertexBuffer(vertexBytes, UsageDynamic | UsageWriteOnly, kGridFvf,
                                                        PoolDefault, &grid.vertexBuffer)
                           : ResultInvalidCall;
    if (failed(result)) {
        grid.vertexBuffer = nullptr;
        platform::showNotice("GenerateGrid", "CreateVertexBuffer");
        return;
    }
    upload(grid.vertexBuffer, vertices.data(), vertexBytes);

    const uint32_t indexBytes = static_cast<uint32_t>(indices.size() * sizeof(uint16_t));
    // device is not null here, because a null device already failed the vertex buffer and
    // returned.
    result =
        device->createIndexBuffer(indexBytes, UsageWriteOnly, FormatIndex16, PoolManaged, &grid.indexBuffer);
    if (failed(result)) {
        grid.indexBuffer = nullptr;
        // The vertex buffer made above is released too, so a grid never holds a partial set of
        // device objects.
        makeUndrawable(grid);
        platform::showNotice("GenerateGrid", "CreateIndexBuffer");
        return;
    }
    upload(grid.indexBuffer, indices.data(), indexBytes);

    result = device->createVertexDeclaration(kGridElements, &grid.declaration);
    if (failed(result)) {
        grid.declaration = nullptr;
        makeUndrawable(grid);
        // This failure reports the device result itself, whereas the two buffer failures show only
        // the name of the call.
        gfx::reportResult(result, "GenerateGrid", "CreateVertexDeclaration");
    }
}

}  // namespace post
