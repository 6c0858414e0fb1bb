// The asset manifest: its three lists as the show names them, what LoadAssets makes and loads with the
// scene data present, and how it goes on without the folder "brumvale/".
#include "scenes/AssetManifest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "post/FilterGlobals.h"
#include "resources/AssetLists.h"
#include "resources/EffectManager.h"
#include "resources/MeshProxy.h"
#include "resources/TextureStack.h"
#include "scenes/PointSprites.h"
#include "tests/resources/ResourceFixture.h"
#include "tests/scenes/SceneFiles.h"

namespace scenetest {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using Lines = std::vector<std::string>;

// A list in the registries' form as "file -> name" lines; it must end with a null entry where a file
// would come.
Lines entries(const char* const* list) {
    Lines out;
    // Walks the file/name pairs two entries at a time until a null file; a null name prints as
    // (null) so it shows in the failure output.
    for (; list[0]; list += 2) out.push_back(std::string(list[0]) + " -> " + (list[1] ? list[1] : "(null)"));
    return out;
}

TEST(AssetLists, MeshesTexturesAndEffectsInTheirOrder) {
    // Each list's files and names in load order; any change in order or naming fails here.
    EXPECT_THAT(entries(resources::kMeshList),
                ElementsAreArray({"brumvale/meshes/firstscene.SCENEPlane01.mesh -> sky",
                                  "brumvale/meshes/dissphere.SCENEGeoSphere01.mesh -> googly",
                                  "brumvale/meshes/fucksphere.SCENEGeoSphere01.mesh -> fucksphere",
                                  "brumvale/meshes/base1.SCENEBox01.mesh -> base1",
                                  "brumvale/meshes/base2.SCENEBox01.mesh -> base2",
                                  "brumvale/meshes/base3.SCENEBox01.mesh -> base3",
                                  "brumvale/meshes/base4.SCENEBox01.mesh -> base4"}));
    // The four base textures come from the meshes folder and share their names with the four base
    // meshes.
    EXPECT_THAT(entries(resources::kTextureList),
                ElementsAreArray({"brumvale/textures/font.png -> font",
                                  "brumvale/textures/test.png -> test",
                                  "brumvale/textures/linjer.png -> linjer",
                                  "brumvale/textures/lightmap.png -> lightmap",
                                  "brumvale/textures/patt1.png -> p1",
                                  "brumvale/textures/gradient.png -> gradient",
                                  "brumvale/textures/patt2.png -> p2",
                                  "brumvale/textures/patt3.png -> p3",
                                  "brumvale/textures/grad2.png -> grad2",
                                  "brumvale/textures/grad4.png -> grad4",
                                  "brumvale/meshes/base1.png -> base1",
                                  "brumvale/meshes/base2.png -> base2",
                                  "brumvale/meshes/base3.png -> base3",
                                  "brumvale/meshes/base4.png -> base4",
                                  "brumvale/textures/logoen.png -> logo",
                                  "brumvale/textures/undress2.png -> undress",
                                  "brumvale/textures/bluefilter.png -> bluefilter",
                                  "brumvale/textures/pellin.png -> pellin",
                                  "brumvale/textures/orvel.png -> orvel",
                                  "brumvale/textures/tessary.png -> tessary",
                                  "brumvale/textures/of.png -> of",
                                  "brumvale/textures/smile.png -> smile"}));
    // Only texture.fx comes from DefaultShaders rather than the scene folder.
    EXPECT_THAT(entries(resources::kEffectList),
                ElementsAreArray(
                    {"brumvale/shaders/particle.fx -> partikkel", "DefaultShaders/texture.fx -> texture",
                     "brumvale/shaders/sky.fx -> sky", "brumvale/shaders/bumpgrid.fx -> bumpgrid",
                     "brumvale/shaders/colordiffuse.fx -> colordiffuse",
                     "brumvale/shaders/exprimental.fx -> crack", "brumvale/shaders/killer.fx -> brannik"}));
}

// LoadAssets on a recording device, working in a data folder of its own.
class LoadAssetsTest : public ResourceFixture {
  protected:
    // The registries, particles and grids are globals that outlive each test; releasing them here,
    // before ResourceFixture's destructor clears gfx::device and releases the device, gives their
    // objects back while the device is still installed and leaves the next test an empty start.
    ~LoadAssetsTest() override {
        resources::SceneEffects.release();
        resources::textureStack.release();
        resources::meshProxy.release();
        scenes::SceneParticles.release();
        for (post::ScreenGrid* grid : {&post::WaveGrid, &post::BumpGrid, &post::BackdropGrid})
            grid->release();
    }

