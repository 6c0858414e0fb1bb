// The mesh views: sizes and cameras taken from the scenes, so that a wrong size shows here.
#include "tools/assetsheet/MeshViews.h"

#include <cmath>

namespace assetsheet {
namespace {

// Returns m after math::scaling fills it with the same factor on every axis.
math::Matrix uniform(float scale) {
    math::Matrix m;
    return math::scaling(m, scale, scale, scale);
}

// A rotation by yaw, pitch and roll with a uniform scale, centred on the origin.
math::Matrix tumbling(float yaw, float pitch, float roll, float scale) {
    math::Matrix m;
    return math::composeTransformUniform(m, 0, 0, 0, yaw, pitch, roll, scale);
}

}  // namespace

// Builds the views in sheet order; only the last one uses `base2`. `pi` is the float used for the
// 60-degree fields of view.
std::vector<MeshView> meshViews(const math::Matrix& base2) {
    const float pi = 3.14159265f;
    const float white[4] = {1, 1, 1, 1}, green[4] = {0.2f, 1.0f, 0.3f, 1};
    math::Matrix sky;
    // One world matrix serves both sky views, so they differ only in camera.
    math::composeTransform(sky, 0, 1200, 0, 0, 0, 0, 20, -20, 20);
    // Copies four floats from `color` into the placement's fixed array, so `color` must point to
    // at least four floats.
    auto placed = [](const char* mesh, const char* texture, const float* color, const math::Matrix& world) {
        return MeshPlacement{mesh, texture, {color[0], color[1], color[2], color[3]}, world};
    };

    std::vector<MeshView> views;
    // The two trailing false values are cullBackFaces and lit: back faces are drawn and the
    // lightmap shows unshaded.
    views.push_back({"sky",
                     "from inside, looking up, as placed",
                     {placed("sky", "lightmap", white, sky)},
                     {0, 40, -120},
                     {0, 1200, 700},
                     {0, 1, 0},
                     1.7f,
                     false,
                     false});
    views.push_back({"sky",
                     "the whole dome from far away",
                     {placed("sky", "lightmap", white, sky)},
                     {0, -2600, -6500},
                     {0, 300, 0},
                     {0, 1, 0},
                     0.75f,
                     false,
                     false});
    // Views that stop after the fov keep the defaults: back-face culling on, lit by the normals.
    views.push_back({"googly",
                     "x6.3 from 200, as the scene",
                     {placed("googly", nullptr, white, uniform(6.3f))},
                     {0, 0, 200},
                     {0, 0, 0},
                     {0, 1, 0},
                     1.3659099f});
    views.push_back({"fucksphere",
                     "x1 from 80, as the scene",
                     {placed("fucksphere", nullptr, green, tumbling(0.2f, 1.1f, 1.5f, 1.0f))},
                     {0, 0, 80},
                     {0, 0, 0},
                     {0, 1, 0},
                     pi / 3});
    // Each box view uses the texture registered under the box's own name.
    for (const char* box : {"base1", "base2", "base3", "base4"}) {
        views.push_back({box,
                         "with its texture, close up",
                         {placed(box, box, white, uniform(1.0f))},
                         {2.3f, 1.9f, -3.2f},
                         {0, 0, 0},
                         {0, 1, 0},
                         0.8f});
    }
    // Two placements in one view, both scaled by 10, so their overlap shows.
    views.push_back(
        {"base3 + base4",
         "x10, as the carve overlaps them",
         {placed("base3", "base3", white, uniform(10)), placed("base4", "base4", white, uniform(10))},
         {-35, 30, -55},
         {0, 0, 0},
         {0, 1, 0},
         0.7f});
    // The caller's base2 matrix is combined with a tumble at scale 40.
    views.push_back({"base4 x40",
                     "base2 keys, terrain camera",
                     {placed("base4", "base4", white, base2 * tumbling(0.6f, 1.2f, 0.9f, 40))},
                     {0, 0, -80},
                     {0, 0, 0},
                     {0, 1, 0},
                     pi / 3});
    return views;
}

}  // namespace assetsheet
