// The asset load lists. Some registry names differ from their file names ("p1" is "patt1.png").
#include "resources/AssetLists.h"

namespace resources {

// One file and its name per line.
// clang-format off
const char* const kMeshList[] = {
    "brumvale/meshes/firstscene.SCENEPlane01.mesh",     "sky",
    "brumvale/meshes/dissphere.SCENEGeoSphere01.mesh",  "googly",
    "brumvale/meshes/fucksphere.SCENEGeoSphere01.mesh", "fucksphere",
    "brumvale/meshes/base1.SCENEBox01.mesh",            "base1",
    "brumvale/meshes/base2.SCENEBox01.mesh",            "base2",
    "brumvale/meshes/base3.SCENEBox01.mesh",            "base3",
    "brumvale/meshes/base4.SCENEBox01.mesh",            "base4",
    nullptr};

// The registry names base1 to base4 also name meshes in kMeshList; their textures are read from
// the meshes folder, beside the mesh files.
const char* const kTextureList[] = {
    "brumvale/textures/font.png",       "font",
    "brumvale/textures/test.png",       "test",
    "brumvale/textures/linjer.png",     "linjer",
    "brumvale/textures/lightmap.png",   "lightmap",
    "brumvale/textures/patt1.png",      "p1",
    "brumvale/textures/gradient.png",   "gradient",
    "brumvale/textures/patt2.png",      "p2",
    "brumvale/textures/patt3.png",      "p3",
    "brumvale/textures/grad2.png",      "grad2",
    "brumvale/textures/grad4.png",      "grad4",
    "brumvale/meshes/base1.png",        "base1",
    "brumvale/meshes/base2.png",        "base2",
    "brumvale/meshes/base3.png",        "base3",
    "brumvale/meshes/base4.png",        "base4",
    "brumvale/textures/logoen.png",     "logo",
    "brumvale/textures/undress2.png",   "undress",
    "brumvale/textures/bluefilter.png", "bluefilter",
    "brumvale/textures/pellin.png",     "pellin",
    "brumvale/textures/orvel.png",      "orvel",
    "brumvale/textures/tessary.png",    "tessary",
    "brumvale/textures/of.png",         "of",
    "brumvale/textures/smile.png",      "smile",
    nullptr};

// Only the texture effect comes from outside the show's own folder; several names differ from
// their files, such as killer.fx, which is found as "brannik".
const char* const kEffectList[] = {
    "brumvale/shaders/particle.fx",     "partikkel",
    "DefaultShaders/texture.fx",        "texture",
    "brumvale/shaders/sky.fx",          "sky",
    "brumvale/shaders/bumpgrid.fx",     "bumpgrid",
    "brumvale/shaders/colordiffuse.fx", "colordiffuse",
    "brumvale/shaders/exprimental.fx",  "crack",
    "brumvale/shaders/killer.fx",       "brannik",
    nullptr};
// clang-format on

std::string namesAfter(const char* const* list, size_t file) {
    std::string names;
    // `file` is the even position of a path, and i starts at the next path. list[i - 1], the name
    // paired with `file`, is tested first, so a path without a name stops the loop before it reads
    // past the null. In kEffectList, the file at position 10 gives i = 12 and "brannik", and at 14
    // the null ends the loop; the last file, at position 12, yields an empty string.
    for (size_t i = file + 2; list[i - 1] && list[i] && list[i + 1]; i += 2)
        names += (names.empty() ? "" : ", ") + std::string(list[i + 1]);
    return names;
}

}  // namespace resources
