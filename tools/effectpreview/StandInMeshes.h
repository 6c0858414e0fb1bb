// Stand-in geometry for the previews, built on the CPU in the engine's layouts: boxes, screen grids
// and the terrain bent from one, the particle cloud, spheres and the sky dish. Front faces wind
// clockwise as seen on screen, as the engine's meshes do.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/effectpreview/PreviewGpu.h"

namespace effectpreview {

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
};

// A box of half-size `half` centred on the origin: one quad per face with its own normal and the whole
// texture on it, row 0 of the picture at the face's top.
MeshData makeBox(float half);

// A screen grid as the engine generates it: columns x rows vertices over width x height from the
// origin (x0, y0) at z = 1, normal (0, 0, 1), v = 0 on the lowest row.
MeshData makeGrid(uint32_t columns, uint32_t rows, float width, float height, float x0, float y0);

// Bends a 50 x 50 grid into the show's scrolling noise hills at `time` with `amplitude` and rebuilds
// its normals from the triangles, as the terrain scenes do.
void bendTerrain(MeshData& grid, float time, float amplitude);

// The wave scene's ripple of the grid's v coordinates at `time`.
void rippleGrid(MeshData& grid, uint32_t columns, uint32_t rows, float frequency, float amplitude,
                float time);

// The 4000 particles of the particle scene at `time` with spin `spin`, expanded into quads.
void particleQuads(std::vector<ParticleVertex>& vertices, std::vector<uint16_t>& indices, float time,
                   float spin);

// A geodesic sphere of `radius`, subdivided `levels` times; `faceted` gives every triangle its own
// flat normal.
MeshData makeSphere(float radius, int levels, bool faceted);

// A shallow bowl opening upwards (y = bowl x r^2), finely divided, texture coordinates laid flat.
MeshData makeDish(float radius, float bowl);

}  // namespace effectpreview
