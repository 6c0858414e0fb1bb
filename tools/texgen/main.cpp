// texgen: paints the show's textures into a "brumvale" data folder.
//
//   texgen DATA/brumvale [--font BOLD.ttf]
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/texgen/ShowTextures.h"

int main(int argc, char** argv) {
    std::string folder, font = SHOW_BOLD_FONT;
    for (int i = 1; i < argc; ++i) {
        // The font option consumes the next argument only when one follows, so a trailing "--font"
        // fails the dash test below and ends in the usage message.
        if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc) {
            font = argv[++i];
        } else if (folder.empty() && argv[i][0] != '-') {
            folder = argv[i];
        } else {
            // A second folder or any other dash argument clears the folder, so "texgen a b" prints
            // usage and exits with 2.
            folder.clear();
            break;
        }
    }
    if (folder.empty()) {
        std::fprintf(stderr, "usage: texgen BRUMVALE_FOLDER [--font BOLD_FONT.ttf]\n");
        return 2;
    }
    std::string error;
    // A failed write exits with 1, kept apart from the usage exit of 2.
    if (!texgen::writeShowTextures(folder, font, &error)) {
        std::fprintf(stderr, "texgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
