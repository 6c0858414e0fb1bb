// Culling on GL: the engine's meshes wind front faces clockwise on screen; cull mode Ccw hides the others.
#include <cmath>

#include "tests/device/GlFixture.h"

namespace platform::device {
namespace {

using GlCullTest = GlFixture;

const float White[4] = {1, 1, 1, 1};

TEST_F(GlCullTest, CullModesAgainstScreenWinding) {
    // One triangle clockwise on screen (left, top, right) and the same one counter-clockwise.
    const std::vector<TestVertex> triangle = {
        {-0.8f, -0.8f, 0.5f, 0, 0}, {0, 0.8f, 0.5f, 0, 0}, {0.8f, -0.8f, 0.5f, 0, 0}};
    const std::vector<uint16_t> clockwise = {0, 1, 2};
    const std::vector<uint16_t> counterClockwise = {0, 2, 1};
    struct Case {
        CullMode mode;
        bool clockwiseShows, counterClockwiseShows;
    };
    for (Case c : {Case{CullNone, true, true}, Case{CullCw, false, true}, Case{CullCcw, true, false}}) {
        device->setRenderState(RenderStateCullMode, c.mode);
        for (bool isClockwise : {true, false}) {
            device->clear(ClearTarget, 0xFF000000, 1.0f, 0);
            drawColored(triangle, isClockwise ? clockwise : counterClockwise, White);
            bool shows = pixel(32, 40)[0] == 255;
            EXPECT_EQ(shows, isClockwise ? c.clockwiseShows : c.counterClockwiseShows)
                << "cull mode " << c.mode << (isClockwise ? ", clockwise" : ", counter-clockwise");
        }
    }
}

// A unit cube seen from outside through a left-handed camera, each face wound clockwise seen from outside.
// With cull mode Ccw and no depth test only the faces towards the camera may be drawn.
TEST_F(GlCullTest, BoxSeenFromOutsideShowsOnlyItsNearFace) {
    Ref<Program> program = makeProgram("box", R"(#version 450
layout(location = 0) in vec3 position;
layout(location = 2) in vec2 texcoord;
uniform mat4 matWorldViewProjection;
out vec2 uv;
void main() {
    uv = texcoord;
    gl_Position = matWorldViewProjection * vec4(position, 1.0);
}
)",
                                       R"(#version 450
in vec2 uv;
out vec4 fragment;
void main() { fragment = vec4(uv.x, uv.y, 0.0, 1.0); }
)");
    // Each face carries its colour in the texture coordinate: near face (z = -1) red, far face green.
    struct Face {
        float corners[4][3];  // clockwise seen from outside
        float u, v;
    };
    const Face faces[] = {
        {{{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}, 1, 0},  // near, faces -z
        {{{1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}}, 0, 1},      // far, faces +z
        {{{-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}}, 0, 1},  // left
        {{{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}, 0, 1},      // right
        {{{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}, 0, 1},      // top
        {{{-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}}, 0, 1},  // bottom
    };
    std::vector<TestVertex> vertices;
    std::vector<uint16_t> indices;
    // The near face goes first, so any face drawn wrongly would paint over it.
    for (const Face& face : faces) {
        uint16_t base = uint16_t(vertices.size());
        for (const auto& c : face.corners) vertices.push_back({c[0], c[1], c[2], face.u, face.v});
        for (uint16_t i : {0, 1, 2, 0, 2, 3}) indices.push_back(uint16_t(base + i));
    }
    // View: eye at (0, 0, -5) looking along +z; projection: left-handed, 60 degrees, near 1, far 100.
    float yScale = 1.0f / std::tan(0.5236f), zf = 100, zn = 1;
    const float matrix[16] = {yScale,
                              0,
                              0,
                              0,
                              0,
                              yScale,
                              0,
                              0,
                              0,
                              0,
                              zf / (zf - zn),
                              1,
                              0,
                              0,
                              5 * zf / (zf - zn) - zn * zf / (zf - zn),
                              5};
    device->clear(ClearTarget, 0xFF000000, 1.0f, 0);
    device->setRenderState(RenderStateCullMode, CullCcw);
    device->setProgram(program.get());
    device->setProgramMatrix(program.get(), "matWorldViewProjection", matrix);
    ASSERT_EQ(drawGeometry(vertices, indices), ResultOk);
    EXPECT_EQ(pixel(32, 32), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(2, 2), (Rgba{0, 0, 0, 255}));
}

}  // namespace
}  // namespace platform::device
