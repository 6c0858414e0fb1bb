// A headless GL device for pixel tests, with small helpers to draw coloured and textured quads.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/device/Adapter.h"
#include "platform/device/gl/GlAdapter.h"
#include "platform/device/gl/GlDevice.h"

namespace platform::device {

// Position (x, y, z) and texture coordinate (u, v); the layout of every test vertex.
struct TestVertex {
    float x, y, z, u, v;
};

using Rgba = std::array<int, 4>;

class GlFixture : public ::testing::Test {
  protected:
    static constexpr uint32_t Width = 64;
    static constexpr uint32_t Height = 64;

    void SetUp() override;
    void TearDown() override;

    // Draws with a program that writes one colour.
    void drawColored(const std::vector<TestVertex>& vertices, const std::vector<uint16_t>& indices,
                     const float color[4]);
    // Draws with a program that samples unit 0 at the vertex texture coordinates.
    void drawTextured(const std::vector<TestVertex>& vertices, const std::vector<uint16_t>& indices);
    // A quad covering NDC x0..x1, y0..y1 at depth z, texture (0, 0) at its top left.
    static std::vector<TestVertex> quad(float x0, float y0, float x1, float y1, float z = 0.5f);
    static const std::vector<uint16_t> QuadIndices;  // two clockwise-on-screen triangles

    // Uploads vertices and indices and draws them with the program bound.
    Result drawGeometry(const std::vector<TestVertex>& vertices, const std::vector<uint16_t>& indices);
    Ref<Program> makeProgram(const std::string& name, const std::string& vertex, const std::string& fragment);
    // The tests' GLSL 4.50 as the device takes it: on ES builds, as the effect compiler writes it for ES (the
    // ES header, and the vertex stage's main followed by the clip-space move).
    static std::string forDevice(const std::string& glsl, bool vertex);
    Ref<Surface> makeDepthSurface(uint32_t width = Width, uint32_t height = Height);

    // Reads a surface (null = back buffer) and gives one pixel, or the whole picture.
    Rgba pixel(uint32_t x, uint32_t y, Surface* surface = nullptr);
    Pixels picture(Surface* surface = nullptr);

    Ref<Adapter> adapter;
    Ref<Device> device;
    gl::GlDevice* glDevice = nullptr;
    Ref<Program> colorProgram;
    Ref<Program> textureProgram;
    Ref<VertexDeclaration> declaration;
};

// The vertex stage shared by the tests: position straight through, texture coordinate to the fragment.
extern const char* const PassThroughVertexGlsl;

}  // namespace platform::device
