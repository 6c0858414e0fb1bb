// Screen grids: meshes filled with a flat, regularly tessellated rectangle in the z = 1 plane.
#pragma once

#include <cstdint>

#include "resources/Mesh.h"

namespace post {

// A grid is an ordinary mesh, so Mesh::draw and Mesh::updateAndDraw work on it unchanged.
using ScreenGrid = resources::Mesh;

// Position (x, y in screen units, z = 1), normal (0, 0, 1), texture coordinates: the vertex format mask
// 0x0007 layout. Row 0 of a grid is its lowest (smallest y) and has v = 0, so effects drawing a picture
// on a grid read it at v' = 1 - v: row 0 of every picture is its top.
using GridVertex = resources::MeshVertex;

// The largest grid 16-bit indices can address.
constexpr uint32_t kMaxGridVertices = 65536;

// Fills `grid` with columns x rows vertices spanning width x height from (originX, originY); an origin of
// exactly 0 centres the grid on that axis. Vertex (row i, column j) is at index i x columns + j; each cell
// is the triangles (b, b + 1, b + columns) and (b + columns + 1, b + columns, b + 1).
//
// Failures show a notice under "GenerateGrid" and leave the grid undrawable (Mesh::drawable is false, its
// draws are skipped) with no device objects; its CPU copies still hold every vertex, so code that deforms
// the grid stays in bounds. Fewer than 2 columns or rows, or more than kMaxGridVertices vertices, make
// nothing at all.
void GenerateGrid(ScreenGrid& grid, uint32_t columns, uint32_t rows, float width, float height, float originX,
                  float originY);

}  // namespace post
