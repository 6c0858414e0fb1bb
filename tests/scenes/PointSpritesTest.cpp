// Point-sprite particles on the recording device: what init asks of the device, the index pattern and quad
// template, the straight copy of each particle into its quad, the one draw call, and the failures.
#include "scenes/PointSprites.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/resources/ResourceFixture.h"

namespace {

using ::testing::ElementsAreArray;
using Entries = std::vector<std::string>;
using platform::device::RecordingDevice;

// A quad vertex as the effect reads it: position, corner (first texture coordinate), attribute (normal).
struct Vertex {
    float position[3], corner[2], attribute[3];
};
static_assert(sizeof(Vertex) == 32, "32-byte vertices");

class PointSpritesTest : public ResourceFixture {
  protected:
    ~PointSpritesTest() override { sprites.release(); }

    std::vector<uint16_t> indices() const {
        const auto& bytes = RecordingDevice::bufferBytes(sprites.indexBuffer);
        std::vector<uint16_t> out(bytes.size() / 2);
        std::memcpy(out.data(), bytes.data(), bytes.size());
        return out;
    }
    Vertex vertex(size_t i) const {
        Vertex v;
        std::memcpy(&v, RecordingDevice::bufferBytes(sprites.vertexBuffer).data() + 32 * i, 32);
        return v;
    }

