// The noise terrain: a scrolling field of smooth value noise bent into a grid, with rebuilt normals.
#pragma once

#include <cstdint>

#include "resources/Mesh.h"

namespace scenes {

constexpr int kTerrainSide = 50;
constexpr int kTerrainSize = kTerrainSide * kTerrainSide;

// Heights in (-1, 1], row-major, 50 rows of 50 columns: written by TerrainHeights, read by UpdateTerrain.
extern float TerrainHeightField[kTerrainSize];

// f = (1 - cos(x pi)) / 2; a (1 - f) + b f, in single precision.
float cosineInterpolate(float a, float b, float x);

// Fills TerrainHeightField for a row offset: lattice cells of 25 rows and 25 columns of hashed heights,
// cosine-interpolated.
void TerrainHeights(float offset);

// Rebuilds the normals of 32-byte vertices from a triangle list: the sum of the unnormalised face
// normals (p2 - p0) x (p1 - p0) of every triangle a vertex belongs to, normalised. Triangles with an
// index outside the vertices are skipped.
void RecomputeNormals(resources::MeshVertex* vertices, const uint16_t* indices, uint32_t vertexCount,
                      uint32_t indexCount);

// Scrolls the field by 40 rows a second, sets each vertex's z to (height + 1) x amplitude and rebuilds
// the normals of the grid's working vertices; the caller uploads them. Only the first 2,500 vertices
// have heights.
void UpdateTerrain(resources::Mesh& grid, float time, float amplitude, int32_t rowOffset);

}  // namespace scenes