    template <class Registry>
    static Lines names(const Registry& registry) {
        Lines out;
        // Registry names in index order, for comparing with the lists.
        for (size_t i = 0; i < registry.size(); ++i) out.push_back(registry.nameAt(i));
        return out;
    }

    // Scratch data folder; a test writes its mesh, texture and effect files only when it wants
    // them present.
    SceneDataFolder files;
};

// The grids span their width and height from their origin; the particles come after them, the mesh, texture
// and effect files after the particles.
TEST_F(LoadAssetsTest, MakesTheGridsAndParticlesFirst) {
    // LoadAssets runs with the data folder as its working folder, where the lists' relative paths
    // are looked up.
    ScopedWorkingFolder folder(files.path());
    scenes::LoadAssets();
    struct Case {
        const char* name;
        post::ScreenGrid* grid;
        uint32_t vertices;
        float left, bottom, right, top;
    };
    // Vertex counts are columns × rows; the extents are the outermost working-vertex positions in
    // x and y.
    const Case cases[] = {{"WaveGrid", &post::WaveGrid, 80 * 60, -400, -225, 400, 225},
                          {"BumpGrid", &post::BumpGrid, 50 * 50, -25, -25, 25, 25},
                          {"BackdropGrid", &post::BackdropGrid, 2 * 2, -400, -225, 400, 225}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.grid->drawable());
        ASSERT_EQ(c.grid->vertexCount, c.vertices);
        // minmax_element with a comparison on x gives the leftmost and rightmost vertex; the y
        // pass gives bottom and top.
        auto [minX, maxX] =
            std::minmax_element(c.grid->workingVertices.begin(), c.grid->workingVertices.end(),
                                [](auto& a, auto& b) { return a.position.x < b.position.x; });
        auto [minY, maxY] =
            std::minmax_element(c.grid->workingVertices.begin(), c.grid->workingVertices.end(),
                                [](auto& a, auto& b) { return a.position.y < b.position.y; });
        EXPECT_NEAR(minX->position.x, c.left, 1e-3);
        EXPECT_NEAR(maxX->position.x, c.right, 1e-3);
        EXPECT_NEAR(minY->position.y, c.bottom, 1e-3);
        EXPECT_NEAR(maxY->position.y, c.top, 1e-3);
    }
    // Particles are made even though no data file was written.
    EXPECT_EQ(scenes::SceneParticles.count(), 4000u);
    Lines buffers;
    for (const std::string& entry : log().entriesOf("createVertexBuffer"))
        buffers.push_back(entry.substr(0, entry.find(' ', 19)));
    // 153600, 80000 and 128 are 32 bytes for each of the 4800, 2500 and 4 grid vertices, and
    // 512000 is 4000 × 128; no mesh buffer follows because no mesh file exists here.
    EXPECT_THAT(buffers, ElementsAreArray({"createVertexBuffer 153600", "createVertexBuffer 80000",
                                           "createVertexBuffer 128", "createVertexBuffer 512000"}));
}

