// Meshes on the recording device: what loading and drawing ask of the device, the failure messages, and
// files that must never reach the device.
#include "resources/Mesh.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/device/recording/RecordingDevice.h"
#include "tests/resources/MeshFixtures.h"
#include "tests/resources/ResourceFixture.h"

namespace {

using namespace platform::device;
using namespace resources;
using namespace fixtures;

using Entries = std::vector<std::string>;

// Adds mesh helpers to ResourceFixture, whose recording device logs every call a mesh makes and
// keeps the bytes written into each buffer.
class MeshTest : public ResourceFixture {
  protected:
    // Every mesh goes to the same name, so each write replaces the previous file; the loop over
    // bad files relies on this to try each byte string in turn.
    std::string writeMesh(const Bytes& bytes) { return write("m.mesh", bytes); }

    // The entries logged by one draw of the mesh.
    Entries drawEntries(Mesh& mesh, bool update = false) {
        // Clearing first drops the calls made by the load, so the result holds only what this one
        // draw asked of the device.
        log().clear();
        // With update set, updateAndDraw runs instead, which may upload the working vertices
        // before drawing.
        update ? mesh.updateAndDraw() : mesh.draw();
        return log().entries();
    }

    // The state any load that fails before reaching the device must leave: no device objects, zero
    // counts, no CPU copies and no keys in any of the three tracks.
    static void expectEmpty(const Mesh& mesh) {
        EXPECT_FALSE(mesh.drawable());
        EXPECT_EQ(mesh.vertexBuffer, nullptr);
        EXPECT_EQ(mesh.indexBuffer, nullptr);
        EXPECT_EQ(mesh.declaration, nullptr);
        EXPECT_EQ(mesh.vertexCount, 0u);
        EXPECT_EQ(mesh.triangleCount, 0u);
        EXPECT_TRUE(mesh.indices.empty());
        EXPECT_TRUE(mesh.baseVertices.empty());
        EXPECT_EQ(mesh.positionKeys.count() + mesh.rotationKeys.count() + mesh.scaleKeys.count(), 0u);
    }
};

// One draw of the triangle, in order: bind the vertex buffer with its 32-byte stride, the
// declaration, the index buffer, then the indexed draw, whose 3 and 1 agree with vertexCount 3 and
// triangleCount 1.
const Entries kTriangleDraw = {"setStreamSource 0 vertexBuffer1 0 32", "setVertexDeclaration declaration1",
                               "setIndices indexBuffer1", "drawIndexedPrimitive 4 0 0 3 0 1"};

TEST_F(MeshTest, LoadMakesDeclarationAndBuffersAndUploadsTheFileContent) {
    // triangle(2) gives a three-vertex triangle with two position keys, as the last check shows.
    const MeshData data = triangle(2);
    Mesh mesh;
    mesh.load(writeMesh(encodeMeshData(data)).c_str());
    EXPECT_TRUE(notices.notices.empty());
    // Declaration first, then index buffer, then vertex buffer, each filled by one lock and
    // unlock; the 96 bytes asked for are 3 vertices at the 32-byte stride.
    EXPECT_EQ(log().entries(),
              (Entries{"createVertexDeclaration {0 0 2 0 0 0} {0 12 2 0 3 0} {0 24 1 0 5 0} -> declaration1",
                       "createIndexBuffer 6 8 101 1 -> indexBuffer1",
                       "createVertexBuffer 96 520 0 0 -> vertexBuffer1", "lock indexBuffer1 0 0 0",
                       "unlock indexBuffer1", "lock vertexBuffer1 0 0 8192", "unlock vertexBuffer1"}));
    // Indices are stored as 16-bit little-endian values, so 0, 1, 2 become the six bytes below.
    const auto& indexBytes = RecordingDevice::bufferBytes(mesh.indexBuffer);
    EXPECT_EQ(indexBytes, (Bytes{0, 0, 1, 0, 2, 0}));
    EXPECT_EQ(RecordingDevice::bufferBytes(mesh.vertexBuffer), data.vertices);
    EXPECT_EQ(mesh.indices, data.indices);
    ASSERT_EQ(mesh.baseVertices.size(), 3u);
    // Both CPU copies start byte for byte equal to the file's 96 vertex bytes.
    EXPECT_EQ(std::memcmp(mesh.baseVertices.data(), data.vertices.data(), 96), 0);
    EXPECT_EQ(std::memcmp(mesh.workingVertices.data(), data.vertices.data(), 96), 0);
    EXPECT_EQ(mesh.baseVertices[1].texCoord.x, 1.0f);
    EXPECT_EQ(mesh.stride, 32u);
    EXPECT_EQ(mesh.positionKeys.count(), 2u);
}

TEST_F(MeshTest, DrawAndUpdateAndDraw) {
    Mesh mesh;
    mesh.load(writeMesh(encodeMeshData(triangle(2))).c_str());
    EXPECT_EQ(drawEntries(mesh), kTriangleDraw);
    EXPECT_EQ(device().drawCount(), 1u);

    // Changing one working vertex makes the upload visible in the buffer's bytes.
    mesh.workingVertices[2].position.z = 5.0f;
    Entries updated = kTriangleDraw;
    // The update is one lock of all 96 bytes, placed before the same four draw calls.
    updated.insert(updated.begin(), {"lock vertexBuffer1 0 96 8192", "unlock vertexBuffer1"});
    EXPECT_EQ(drawEntries(mesh, true), updated);
    float z;
    // Vertex 2 starts at 2 × 32 = 64 bytes; z follows x and y, so it sits 8 bytes further, at byte
    // 72.
    std::memcpy(&z, RecordingDevice::bufferBytes(mesh.vertexBuffer).data() + 2 * 32 + 8, 4);
    EXPECT_EQ(z, 5.0f);

    // A working copy cut short is not uploaded (it would be read past its end); the mesh still draws.
    mesh.workingVertices.resize(2);
    EXPECT_EQ(drawEntries(mesh, true), kTriangleDraw);
}

TEST_F(MeshTest, KeyTracksGiveTheWorldMatrix) {
    Mesh mesh;
    mesh.load(writeMesh(encodeMeshData(triangle(2))).c_str());
    // At 0.05 the two position keys of triangle(2) give a pure translation of 5 along x, compared
    // element by element within 1e-6.
    const math::Matrix world = mesh.transformAt(0.05f);
    math::Matrix expected;
    math::translation(expected, 5, 0, 0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(world.m[r][c], expected.m[r][c], 1e-6f) << r << c;
}

TEST_F(MeshTest, EmptyFileContentGivesAnEmptyMeshWithoutBuffersOrMessages) {
    // A file with stride and mask but no vertices, indices or keys.
    MeshData empty;
    empty.stride = 32;
    empty.formatMask = 0x0007;
    Mesh mesh;
    mesh.load(writeMesh(encodeMeshData(empty)).c_str());
    EXPECT_TRUE(notices.notices.empty());
    // The declaration is still made, but no buffer is asked for.
    EXPECT_EQ(log().calls(), (Entries{"createVertexDeclaration"}));
    math::Matrix identity;
    // With no keys, transformAt gives the identity matrix.
    EXPECT_EQ(mesh.transformAt(0.0f), math::identity(identity));
    EXPECT_TRUE(drawEntries(mesh).empty());
    EXPECT_TRUE(drawEntries(mesh, true).empty());
}

TEST_F(MeshTest, OtherStrideKeepsNoVertexCopiesAndDrawsWithoutUpload) {
    MeshData thin = triangle(0);
    thin.stride = 20;
    thin.formatMask = 0x0005;
    // 60 bytes is three vertices at the 20-byte stride, so the file stays consistent.
    thin.vertices.resize(60);
    Mesh mesh;
    mesh.load(writeMesh(encodeMeshData(thin)).c_str());
    EXPECT_EQ(log().entriesOf("createVertexDeclaration"),
              (Entries{"createVertexDeclaration {0 0 2 0 0 0} {0 12 1 0 5 0} -> declaration1"}));
    // Without a 32-byte stride no CPU copies are kept, so updateAndDraw has nothing to upload and
    // logs the same calls as draw.
    EXPECT_TRUE(mesh.baseVertices.empty());
    EXPECT_TRUE(mesh.workingVertices.empty());
    Entries draw = kTriangleDraw;
    // The stream stride follows the file's stride.
    draw[0] = "setStreamSource 0 vertexBuffer1 0 20";
    EXPECT_EQ(drawEntries(mesh), draw);
    EXPECT_EQ(drawEntries(mesh, true), draw);
}

TEST_F(MeshTest, UnassignedMaskBitsAreShownAndSkipped) {
    MeshData data = triangle(0);
    // Bits 10 and 15 on top of the low three bits; each is printed to standard output and shown as
    // a notice once.
    data.formatMask = 0x8407;
    Mesh mesh;
    testing::internal::CaptureStdout();
    mesh.load(writeMesh(encodeMeshData(data)).c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "vertexdecl bit[10]\nvertexdecl bit[15]\n");
    EXPECT_EQ(shown(), (Entries{"VertexDecl|There's something very wrong",
                                "VertexDecl|There's something very wrong"}));
    // The assigned bits still give the usual three-element declaration, and the mesh stays
    // drawable.
    EXPECT_EQ(log().entriesOf("createVertexDeclaration")[0],
              "createVertexDeclaration {0 0 2 0 0 0} {0 12 2 0 3 0} {0 24 1 0 5 0} -> declaration1");
    EXPECT_TRUE(mesh.drawable());

    // Bit 10 alone leaves only the end marker.
    testing::internal::CaptureStdout();
    Ref<VertexDeclaration> alone(buildVertexDeclaration(0x0400));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "vertexdecl bit[10]\n");
    // An empty element list still creates a declaration, the second one this device has made.
    EXPECT_EQ(log().entriesOf("createVertexDeclaration").back(), "createVertexDeclaration -> declaration2");
}

TEST_F(MeshTest, MissingFileShowsItsPathAndLeavesTheMeshEmpty) {
    Mesh mesh;
    mesh.load(path("absent.mesh").c_str());
    EXPECT_EQ(shown(), (Entries{"Failed To Open The MeshFile|" + path("absent.mesh")}));
    expectEmpty(mesh);
    // Nothing was created, so the device log stays empty.
    EXPECT_TRUE(log().entries().empty());
}

// Truncated and inconsistent files: one notice naming the file, nothing asked of the device, nothing drawn.
TEST_F(MeshTest, BadFilesNeverReachTheDevice) {
    const Bytes good = encodeMeshData(triangle(2));
    // Three one-field patches give files whose fields disagree: a 16-bit 7 two bytes past
    // kIndicesAt, a vertex count of 70000 and a stride of 12.
    std::vector<Bytes> bad = {patchU16(good, kIndicesAt + 2, 7), patchU32(good, kVertexCountAt, 70000),
                              patchU32(good, kStrideAt, 12)};
    // Every prefix shorter than the whole file, the empty file included, must be rejected too.
    for (size_t size = 0; size < good.size(); ++size) bad.emplace_back(good.begin(), good.begin() + size);
    for (const Bytes& bytes : bad) {
        // Notices accumulate across the loop, so each case starts from none.
        notices.notices.clear();
        Mesh mesh;
        const std::string file = writeMesh(bytes);
        mesh.load(file.c_str());
        ASSERT_EQ(notices.notices.size(), 1u) << bytes.size();
        EXPECT_EQ(notices.notices[0].caption, "Bad MeshFile");
        // rfind at position 0 is a prefix test: the text must begin with the path, a colon and a
        // space.
        EXPECT_EQ(notices.notices[0].text.rfind(file + ": ", 0), 0u) << notices.notices[0].text;
        expectEmpty(mesh);
        EXPECT_TRUE(drawEntries(mesh, true).empty());
    }
    // Checked once after the loop: no case made any device call and nothing is left alive.
    EXPECT_TRUE(log().entries().empty());
    EXPECT_EQ(device().liveObjects(), 0u);
}

// One row of the device-failure table: the failing call, its result, the notice shown, and which
// of the three objects the mesh still holds afterwards.
struct DeviceFailure {
    const char* call;
    Result result;
    const char* shown;  // caption|text, with %s standing for the file's path
    bool declaration, indexBuffer, vertexBuffer;
};

// Names each instantiated case by its failing call in gtest's output.
void PrintTo(const DeviceFailure& failure, std::ostream* os) {
    *os << failure.call;
}

class MeshDeviceFailure : public MeshTest, public testing::WithParamInterface<DeviceFailure> {};

TEST_P(MeshDeviceFailure, IsReportedAndLeavesWhatWasMade) {
    const DeviceFailure& failure = GetParam();
    log().failCall(failure.call, 1, failure.result);
    const std::string file = writeMesh(encodeMeshData(triangle(2)));
    Mesh mesh;
    mesh.load(file.c_str());
    std::string expected = failure.shown;
    // Only the buffer messages carry %s; the declaration message has none, so find misses and the
    // text is used as it is.
    if (size_t at = expected.find("%s"); at != std::string::npos) expected.replace(at, 2, file);
    EXPECT_EQ(shown(), Entries{expected});
    EXPECT_EQ(mesh.declaration != nullptr, failure.declaration);
    EXPECT_EQ(mesh.indexBuffer != nullptr, failure.indexBuffer);
    EXPECT_EQ(mesh.vertexBuffer != nullptr, failure.vertexBuffer);
    // The counts and stride read from the file stay the same whichever call fails.
    EXPECT_EQ(mesh.vertexCount, 3u);
    EXPECT_EQ(mesh.triangleCount, 1u);
    EXPECT_EQ(mesh.stride, 32u);
    // A mesh missing any of its three objects draws nothing, even when updating.
    EXPECT_TRUE(drawEntries(mesh).empty());
    EXPECT_TRUE(drawEntries(mesh, true).empty());
}

// A failed declaration still leaves both buffers made; a failed index buffer stops before the
// vertex buffer; a failed vertex buffer keeps the first two.
INSTANTIATE_TEST_SUITE_P(
    Table, MeshDeviceFailure,
    testing::Values(DeviceFailure{"createVertexDeclaration", ResultInvalidCall,
                                  "VertexDecl|InvalidCall With Vivize", false, true, true},
                    DeviceFailure{"createIndexBuffer", ResultOutOfMemory, "IndexBuffer|OutOfMemory With %s",
                                  true, false, false},
                    DeviceFailure{"createVertexBuffer", ResultOutOfVideoMemory,
                                  "VertexBuffer|OutOfVideoMemory With %s", true, true, false}));

TEST_F(MeshTest, ReleaseGivesBackDeviceObjectsAndCopiesButKeepsKeys) {
    Mesh mesh;
    mesh.load(writeMesh(encodeMeshData(triangle(2))).c_str());
    // Three live objects: the declaration and the two buffers.
    EXPECT_EQ(device().liveObjects(), 3u);
    mesh.release();
    EXPECT_EQ(device().liveObjects(), 0u);
    EXPECT_FALSE(mesh.drawable());
    EXPECT_TRUE(mesh.indices.empty() && mesh.baseVertices.empty() && mesh.workingVertices.empty());
    // Keys survive release, while indices and both vertex copies are cleared.
    EXPECT_EQ(mesh.positionKeys.count(), 2u);
    EXPECT_TRUE(drawEntries(mesh).empty());
}

}  // namespace
