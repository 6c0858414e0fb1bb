// The sky: a deep dish, part of a sphere around its lowest point, seen from inside.
#pragma once

#include "tools/meshgen/MeshBuilder.h"

namespace meshgen {

// The sphere has its centre at (0, radius, 0), so the dish's lowest point is the origin and it opens
// towards +y. The sky draws it flipped upside down and lifted, which turns it into a dome overhead.
struct DishShape {
    float radius = 1.0f;
    float openingAngle = 2.5f;  // from the lowest point to the rim, seen from the centre, in radians
    int rings = 1;              // rings of quads from the lowest point to the rim
    int segments = 3;           // quads round each ring
};

// Normals point inwards (at the centre), where the viewer is; the front faces face the same way.
// Texture coordinates map the image's inscribed circle onto the dish: its middle at the lowest point,
// its edge along the rim, the distance from the middle growing evenly with the angle.
void buildSkyDish(MeshBuilder& out, const DishShape& dish);

}  // namespace meshgen
