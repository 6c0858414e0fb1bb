// Noise terrain in single precision with 32-bit wrapping lattice hashes.
#include "scenes/Terrain.h"

#include <algorithm>

#include "math/Procedural.h"
#include "math/Scalar.h"

namespace scenes {

float TerrainHeightField[kTerrainSize];

namespace {

constexpr float kPi = 3.1415927f;

// integerNoise of 10334 (x + 50 y), the product wrapping as 32-bit integers do.
float latticeHeight(int32_t x, int32_t y) {
    uint32_t cell = static_cast<uint32_t>(x) + 50u * static_cast<uint32_t>(y);
    return math::integerNoise(static_cast<int32_t>(10334u * cell));
}

// The weight of b in cosineInterpolate.
float cosineWeight(float x) {
    return (1.0f - math::cos(x * kPi)) * 0.5f;
}

float blend(float a, float b, float f) {
    return a * (1.0f - f) + b * f;
}

}  // namespace

float cosineInterpolate(float a, float b, float x) {
    return blend(a, b, cosineWeight(x));
}

// The 50 columns span lattice x 0 to 2 and every row the same fractions, so the column weights and each
// row's lattice heights are worked out once: the same operations on the same values as interpolating
// each sample on its own, at a fraction of the cosines and hashes.
void TerrainHeights(float offset) {
    const float s = 0.04f;
    int32_t x0[kTerrainSide], x1[kTerrainSide];
    float fx[kTerrainSide];
    for (int c = 0; c < kTerrainSide; ++c) {
        const float xs = static_cast<float>(c) * s;
        x0[c] = static_cast<int32_t>(xs);
        x1[c] = static_cast<int32_t>(xs + 1.0f);
        fx[c] = cosineWeight(xs - math::floor(xs));
    }
    constexpr int kLatticeColumns = 3;  // x0 and x1 lie in 0..2
    for (int r = 0; r < kTerrainSide; ++r) {
        const float y = static_cast<float>(r) + offset;
        const float ys = y * s;
        const int32_t y0 = static_cast<int32_t>(ys);
        const int32_t y1 = static_cast<int32_t>(ys + 1.0f);
        const float fy = cosineWeight(ys - math::floor(ys));
        float top[kLatticeColumns], bottom[kLatticeColumns];
        for (int x = 0; x < kLatticeColumns; ++x) {
            top[x] = latticeHeight(x, y0);
            bottom[x] = latticeHeight(x, y1);
        }
        for (int c = 0; c < kTerrainSide; ++c) {
            const float upper = blend(top[x0[c]], top[x1[c]], fx[c]);
            const float lower = blend(bottom[x0[c]], bottom[x1[c]], fx[c]);
            TerrainHeightField[r * kTerrainSide + c] = blend(upper, lower, fy);
        }
    }
}

// GCC would read a position's z together with the normal after it as one 8-byte load, which waits on the
// normal sum the triangle before just stored there (a failed store forward): a third of the time.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-slp-vectorize")))
#endif
void RecomputeNormals(resources::MeshVertex* vertices, const uint16_t* indices, uint32_t vertexCount,
                      uint32_t indexCount) {
    for (uint32_t i = 0; i < vertexCount; ++i) vertices[i].normal = {0.0f, 0.0f, 0.0f};
    for (uint32_t t = 0; t + 2 < indexCount; t += 3) {
        const uint16_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
        const math::Vector3& p0 = vertices[i0].position;
        const math::Vector3 n = math::cross(vertices[i2].position - p0, vertices[i1].position - p0);
        vertices[i0].normal += n;
        vertices[i1].normal += n;
        vertices[i2].normal += n;
    }
    for (uint32_t i = 0; i < vertexCount; ++i) vertices[i].normal = math::normalize(vertices[i].normal);
}

void UpdateTerrain(resources::Mesh& grid, float time, float amplitude, int32_t rowOffset) {
    TerrainHeights(time * 10.0f * 4.0f + static_cast<float>(rowOffset));
    const uint32_t count =
        std::min<uint32_t>(grid.vertexCount, static_cast<uint32_t>(grid.workingVertices.size()));
    const uint32_t heights = std::min<uint32_t>(count, kTerrainSize);
    for (uint32_t i = 0; i < heights; ++i)
        grid.workingVertices[i].position.z = (TerrainHeightField[i] + 1.0f) * amplitude;
    if (count > 0)
        RecomputeNormals(
            grid.workingVertices.data(), grid.indices.data(), count,
            std::min<uint32_t>(grid.triangleCount * 3, static_cast<uint32_t>(grid.indices.size())));
}

}  // namespace scenes
