// Clip space on GL: y = +1 is row 0 (the top), depth runs 0..1, matrices are row-vector.
#include "tests/device/GlFixture.h"

namespace platform::device {
namespace {

using GlClipSpaceTest = GlFixture;

const float Red[4] = {1, 0, 0, 1};
const float Green[4] = {0, 1, 0, 1};

TEST_F(GlClipSpaceTest, UpperHalfOfClipSpaceIsTheTopRowsOfTheReadBack) {
    device->clear(ClearTarget, 0xFF000000, 1.0f, 0);
    device->setRenderState(RenderStateCullMode, CullNone);
    drawColored(quad(-1, 0, 1, 1), QuadIndices, Red);
    EXPECT_EQ(pixel(10, 2), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(10, Height - 3), (Rgba{0, 0, 0, 255}));
}

TEST_F(GlClipSpaceTest, DepthRunsFromZeroToOne) {
    Ref<Surface> depth = makeDepthSurface();
    device->setDepthStencilSurface(depth.get());
    device->clear(ClearTarget | ClearZBuffer, 0xFF000000, 1.0f, 0);
    device->setRenderState(RenderStateZEnable, 1);
    device->setRenderState(RenderStateZFunc, CompareLess);
    // z below 0 lies in front of the near plane and is clipped; on a -1..1 range it would show.
    drawColored(quad(-1, -1, 0, 1, -0.25f), QuadIndices, Red);
    EXPECT_EQ(pixel(8, 32), (Rgba{0, 0, 0, 255}));
    // Near (0.2) wins over far (0.8) whatever the order.
    drawColored(quad(0, -1, 1, 1, 0.2f), QuadIndices, Red);
    drawColored(quad(0, -1, 1, 1, 0.8f), QuadIndices, Green);
    EXPECT_EQ(pixel(48, 32), (Rgba{255, 0, 0, 255}));
    // Just inside the far plane still draws.
    drawColored(quad(-1, -1, 0, 1, 0.999f), QuadIndices, Green);
    EXPECT_EQ(pixel(8, 32), (Rgba{0, 255, 0, 255}));
}

TEST_F(GlClipSpaceTest, RowMajorMatrixTransformsRowVectors) {
    Ref<Program> program = makeProgram("matrix", R"(#version 450
layout(location = 0) in vec3 position;
uniform mat4 matWorld;
void main() { gl_Position = matWorld * vec4(position, 1.0); }
)",
                                       R"(#version 450
out vec4 fragment;
void main() { fragment = vec4(1.0, 1.0, 1.0, 1.0); }
)");
    // Translation by (+0.5, -0.5) sits in the fourth row in the row-vector convention.
    const float translate[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, -0.5f, 0, 1};
    device->clear(ClearTarget, 0xFF000000, 1.0f, 0);
    device->setProgram(program.get());
    ASSERT_EQ(device->setProgramMatrix(program.get(), "matWorld", translate), ResultOk);
    ASSERT_EQ(drawGeometry(quad(-0.25f, -0.25f, 0.25f, 0.25f), QuadIndices), ResultOk);
    // The centre moves to clip (0.5, -0.5): pixel (48, 48), right and below the middle.
    EXPECT_EQ(pixel(48, 48), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(pixel(32, 32), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(pixel(16, 48), (Rgba{0, 0, 0, 255}));
}

}  // namespace
}  // namespace platform::device
