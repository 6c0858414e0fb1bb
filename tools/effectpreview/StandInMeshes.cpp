// Stand-in geometry: the scenes' grids and their deformations follow the show's formulas, the meshes
// are simple shapes of plausible sizes.
#include "tools/effectpreview/StandInMeshes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "math/Procedural.h"
#include "math/Vector.h"

namespace effectpreview {

using math::Vector3;

namespace {

// Packs a vertex's position fields into a Vector3 so the cross and dot products below can work on
// it.
Vector3 position(const Vertex& v) {
    return {v.x, v.y, v.z};
}

// A zero vector comes back unchanged instead of being divided by zero, so a degenerate triangle or
// a normal sum that cancels out stays (0, 0, 0).
Vector3 normalized(const Vector3& v) {
    float length = std::sqrt(math::dot(v, v));
    return length > 0.0f ? v * (1.0f / length) : v;
}

// Appends a triangle wound clockwise on screen when seen from the side `outward` points to.
void addTriangle(MeshData& mesh, uint16_t a, uint16_t b, uint16_t c, const Vector3& outward) {
    // The geometric normal (p1 - p0) x (p2 - p0) is compared with `outward`; when they point
    // apart, b and c swap, which reverses the stored order and keeps a single rule for every
    // caller.
    Vector3 p0 = position(mesh.vertices[a]), p1 = position(mesh.vertices[b]), p2 = position(mesh.vertices[c]);
    if (math::dot(math::cross(p1 - p0, p2 - p0), outward) < 0.0f) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// Eases x in 0..1 through f = (1 - cos(pi x)) / 2, which has zero slope at both ends; for example,
// x = 0.25 gives f ≈ 0.146, so the result is a + 0.146 (b - a).
float cosineInterpolate(float a, float b, float x) {
    float f = (1.0f - std::cos(x * 3.1415927f)) * 0.5f;
    return a * (1.0f - f) + b * f;
}

// Splits x / period into a whole cell k and a fraction f, then interpolates cubically through the
// four lattice values around that cell. Adding `seed` to the cell index makes two seeds read
// different lattice points for the same x. int() truncates toward zero, so a negative d gives a
// fraction in (-1, 0].
float smoothNoise1D(float x, float period, int seed) {
    float d = x / period;
    int k = int(d);
    float f = d - float(k);
    int m = k + seed;
    return math::cubicInterpolate(math::integerNoise(m - 1), math::integerNoise(m), math::integerNoise(m + 1),
                                  math::integerNoise(m + 2), f);
}

}  // namespace

// Each corner is (n ± right ± top) * half, so every corner lies on the cube of side 2 * half. For
// example, half = 4 puts the first face's first corner at (-4, 4, -4) with uv (0, 0).
MeshData makeBox(float half) {
    // Each face: its normal, the direction of its picture's right and of its picture's top.
    const float faces[6][3][3] = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                                  {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                                  {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
    MeshData mesh;
    for (const auto& face : faces) {
        Vector3 n{face[0][0], face[0][1], face[0][2]};
        Vector3 right{face[1][0], face[1][1], face[1][2]};
        Vector3 top{face[2][0], face[2][1], face[2][2]};
        // Faces share no vertices, so each face keeps its own normal and the whole texture: 24
        // vertices and 36 indices in all.
        uint16_t first = uint16_t(mesh.vertices.size());
        // The corners run top-left, top-right, bottom-right, bottom-left; v = (1 - c[1]) / 2 puts
        // v = 0 on the edge along +top.
        const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        for (const auto& c : corners) {
            Vector3 p = (n + right * c[0] + top * c[1]) * half;
            mesh.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, (c[0] + 1) * 0.5f, (1 - c[1]) * 0.5f});
        }
        // The two triangles split the quad along the diagonal from corner 0 to corner 2;
        // addTriangle flips either one whose winding opposes n.
        addTriangle(mesh, first, uint16_t(first + 1), uint16_t(first + 2), n);
        addTriangle(mesh, first, uint16_t(first + 2), uint16_t(first + 3), n);
    }
    return mesh;
}

// Vertices are stored row by row at index i * columns + j, and position and texture coordinates
// divide by count - 1, so the last column lands exactly on x0 + width with u = 1. Both counts
// therefore need to be at least 2, and columns * rows has to fit the 16-bit indices (80 x 60 =
// 4800 does).
MeshData makeGrid(uint32_t columns, uint32_t rows, float width, float height, float x0, float y0) {
    MeshData grid;
    for (uint32_t i = 0; i < rows; ++i) {
        for (uint32_t j = 0; j < columns; ++j) {
            grid.vertices.push_back({x0 + width * float(j) / float(columns - 1),
                                     y0 + height * float(i) / float(rows - 1), 1.0f, 0, 0, 1,
                                     float(j) / float(columns - 1), float(i) / float(rows - 1)});
        }
    }
    for (uint32_t r = 0; r + 1 < rows; ++r) {
        for (uint32_t c = 0; c + 1 < columns; ++c) {
            uint32_t b = r * columns + c;
            // Cell b is the cell's lowest-row, lowest-column vertex; it yields (b, b+1, b+columns)
            // and (b+columns+1, b+columns, b+1) with no orientation test. For example, with 50
            // columns, cell 0 gives 0,1,50 and 51,50,1.
            for (uint32_t index : {b, b + 1, b + columns, b + columns + 1, b + columns, b + 1})
                grid.indices.push_back(uint16_t(index));
        }
    }
    return grid;
}

void bendTerrain(MeshData& grid, float time, float amplitude) {
    // The noise is read at row + time * 40, so each unit of time scrolls the hills forty rows
    // along the grid.
    const float offset = time * 40.0f;
    const float s = 0.04f;
    // The row and column are derived for a 50-column layout; the loop touches at most 2500
    // vertices, and any beyond that keep their z.
    for (size_t i = 0; i < grid.vertices.size() && i < 2500; ++i) {
        int r = int(i / 50), c = int(i % 50);
        float y = float(r) + offset;
        // With s = 0.04, one noise cell spans 25 grid steps, and c * s only reaches 1.96. For
        // example, c = 30 gives 1.2, so x0 = 1, x1 = 2 and fx = 0.2.
        int x0 = int(float(c) * s), x1 = int(float(c) * s + 1), y0 = int(y * s), y1 = int(y * s + 1);
        // Hashes the lattice cell into one integerNoise call, so the same cell always gives the
        // same height from frame to frame.
        auto h = [](int x, int yy) { return math::integerNoise(10334 * (x + 50 * yy)); };
        float fx = float(c) * s - std::floor(float(c) * s), fy = y * s - std::floor(y * s);
        float height = cosineInterpolate(cosineInterpolate(h(x0, y0), h(x1, y0), fx),
                                         cosineInterpolate(h(x0, y1), h(x1, y1), fx), fy);
        // This overwrites the flat grid's z = 1; amplitude scales the shifted noise height
        // directly.
        grid.vertices[i].z = (height + 1.0f) * amplitude;
    }
    std::vector<Vector3> normals(grid.vertices.size());
    // Face normals are summed without normalising, so larger triangles weigh more at a shared
    // vertex. The edges are crossed as (p2 - p0) x (p1 - p0), the opposite order to addTriangle's
    // test.
    for (size_t t = 0; t + 2 < grid.indices.size(); t += 3) {
        uint16_t i0 = grid.indices[t], i1 = grid.indices[t + 1], i2 = grid.indices[t + 2];
        Vector3 p0 = position(grid.vertices[i0]);
        Vector3 n = math::cross(position(grid.vertices[i2]) - p0, position(grid.vertices[i1]) - p0);
        for (uint16_t i : {i0, i1, i2}) normals[i] += n;
    }
    // Each vertex gets its averaged direction; a vertex that belongs to no triangle keeps a zero
    // normal.
    for (size_t i = 0; i < normals.size(); ++i) {
        Vector3 n = normalized(normals[i]);
        grid.vertices[i].nx = n.x;
        grid.vertices[i].ny = n.y;
        grid.vertices[i].nz = n.z;
    }
}

// Expects rows * columns vertices in makeGrid's row order. u and v are rebuilt from scratch on
// every call as c / columns and r / rows, then v is shifted by cos(frequency * v + time) *
// amplitude. For example, row 30 of 60 starts from v = 0.5.
void rippleGrid(MeshData& grid, uint32_t columns, uint32_t rows, float frequency, float amplitude,
                float time) {
    for (uint32_t r = 0; r < rows; ++r) {
        for (uint32_t c = 0; c < columns; ++c) {
            Vertex& v = grid.vertices[r * columns + c];
            v.u = float(c) * (1.0f / float(columns));
            v.v = float(r) * (1.0f / float(rows));
            v.v += std::cos(frequency * v.v + time) * amplitude;
        }
    }
}

void particleQuads(std::vector<ParticleVertex>& vertices, std::vector<uint16_t>& indices, float time,
                   float spin) {
    // 4000 quads make 16000 vertices, within what 16-bit indices can address.
    const int count = 4000;
    const float corners[4][2] = {{0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {-0.5f, -0.5f}};
    // Time and spin feed one phase q, so changing spin shifts the cloud just as time does.
    const float q = time * 3.0f + spin * 2.5f;
    vertices.clear();
    indices.clear();
    for (int i = 0; i < count; ++i) {
        // The particle's x advances with its index and with q * 7, is kept by wrapAbove within
        // 0..400, and is then mirrored around 200.
        float x = 200.0f - math::wrapAbove(float(i) * 1.1f + q * 7.0f, 0.0f, 400.0f);
        // y and z read the same argument with seeds 1 and 43, so they follow different noise while
        // moving together in time.
        float y = smoothNoise1D(float(i) * 0.3f + q * 9.0f, 10.1f, 1) * 60.0f;
        float z = smoothNoise1D(float(i) * 0.3f + q * 9.0f, 10.1f, 43) * 60.0f;
        // The glyph is fixed per particle index and does not depend on time.
        float glyph = std::fabs(math::integerNoise(i * 345)) * 30.0f;
        // The four vertices share the particle's centre; only the ±0.5 corner offsets tell them
        // apart when each is expanded into a quad.
        for (const auto& c : corners) vertices.push_back({x, y, z, c[0], c[1], 4.0f, 1.0f, glyph});
        uint16_t b = uint16_t(4 * i);
        // Relative to b, the triangles (2, 0, 1) and (3, 2, 1) cover the quad in the order of
        // `corners`.
        indices.insert(indices.end(), {uint16_t(b + 2), b, uint16_t(b + 1), uint16_t(b + 3), uint16_t(b + 2),
                                       uint16_t(b + 1)});
    }
}

MeshData makeSphere(float radius, int levels, bool faceted) {
    // t is the golden ratio; the twelve points below and their twenty triangles form an
    // icosahedron, which is projected onto the unit sphere next.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<Vector3> points = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                   {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    std::vector<uint16_t> triangles = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                                       4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                                       6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
    for (Vector3& p : points) p = normalized(p);
    // Each level splits every triangle into four, so levels = 3 gives 20 * 64 = 1280 triangles and
    // levels = 1 gives 80.
    for (int level = 0; level < levels; ++level) {
        // Midpoints are keyed by the sorted edge, so two triangles that share an edge reuse one
        // new point; the map starts empty at every level.
        std::map<std::pair<uint16_t, uint16_t>, uint16_t> middles;
        auto middle = [&](uint16_t a, uint16_t b) {
            auto key = std::minmax(a, b);
            auto found = middles.find(key);
            if (found != middles.end()) return found->second;
            // The midpoint of the chord is pushed back onto the unit sphere.
            points.push_back(normalized((points[a] + points[b]) * 0.5f));
            return middles[key] = uint16_t(points.size() - 1);
        };
        std::vector<uint16_t> finer;
        for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
            uint16_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
            uint16_t ab = middle(a, b);
            uint16_t bc = middle(b, c);
            uint16_t ca = middle(c, a);
            // Three corner triangles and the centre one, each in the parent's order of turn.
            finer.insert(finer.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        triangles = std::move(finer);
    }
    auto texCoord = [](const Vector3& p) {
        // u comes from the longitude atan2(x, z) and v from the latitude; the point (0, 1, 0) gets
        // v = 0.5 - (pi/2)/pi = 0.
        return std::make_pair(0.5f + std::atan2(p.x, p.z) / 6.2831853f, 0.5f - std::asin(p.y) / 3.1415927f);
    };
    MeshData mesh;
    if (!faceted) {
        // Smooth spheres share one vertex per point, and the unit point itself serves as the
        // normal.
        for (const Vector3& p : points) {
            auto uv = texCoord(p);
            mesh.vertices.push_back(
                {p.x * radius, p.y * radius, p.z * radius, p.x, p.y, p.z, uv.first, uv.second});
        }
    }
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        uint16_t index[3];
        // The normalised sum of the corners gives the triangle's outward direction; it serves as
        // the faceted normal and as the orientation reference.
        Vector3 centre =
            normalized(points[triangles[i]] + points[triangles[i + 1]] + points[triangles[i + 2]]);
        for (int k = 0; k < 3; ++k) {
            index[k] = triangles[i + k];
            if (!faceted) continue;
            const Vector3& p = points[triangles[i + k]];
            auto uv = texCoord(p);
            // Faceted spheres give each triangle three vertices of its own, so the flat normal
            // does not blend with its neighbours.
            mesh.vertices.push_back({p.x * radius, p.y * radius, p.z * radius, centre.x, centre.y, centre.z,
                                     uv.first, uv.second});
            index[k] = uint16_t(mesh.vertices.size() - 1);
        }
        addTriangle(mesh, index[0], index[1], index[2], centre);
    }
    return mesh;
}

// The 25 rings include ring 0, whose 48 vertices all sit at the centre; height is bowl * d², and
// the normal comes from the gradient (-2 bowl x, 1, -2 bowl z). For example, radius 150 with bowl
// 0.00267 puts the rim about 60 units up.
MeshData makeDish(float radius, float bowl) {
    const int rings = 24, segments = 48;
    MeshData mesh;
    for (int r = 0; r <= rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            float d = radius * float(r) / float(rings);
            float a = 6.2831853f * float(s) / float(segments);
            float x = d * std::cos(a), z = d * std::sin(a), y = bowl * d * d;
            Vector3 n = normalized({-2.0f * bowl * x, 1.0f, -2.0f * bowl * z});
            mesh.vertices.push_back(
                {x, y, z, n.x, n.y, n.z, 0.5f + 0.5f * x / radius, 0.5f - 0.5f * z / radius});
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // (s + 1) % segments closes each ring onto its first vertex; c and d are the same two
            // angles on the next ring outwards.
            uint16_t a = uint16_t(r * segments + s), b = uint16_t(r * segments + (s + 1) % segments);
            uint16_t c = uint16_t(a + segments), d = uint16_t(b + segments);
            // Both triangles are oriented toward +y, the bowl's open side.
            addTriangle(mesh, a, b, d, {0, 1, 0});
            addTriangle(mesh, a, d, c, {0, 1, 0});
        }
    }
    return mesh;
}

}  // namespace effectpreview
