// meshgen: writes the show's meshes into a "brumvale" data folder.
//
//   meshgen DATA/brumvale
#include <cstdio>
#include <exception>
#include <string>

#include "tools/meshgen/ShowMeshes.h"

int main(int argc, char** argv) {
    const char* const usage = "usage: meshgen BRUMVALE_FOLDER\n";
    const std::string arg = argc == 2 ? argv[1] : "";
    if (arg == "--help" || arg == "-h") {
        std::fputs(usage, stdout);
        return 0;
    }
    // An option is never taken for the folder to write into.
    if (arg.empty() || arg[0] == '-') {
        std::fputs(usage, stderr);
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
