// The sky dish builder.
#include "tools/meshgen/SkyDish.h"

#include <cmath>

namespace meshgen {

void buildSkyDish(MeshBuilder& out, const DishShape& dish) {
    using math::Vector3;
    const float twoPi = 6.28318530718f;
    const Vector3 centre{0.0f, dish.radius, 0.0f};
    auto vertexAt = [&](float angle, float around) {
        // The direction from the centre; angle 0 points straight down at the lowest point.
        const Vector3 direction{std::sin(angle) * std::cos(around), -std::cos(angle),
                                std::sin(angle) * std::sin(around)};
        const float r = 0.5f * angle / dish.openingAngle;
        return out.addVertex({centre + direction * dish.radius,
                              direction * -1.0f,
                              {0.5f + r * std::cos(around), 0.5f + r * std::sin(around)}});
    };

    const uint16_t lowest = vertexAt(0.0f, 0.0f);
    // Each ring repeats its first vertex at the end, so the seam needs no special case.
    auto ringStart = [&](int ring) { return uint16_t(lowest + 1 + (ring - 1) * (dish.segments + 1)); };
    for (int ring = 1; ring <= dish.rings; ++ring) {
        const float angle = dish.openingAngle * ring / dish.rings;
        for (int s = 0; s <= dish.segments; ++s) vertexAt(angle, twoPi * s / dish.segments);
    }
    auto inward = [&](uint16_t a) { return centre - out.vertices()[a].position; };
    for (int s = 0; s < dish.segments; ++s) {
        const uint16_t a = uint16_t(ringStart(1) + s);
        out.addTriangle(lowest, a, uint16_t(a + 1), inward(lowest));
    }
    for (int ring = 1; ring < dish.rings; ++ring) {
        for (int s = 0; s < dish.segments; ++s) {
            const uint16_t a = uint16_t(ringStart(ring) + s), b = uint16_t(ringStart(ring + 1) + s);
            out.addTriangle(a, b, uint16_t(b + 1), inward(a));
            out.addTriangle(a, uint16_t(b + 1), uint16_t(a + 1), inward(a));
        }
    }
}

}  // namespace meshgen
