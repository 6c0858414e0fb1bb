// After the build every file of the three load lists is in the data folder and loads through the show's
// own loaders without a single notice.
#include <gtest/gtest.h>

#include <filesystem>

#include "resources/AssetLists.h"
#include "resources/EffectManager.h"
#include "resources/MeshProxy.h"
#include "resources/TextureStack.h"
#include "tests/assets/AssetPaths.h"
#include "tests/resources/ResourceFixture.h"

namespace {

using assets::DataList;
using namespace resources;

bool isPowerOfTwo(uint32_t n) {
    return n && (n & (n - 1)) == 0;
}

using AssetListsTest = ResourceFixture;

TEST_F(AssetListsTest, EveryMeshLoadsWithItsVertexCopies) {
    const DataList meshes(kMeshList);
    MeshProxy proxy;
    proxy.loadList(meshes.list());
    EXPECT_EQ(shown(), std::vector<std::string>{});
    ASSERT_EQ(proxy.size(), 7u);
    for (size_t i = 0; i < proxy.size(); ++i) {
        SCOPED_TRACE(meshes.files()[i]);
        EXPECT_STREQ(proxy.nameAt(i), meshes.names()[i]);
        const Mesh& mesh = *proxy.objectAt(i);
        EXPECT_TRUE(mesh.drawable());
        EXPECT_EQ(mesh.stride, 32u);
        EXPECT_EQ(mesh.baseVertices.size(), mesh.vertexCount);  // what the wobbling scenes deform
        EXPECT_EQ(mesh.workingVertices.size(), mesh.vertexCount);
    }
}

TEST_F(AssetListsTest, TheTumblingBoxesArePlacedNearTheOriginAtUnitScale) {
    const DataList meshes(kMeshList);
    MeshProxy proxy;
    proxy.loadList(meshes.list());
    const Mesh* base2 = proxy.find("base2");
    ASSERT_NE(base2, nullptr);
    const math::Matrix m = base2->transformAt(0.0f);
    const math::Vector3 offset{m.m[3][0], m.m[3][1], m.m[3][2]};
    EXPECT_LT(math::length(offset), 0.3f);
    // A rotation without scale: rows of unit length, turning the right way round.
    const math::Vector3 rows[3] = {{m.m[0][0], m.m[0][1], m.m[0][2]},
                                   {m.m[1][0], m.m[1][1], m.m[1][2]},
                                   {m.m[2][0], m.m[2][1], m.m[2][2]}};
    for (const math::Vector3& row : rows) EXPECT_NEAR(math::length(row), 1.0f, 1e-4f);
    EXPECT_NEAR(math::dot(math::cross(rows[0], rows[1]), rows[2]), 1.0f, 1e-4f);
    EXPECT_LT(rows[1].y, 0.999f) << "base2 should tilt the boxes a little";
}

TEST_F(AssetListsTest, EveryTextureLoadsAtPowerOfTwoSizes) {
    const DataList textures(kTextureList);
    TextureStack stack;
    stack.loadList(textures.list());
    EXPECT_EQ(shown(), std::vector<std::string>{});
    ASSERT_EQ(stack.size(), 22u);
    for (size_t i = 0; i < stack.size(); ++i) {
        SCOPED_TRACE(textures.files()[i]);
        EXPECT_STREQ(stack.nameAt(i), textures.names()[i]);
        EXPECT_TRUE(isPowerOfTwo(stack.objectAt(i)->width()));
        EXPECT_TRUE(isPowerOfTwo(stack.objectAt(i)->height()));
    }
}

// The effect files are written by hand and arrive on their own; until the first of them is in the tree
// there is nothing to check, and from then on all seven must be there and compile.
TEST_F(AssetListsTest, EveryEffectLoadsOnceTheEffectsAreThere) {
    const DataList effects(kEffectList);
    bool any = false;
    for (const std::string& file : effects.files()) any = any || std::filesystem::exists(file);
    if (!any) GTEST_SKIP() << "no scene effect files in the data folder yet";
    for (const std::string& file : effects.files()) EXPECT_TRUE(std::filesystem::exists(file)) << file;
    EffectManager manager;
    manager.loadList(effects.list());
    EXPECT_EQ(shown(), std::vector<std::string>{});
    EXPECT_EQ(manager.size(), 7u);
}

}  // namespace
