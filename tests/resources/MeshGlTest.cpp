// A mesh file drawn through the effect manager on the OpenGL device: the file's vertex layout reaches the
// effect's inputs, the key tracks place it, and updateAndDraw uploads what the scenes change.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "gfx/DeviceGlobals.h"
#include "platform/device/gl/GlAdapter.h"
#include "platform/notice/Notice.h"
#include "resources/EffectManager.h"
#include "resources/Mesh.h"
#include "resources/MeshFile.h"

namespace {

using namespace platform::device;
using namespace resources;

constexpr uint32_t kSize = 64;

// Red from the normal's x, green and blue from the texture coordinate.
const char* kLayoutEffect = R"(float4x4 matWorldViewProjection;
vertex {
    out vec2 uv;
    out float nx;
    void vs() { gl_Position = matWorldViewProjection * inPosition; uv = inTexCoord0.xy; nx = inNormal.x; }
}
fragment {
    in vec2 uv;
    in float nx;
    void ps() { outColor = vec4(nx, uv, 1.0); }
}
technique T { pass 0 { vertex = vs; fragment = ps; } }
)";

// A quad over the left half of the screen, clockwise on screen, with normal (1, 0, 0) and texture (0, 0)
// at its top left; one key that moves it by `shift` along x.
MeshData leftHalf(float shift) {
    MeshData mesh;
    mesh.vertexCount = 4;
    mesh.stride = 32;
    mesh.formatMask = 0x0007;
    mesh.indices = {0, 1, 2, 0, 2, 3};
    const MeshVertex vertices[4] = {{{-1, 1, 0.5f}, {1, 0, 0}, {0, 0}},
                                    {{0, 1, 0.5f}, {1, 0, 0}, {1, 0}},
                                    {{0, -1, 0.5f}, {1, 0, 0}, {1, 1}},
                                    {{-1, -1, 0.5f}, {1, 0, 0}, {0, 1}}};
    mesh.vertices.resize(sizeof vertices);
    std::memcpy(mesh.vertices.data(), vertices, sizeof vertices);
    mesh.positionKeys.keys = {{shift, 0, 0}};
    mesh.rotationKeys.keys = {{0, 0, 0, 1}};
    mesh.scaleKeys.keys = {{1, 1, 1}};
    return mesh;
}

class MeshGlTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_EQ(createGlAdapter({}, adapter.put(), &error), ResultOk) << error;
        PresentParameters params;
        params.backBufferWidth = kSize;
        params.backBufferHeight = kSize;
        params.backBufferFormat = FormatX8R8G8B8;
        params.windowed = true;
        ASSERT_EQ(adapter->createDevice(DeviceTypeHal, CreateHardwareVertexProcessing, params, device.put()),
                  ResultOk);
        gfx::device = device.get();
        dir = std::filesystem::temp_directory_path() / ("show_mesh_gl_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        effects.release();
        gfx::device = nullptr;
        std::filesystem::remove_all(dir);
    }

    // Draws the mesh once with its own world matrix, on a black back buffer.
    void drawFrame(Mesh& mesh, bool update) {
        device->clear(ClearTarget, 0xFF000000, 1.0f, 0);
        effects.select("layout");
        const math::Matrix world = mesh.transformAt(0.0f);
        effects.current()->setMatrix("matWorldViewProjection", world.data());
        effects.beginPass(0);
        update ? mesh.updateAndDraw() : mesh.draw();
        effects.endPass();
        EXPECT_TRUE(notices.notices.empty());
    }

    std::array<int, 3> pixel(uint32_t x, uint32_t y) {
        Pixels pixels;
        EXPECT_EQ(device->readPixels(nullptr, &pixels), ResultOk);
        const uint8_t* p = &pixels.rgba[(y * pixels.width + x) * 4];
        return {p[0], p[1], p[2]};
    }

    std::string file(const std::string& name) const { return (dir / name).string(); }

    Ref<Adapter> adapter;
    Ref<Device> device;
    EffectManager effects;
    std::filesystem::path dir;
    platform::ScopedNoticeRecorder notices;
};

void expectNear(const std::array<int, 3>& actual, const std::array<int, 3>& expected,
                int line = __builtin_LINE()) {
    SCOPED_TRACE(line);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(actual[c], expected[c], 6) << "channel " << c;
}

TEST_F(MeshGlTest, FileLayoutReachesTheEffectAndKeysPlaceTheMesh) {
    { std::ofstream(file("layout.fx")) << kLayoutEffect; }
    const std::string effectPath = file("layout.fx");
    const char* list[] = {effectPath.c_str(), "layout", nullptr};
    effects.loadList(list);
    ASSERT_EQ(effects.size(), 1u);
    ASSERT_TRUE(writeMeshFile(leftHalf(0.0f), file("left.mesh")));
    ASSERT_TRUE(writeMeshFile(leftHalf(1.0f), file("right.mesh")));

    Mesh left, right;
    left.load(file("left.mesh").c_str());
    right.load(file("right.mesh").c_str());
    ASSERT_TRUE(notices.notices.empty()) << notices.notices[0].caption << ": " << notices.notices[0].text;

    drawFrame(left, false);
    expectNear(pixel(16, 32), {255, 131, 131});  // the middle of the quad
    expectNear(pixel(1, 1), {255, 8, 8});        // near its top-left corner
    expectNear(pixel(48, 32), {0, 0, 0});        // the right half stays clear

    drawFrame(right, false);  // the position key moves it by half the screen
    expectNear(pixel(16, 32), {0, 0, 0});
    expectNear(pixel(48, 32), {255, 131, 131});

    for (MeshVertex& v : right.workingVertices) v.normal.x = 0.0f;
    drawFrame(right, true);
    expectNear(pixel(48, 32), {0, 131, 131});
}

}  // namespace