    scenes::PointSprites sprites;
};

// 4000 particles: 128 bytes of quad each (512,000) in a dynamic, write-only buffer of the default pool;
// six 16-bit indices each (48,000) in a write-only managed buffer, written once with lock flags 0; the
// vertex buffer filled once with a discarding lock.
TEST_F(PointSpritesTest, InitMakesBuffersAndDeclarationThenWritesIndicesAndFills) {
    sprites.init(4000);
    EXPECT_THAT(log().entries(),
                ElementsAreArray(
                    {"createVertexBuffer 512000 520 34 0 -> vertexBuffer1",
                     "createVertexDeclaration {0 0 2 0 0 0} {0 12 1 0 5 0} {0 20 2 0 3 0} -> declaration1",
                     "createIndexBuffer 48000 8 101 1 -> indexBuffer1", "lock indexBuffer1 0 0 0",
                     "unlock indexBuffer1", "lock vertexBuffer1 0 0 8192", "unlock vertexBuffer1"}));
    EXPECT_TRUE(notices.notices.empty());
    EXPECT_EQ(sprites.count(), 4000u);
    ASSERT_EQ(sprites.particles.size(), 4000u);
    for (const scenes::Particle& p : sprites.particles) ASSERT_EQ(p.position, math::Vector3(0, 0, 0));

    // Triangles (2, 0, 1) and (3, 2, 1) of each quad.
    const std::vector<uint16_t> all = indices();
    ASSERT_EQ(all.size(), 24000u);
    EXPECT_THAT(std::vector<uint16_t>(all.begin(), all.begin() + 12),
                ElementsAreArray({2, 0, 1, 3, 2, 1, 6, 4, 5, 7, 6, 5}));
    EXPECT_THAT(std::vector<uint16_t>(all.end() - 6, all.end()),
                ElementsAreArray({15998, 15996, 15997, 15999, 15998, 15997}));
}

TEST_F(PointSpritesTest, QuadTemplateHasFourCornersAtTheParticle) {
    sprites.init(1);
    EXPECT_EQ(RecordingDevice::bufferBytes(sprites.vertexBuffer).size(), 128u);
    const float corners[4][2] = {{0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {-0.5f, -0.5f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Vertex v = vertex(i);
        EXPECT_EQ(v.corner[0], corners[i][0]);
        EXPECT_EQ(v.corner[1], corners[i][1]);
        for (float p : v.position) EXPECT_EQ(p, 0.0f);
    }
    EXPECT_THAT(indices(), ElementsAreArray({2, 0, 1, 3, 2, 1}));
}

// Particle i's quad is bytes 128 i to 128 i + 127: writing particle 5 changes only those at the next fill.
TEST_F(PointSpritesTest, FillCopiesEachParticleIntoItsOwnQuad) {
    sprites.init(8);
    const std::vector<uint8_t> before = RecordingDevice::bufferBytes(sprites.vertexBuffer);
    sprites.particles[5] = {{1, 2, 3}, {4, 5, 6}};
    log().clear();
    sprites.fill();
    EXPECT_THAT(log().entries(), ElementsAreArray({"lock vertexBuffer1 0 0 8192", "unlock vertexBuffer1"}));
    const std::vector<uint8_t>& after = RecordingDevice::bufferBytes(sprites.vertexBuffer);
    for (size_t b = 0; b < after.size(); ++b)
        if (b < 640 || b >= 768) {
            ASSERT_EQ(after[b], before[b]) << b;
        }
    const float corners[4][2] = {{0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {-0.5f, -0.5f}};
    for (int i = 0; i < 4; ++i) {
        const Vertex v = vertex(20 + i);
        EXPECT_THAT(v.position, ElementsAreArray({1.0f, 2.0f, 3.0f}));
        EXPECT_THAT(v.corner, ElementsAreArray(corners[i]));
        EXPECT_THAT(v.attribute, ElementsAreArray({4.0f, 5.0f, 6.0f}));
    }
}

// One draw of every quad, after the fill, even with every particle at the origin.
TEST_F(PointSpritesTest, DrawIsOneIndexedCallForAllParticles) {
    sprites.init(4000);
    log().clear();
    sprites.draw();
    EXPECT_THAT(log().entries(),
                ElementsAreArray({"lock vertexBuffer1 0 0 8192", "unlock vertexBuffer1",
                                  "setStreamSource 0 vertexBuffer1 0 32", "setVertexDeclaration declaration1",
                                  "setIndices indexBuffer1", "drawIndexedPrimitive 4 0 0 16000 0 8000"}));
    EXPECT_EQ(device().drawCount(), 1u);
}

// Each failed creation, and a failed lock of the index buffer, is shown and leaves what was made before
// it, no particles and a count of 0; fill and draw then do nothing.
TEST_F(PointSpritesTest, FailedCreationLeavesNoParticles) {
    struct Case {
        const char* call;
        platform::device::Result result;
        const char* notice;
        bool vertexBuffer, declaration;
    };
    const Case cases[] = {
        {"createVertexBuffer", platform::device::ResultOutOfVideoMemory,
         "PointSprites Init|CreateVertexBuffer", false, false},
        {"createVertexDeclaration", platform::device::ResultInvalidCall,
         "VertexDecl|InvalidCall With PointSprites Init", true, false},
        {"createIndexBuffer", platform::device::ResultOutOfMemory,
         "CreateIndexBuffer|OutOfMemory With PointSprites Init", true, true},
        {"lock", platform::device::ResultInvalidCall, "Lock IndexBuffer|InvalidCall With PointSprites Init",
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        notices.notices.clear();
        log().failCall(c.call, 1, c.result);
        sprites.init(4000);
        EXPECT_THAT(shown(), ElementsAreArray({c.notice}));
        EXPECT_EQ(sprites.count(), 0u);
        EXPECT_TRUE(sprites.particles.empty());
        EXPECT_EQ(sprites.vertexBuffer != nullptr, c.vertexBuffer);
        EXPECT_EQ(sprites.declaration != nullptr, c.declaration);
        EXPECT_EQ(sprites.indexBuffer, nullptr);
        log().clear();
        sprites.fill();
        sprites.draw();
        EXPECT_THAT(log().entries(), ElementsAreArray(Entries{}));
        sprites.release();
    }
    EXPECT_EQ(device().liveObjects(), 0u);
}

// 16,384 particles use every 16-bit index; one more would wrap onto other particles' vertices, so it is
// refused like a failed vertex buffer.
TEST_F(PointSpritesTest, CountsAboveSixteenThousandThreeHundredEightyFourAreRefused) {
    sprites.init(16384);
    ASSERT_EQ(sprites.count(), 16384u);
    const std::vector<uint16_t> all = indices();
    EXPECT_EQ(all.back(), 65533u);
    EXPECT_EQ(*std::max_element(all.begin(), all.end()), 65535u);
    EXPECT_TRUE(notices.notices.empty());

    log().clear();
    sprites.init(16385);
    EXPECT_THAT(shown(), ElementsAreArray({"PointSprites Init|CreateVertexBuffer"}));
    EXPECT_EQ(sprites.count(), 0u);
    EXPECT_EQ(sprites.vertexBuffer, nullptr);
    EXPECT_TRUE(log().entriesOf("createVertexBuffer").empty());
}

}  // namespace
