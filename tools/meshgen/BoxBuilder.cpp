// The box builder.
#include "tools/meshgen/BoxBuilder.h"

namespace meshgen {
namespace {

using math::Vector3;

// Component-wise product; it turns a unit axis direction into a half extent along that axis.
Vector3 scaled(const Vector3& a, const Vector3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

}  // namespace

void buildBox(MeshBuilder& out, const BoxShape& box) {
    struct Face {
        Vector3 normal, up;
    };
    // The top and bottom faces take +z and -z as up. right = normal x up then gives +x on both,
    // which keeps their textures upright as seen from outside.
    const Face faces[] = {{{0, 0, -1}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 1, 0}},
                          {{1, 0, 0}, {0, 1, 0}},  {{0, 1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, -1}}};
    for (const Face& face : faces) {
        // Seen from outside a left-handed viewer's right is normal x up.
        const Vector3 right = math::cross(face.normal, face.up);
        const Vector3 middle = box.center + scaled(face.normal, box.halfExtent);
        const Vector3 r = scaled(right, box.halfExtent), u = scaled(face.up, box.halfExtent);
        const struct {
            float across, along, s, t;
        } corners[] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {1, -1, 1, 1}, {-1, -1, 0, 1}};
        uint16_t first = 0;
        for (int i = 0; i < 4; ++i) {
            const auto& c = corners[i];
            uint16_t index = out.addVertex({middle + r * c.across + u * c.along, face.normal, {c.s, c.t}});
            // addVertex returns consecutive indices, so the face's other three corners are first +
            // 1 to first + 3.
            if (i == 0) first = index;
        }
        // addTriangle reorders b and c if needed, so each triangle faces along face.normal
        // whatever winding the corners give.
        out.addTriangle(first, uint16_t(first + 1), uint16_t(first + 2), face.normal);
        out.addTriangle(first, uint16_t(first + 2), uint16_t(first + 3), face.normal);
    }
}

}  // namespace meshgen