// Every mesh says its file is missing and is registered empty; the first texture and the first effect end
// their lists, and each says which of its entries that leaves unloaded.
TEST_F(LoadAssetsTest, WithoutSceneDataMeshesStayRegisteredEmpty) {
    ScopedWorkingFolder folder(files.path());
    // The texture stack writes its not-loaded list to standard error, captured here.
    testing::internal::CaptureStderr();
    scenes::LoadAssets();
    const std::string err = testing::internal::GetCapturedStderr();
    // Only the start and end of the not-loaded list are checked; the names between follow
    // kTextureList.
    EXPECT_THAT(err, HasSubstr("TextureStack: loading stops at font; not loaded: test, linjer, "));
    EXPECT_THAT(err, HasSubstr(", tessary, of, smile\n"));
    Lines expected;
    // One Failed To Open notice per mesh in list order, then the texture failure for the first
    // texture.
    for (const char* const* entry = resources::kMeshList; entry[0]; entry += 2)
        expected.push_back(std::string("Failed To Open The MeshFile|") + entry[0]);
    expected.push_back("TextureStack|FileNotFound With font");
    const Lines lines = shown();
    // One notice more than expected: the shader compilation error from the first effect, checked
    // on its own because its text is longer than a fixed string.
    ASSERT_EQ(lines.size(), expected.size() + 1) << testing::PrintToString(lines);
    EXPECT_EQ(Lines(lines.begin(), lines.end() - 1), expected);
    EXPECT_EQ(notices.notices.back().caption, "Shader Compilation Error In [brumvale/shaders/particle.fx]");
    EXPECT_THAT(notices.notices.back().text, HasSubstr("\nLoading stops here; not loaded: texture, "));

    // All seven meshes stay registered under their names, each undrawable.
    EXPECT_THAT(names(resources::meshProxy),
                ElementsAreArray({"sky", "googly", "fucksphere", "base1", "base2", "base3", "base4"}));
    for (size_t i = 0; i < resources::meshProxy.size(); ++i)
        EXPECT_FALSE(resources::meshProxy.objectAt(i)->drawable()) << resources::meshProxy.nameAt(i);
    // Textures and effects stop at their first entry, so neither registry holds anything;
    // particles are made regardless.
    EXPECT_EQ(resources::textureStack.size(), 0u);
    EXPECT_EQ(resources::SceneEffects.size(), 0u);
    EXPECT_EQ(scenes::SceneParticles.count(), 4000u);
}

// With every file present everything is registered under its name, in list order; "p1" is found under
// that name only, and "base1" names two different objects in the two registries.
TEST_F(LoadAssetsTest, WithSceneDataEverythingIsRegisteredByName) {
    // Writing all three kinds of file before entering the folder lets every entry load.
    files.writeMeshes();
    files.writeTextures();
    files.writeEffects();
    ScopedWorkingFolder folder(files.path());
    scenes::LoadAssets();
    EXPECT_THAT(shown(), ElementsAreArray(Lines{}));

    Lines meshes, textures, effects;
    // Expected names come straight from the lists, so any reordering in loading shows here.
    for (const char* const* e = resources::kMeshList; e[0]; e += 2) meshes.push_back(e[1]);
    for (const char* const* e = resources::kTextureList; e[0]; e += 2) textures.push_back(e[1]);
    for (const char* const* e = resources::kEffectList; e[0]; e += 2) effects.push_back(e[1]);
    EXPECT_EQ(names(resources::meshProxy), meshes);
    EXPECT_EQ(names(resources::textureStack), textures);
    EXPECT_EQ(names(resources::SceneEffects), effects);
    for (size_t i = 0; i < resources::meshProxy.size(); ++i)
        EXPECT_TRUE(resources::meshProxy.objectAt(i)->drawable()) << resources::meshProxy.nameAt(i);

    // Textures are found by registry name; the file stem patt1 misses and shows the single No
    // Match notice checked next.
    EXPECT_NE(resources::textureStack.find("p1"), nullptr);
    EXPECT_EQ(resources::textureStack.find("patt1"), nullptr);
    EXPECT_THAT(shown(), ElementsAreArray({"No Match|patt1"}));
    const void* texture = resources::textureStack.find("base1");
    const void* mesh = resources::meshProxy.find("base1");
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(mesh, nullptr);
    // The same name in two registries names two different objects.
    EXPECT_NE(texture, mesh);
}

}  // namespace
}  // namespace scenetest
