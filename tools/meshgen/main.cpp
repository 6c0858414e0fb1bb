// meshgen: writes the show's meshes into a "brumvale" data folder.
//
//   meshgen DATA/brumvale
#include <cstdio>
#include <exception>
#include <string>

#include "tools/meshgen/ShowMeshes.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: meshgen BRUMVALE_FOLDER\n");
        return 2;
    }
    try {
        std::string error;
        if (!meshgen::writeShowMeshes(argv[1], &error)) {
            std::fprintf(stderr, "meshgen: %s\n", error.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "meshgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
