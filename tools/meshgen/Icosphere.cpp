// The icosphere builder.
#include "tools/meshgen/Icosphere.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace meshgen {
namespace {

using math::Vector2;
using math::Vector3;
using Triangle = std::array<int, 3>;

// Used to map atan2 and acos onto 0..1 texture coordinates.
constexpr float kPi = 3.14159265358979f;

// The unit icosahedron: twelve corners on three golden rectangles.
void icosahedron(std::vector<Vector3>* points, std::vector<Triangle>* triangles) {
    // g is the golden ratio. Every corner is normalised onto the unit sphere before use.
    const float g = (1.0f + std::sqrt(5.0f)) / 2.0f;
    const Vector3 corners[12] = {{-1, g, 0},  {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g},  {0, 1, g},
                                 {0, -1, -g}, {0, 1, -g}, {g, 0, -1},  {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
    for (const Vector3& c : corners) points->push_back(math::normalize(c));
    *triangles = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                  {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                  {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
}

// Splits every triangle into four; shared edges share their new midpoint.
void subdivide(std::vector<Vector3>* points, std::vector<Triangle>* triangles) {
    // Keyed by the sorted index pair, so the two triangles on an edge find the same midpoint. The
    // map lives for one pass only.
    std::map<std::pair<int, int>, int> midpoints;
    auto midpoint = [&](int a, int b) {
        auto key = std::minmax(a, b);
        auto found = midpoints.find(key);
        if (found != midpoints.end()) return found->second;
        // The midpoint is normalised back onto the unit sphere, which is what keeps the shape
        // round as passes add up.
        points->push_back(math::normalize(((*points)[a] + (*points)[b]) * 0.5f));
        int index = static_cast<int>(points->size()) - 1;
        midpoints.emplace(key, index);
        return index;
    };
    std::vector<Triangle> split;
    for (const Triangle& t : *triangles) {
        int ab = midpoint(t[0], t[1]), bc = midpoint(t[1], t[2]), ca = midpoint(t[2], t[0]);
        // Four children: one at each parent corner and one in the middle. addTriangle fixes their
        // winding later.
        split.insert(split.end(), {{t[0], ab, ca}, {t[1], bc, ab}, {t[2], ca, bc}, {ab, bc, ca}});
    }
    *triangles = std::move(split);
}

Vector2 longitudeLatitude(const Vector3& p) {
    // atan2 lies in -pi..pi, so u covers 0..1 once round.
    float u = 0.5f + std::atan2(p.z, p.x) / (2.0f * kPi);
    // The clamp keeps acos defined when rounding puts y just past ±1. y = 1 gives v = 0 at the
    // top.
    float v = std::acos(std::clamp(p.y, -1.0f, 1.0f)) / kPi;
    return {u, v};
}

// The texture coordinates of a triangle's corners, unwrapped so that none spans the seam: corners on
// the far side of u = 0 move by one turn, and a corner on a pole takes the others' mean longitude.
std::array<Vector2, 3> unwrapped(const std::array<Vector3, 3>& corners) {
    std::array<Vector2, 3> uv;
    for (int i = 0; i < 3; ++i) uv[i] = longitudeLatitude(corners[i]);
    std::array<bool, 3> pole;
    for (int i = 0; i < 3; ++i) pole[i] = std::fabs(corners[i].y) > 0.9999f;
    float low = 2.0f, high = -1.0f;
    for (int i = 0; i < 3; ++i)
        if (!pole[i]) low = std::min(low, uv[i].x), high = std::max(high, uv[i].x);
    // If the corners' longitudes spread over more than half a turn, the triangle crosses the seam.
    // For u values 0.95, 0.02 and 0.98, the 0.02 becomes 1.02.
    if (high - low > 0.5f)
        for (int i = 0; i < 3; ++i)
            if (!pole[i] && uv[i].x < 0.5f) uv[i].x += 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (!pole[i]) continue;
        float sum = 0.0f;
        int count = 0;
        for (int j = 0; j < 3; ++j)
            if (!pole[j]) sum += uv[j].x, ++count;
        // A pole corner takes the other corners' mean u, so each triangle at the pole gets its own
        // u there. The 0.5 fallback applies only when no corner is off the pole.
        uv[i].x = count ? sum / count : 0.5f;
    }
    return uv;
}

}  // namespace

void buildIcosphere(MeshBuilder& out, const SphereShape& sphere) {
    std::vector<Vector3> points;
    std::vector<Triangle> triangles;
    icosahedron(&points, &triangles);
    // Zero subdivisions leave the 20 icosahedron faces. Each pass multiplies the count by four,
    // and addVertex throws once vertices pass the 16-bit limit.
    for (int i = 0; i < sphere.subdivisions; ++i) subdivide(&points, &triangles);

    // Smooth shading shares a vertex between triangles whenever position and texture coordinate agree.
    std::map<std::pair<int, float>, uint16_t> shared;
    for (const Triangle& t : triangles) {
        const std::array<Vector3, 3> corners = {points[t[0]], points[t[1]], points[t[2]]};
        const std::array<Vector2, 3> uv = unwrapped(corners);
        const Vector3 centre = (corners[0] + corners[1] + corners[2]) * (1.0f / 3.0f);
        const Vector3 faceNormal = math::normalize(frontDirection(corners[0], corners[1], corners[2]));
        // The computed face normal may point inward, depending on winding. Comparing it with the
        // centre, which points outward on an origin-centred sphere, flips it if needed.
        const Vector3 outward = math::dot(faceNormal, centre) < 0.0f ? faceNormal * -1.0f : faceNormal;
        std::array<uint16_t, 3> index;
        for (int i = 0; i < 3; ++i) {
            const MeshVertex vertex{corners[i] * sphere.radius,
                                    sphere.shading == SphereShading::Smooth ? corners[i] : outward, uv[i]};
            if (sphere.shading == SphereShading::Faceted) {
                index[i] = out.addVertex(vertex);
                continue;
            }
            // The key is (point, u): a seam point used with u and u + 1, or a pole used with
            // different means, becomes separate vertices. Exact float equality works because one
            // point's u comes from the same computation each time.
            auto key = std::make_pair(t[i], uv[i].x);
            auto found = shared.find(key);
            index[i] = found != shared.end() ? found->second : shared[key] = out.addVertex(vertex);
        }
        // The centre is the outward direction addTriangle uses to pick the winding.
        out.addTriangle(index[0], index[1], index[2], centre);
    }
}

}  // namespace meshgen
