// The ".mesh" format on its own: key sections, the writer's round trip, and the faults the reader rejects.
#include "resources/MeshFile.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/resources/MeshFixtures.h"

namespace {

using namespace resources;
using namespace fixtures;

// Meshes match when the header fields, the raw vertex and index data, and every key track are
// equal.
bool sameMesh(const MeshData& a, const MeshData& b) {
    return a.vertexCount == b.vertexCount && a.stride == b.stride && a.formatMask == b.formatMask &&
           a.indices == b.indices && a.vertices == b.vertices && a.positionKeys.keys == b.positionKeys.keys &&
           a.rotationKeys.keys == b.rotationKeys.keys && a.scaleKeys.keys == b.scaleKeys.keys;
}

// A read that fails still returns the mesh, but records the reader's reason as a test failure.
MeshData read(const Bytes& bytes) {
    MeshData mesh;
    std::string problem;
    EXPECT_TRUE(readMeshData(bytes.data(), bytes.size(), &mesh, &problem)) << problem;
    return mesh;
}

TEST(MeshFile, SharedKeyCountGivesEveryTrackThatManyKeys) {
    Bytes bytes = encodeMeshData(triangle(2));
    // 86 header + 6 indices + 96 vertices + 17 tail + 2 x (12 + 16 + 12) keys: one count, no others.
    EXPECT_EQ(bytes.size(), 86u + 6 + 96 + 17 + 80);
    // The shared key count lies 13 bytes into the 17-byte tail, its last four bytes; here it is 2.
    EXPECT_EQ(bytes[86 + 6 + 96 + 13], 2);
    MeshData mesh = read(bytes);
    EXPECT_EQ(mesh.positionKeys.keys, (std::vector<math::Vector3>{{0, 0, 0}, {10, 0, 0}}));
    EXPECT_EQ(mesh.rotationKeys.count(), 2u);
    EXPECT_EQ(mesh.scaleKeys.count(), 2u);
}

TEST(MeshFile, ZeroKeyCountIsFollowedByOneCountPerTrack) {
    MeshData mesh = triangle(0);
    mesh.positionKeys.keys = {{1, 2, 3}, {4, 5, 6}};
    mesh.scaleKeys.keys = {{2, 2, 2}};
    Bytes bytes = encodeMeshData(mesh);
    // K = 0, then 2 position keys, 0 rotation keys, 1 scale key.
    EXPECT_EQ(bytes.size(), 86u + 6 + 96 + 17 + 4 + 24 + 4 + 4 + 12);
    MeshData back = read(bytes);
    EXPECT_EQ(back.positionKeys.count(), 2u);
    EXPECT_EQ(back.rotationKeys.count(), 0u);
    EXPECT_EQ(back.scaleKeys.keys, (std::vector<math::Vector3>{{2, 2, 2}}));
}

TEST(MeshFile, WhatTheWriterWritesReadsBackUnchanged) {
    // "uneven" has 3 position, 2 rotation and 3 scale keys, so the tracks cannot share one count;
    // "thin" has 3 vertices of 20 bytes, 60 in all.
    MeshData uneven = triangle(3);
    uneven.rotationKeys.keys.pop_back();
    MeshData thin = triangle(0);
    thin.stride = 20;
    thin.formatMask = 0x0005;
    thin.vertices.resize(60);
    for (const MeshData& mesh : {triangle(2), triangle(0), uneven, thin, MeshData{}}) {
        EXPECT_TRUE(sameMesh(read(encodeMeshData(mesh)), mesh));
    }
}

TEST(MeshFile, BytesAfterTheScaleKeysAreIgnored) {
    Bytes bytes = encodeMeshData(triangle(2));
    // Three trailing bytes after the last scale key.
    bytes.insert(bytes.end(), {1, 2, 3});
    EXPECT_TRUE(sameMesh(read(bytes), triangle(2)));
}

TEST(MeshFile, EveryTruncationPointIsRejected) {
    for (const MeshData& mesh : {triangle(2), triangle(0)}) {
        Bytes bytes = encodeMeshData(mesh);
        // Every length from 0 up to one byte short of the whole file must fail with a truncation
        // reason.
        for (size_t size = 0; size < bytes.size(); ++size) {
            MeshData out;
            std::string problem;
            EXPECT_FALSE(readMeshData(bytes.data(), size, &out, &problem)) << size;
            EXPECT_NE(problem.find("the file ends inside"), std::string::npos) << problem;
        }
    }
}

struct BadFile {
    const char* name;
    Bytes bytes;
    const char* problem;  // a fragment of the reason given
};

// Lets gtest print a row by its name instead of its bytes.
void PrintTo(const BadFile& file, std::ostream* os) {
    *os << file.name;
}

class MeshFileFaults : public testing::TestWithParam<BadFile> {};

TEST_P(MeshFileFaults, AreRejectedWithTheirReason) {
    const BadFile& bad = GetParam();
    MeshData mesh;
    std::string problem;
    EXPECT_FALSE(readMeshData(bad.bytes.data(), bad.bytes.size(), &mesh, &problem));
    EXPECT_NE(problem.find(bad.problem), std::string::npos) << problem;
}

const Bytes kGood = encodeMeshData(triangle(2));
// The same offset as in the first test: header, 3 indices, 3 vertices, then 13 bytes into the
// tail.
const size_t kKeyCountAt = 86 + 6 + 96 + 13;

// Each row patches one field of the good file: 3 as the third index equals the vertex count; 65537
// vertices exceed the 65536 that 16-bit indices reach; stride 28 is short of the 32 bytes the
// format needs; huge triangle counts, strides and key counts make sizes that run past the file's
// end.
INSTANTIATE_TEST_SUITE_P(
    Table, MeshFileFaults,
    testing::Values(BadFile{"Empty", {}, "ends inside the header: 86 bytes needed at offset 0, 0 left"},
                    BadFile{"IndexEqualToVertexCount", patchU16(kGood, kIndicesAt + 4, 3),
                            "index 2 is 3, not below the vertex count 3"},
                    BadFile{"IndexWithNoVertices", patchU32(kGood, kVertexCountAt, 0),
                            "index 0 is 0, not below the vertex count 0"},
                    BadFile{"MoreVerticesThanIndicesReach", patchU32(kGood, kVertexCountAt, 65537),
                            "65537 vertices, more than the 65536"},
                    BadFile{"StrideShorterThanFormat", patchU32(kGood, kStrideAt, 28),
                            "stride of 28 bytes is shorter than the 32 bytes"},
                    BadFile{"TrianglesBeyondTheFile", patchU32(kGood, kTriangleCountAt, 0x80000000u),
                            "ends inside the index list"},
                    BadFile{"VerticesBeyondTheFile", patchU32(kGood, kStrideAt, 0xFFFFFFF0u),
                            "ends inside the vertex data"},
                    BadFile{"SharedKeysBeyondTheFile", patchU32(kGood, kKeyCountAt, 0xFFFFFFFFu),
                            "ends inside the key tracks"},
                    BadFile{"OwnCountBeyondTheFile",
                            patchU32(encodeMeshData(triangle(0)), kKeyCountAt + 4, 0x40000000u),
                            "ends inside the position keys"}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// The limit itself is accepted: kMaxMeshVertices vertices of 12 bytes each, with index 65535
// addressing the last one.
TEST(MeshFile, VertexCountLimitIsInclusive) {
    MeshData mesh;
    mesh.vertexCount = kMaxMeshVertices;
    mesh.stride = 12;
    mesh.formatMask = 0x0001;
    mesh.vertices.resize(size_t(mesh.vertexCount) * mesh.stride);
    mesh.indices = {0, 1, 65535};
    EXPECT_EQ(read(encodeMeshData(mesh)).vertexCount, 65536u);
}

}  // namespace
