// The asset sheet as one picture: a grid of cells, each a rendered picture with a label under it.
#pragma once

#include <string>
#include <vector>

#include "platform/device/Device.h"
#include "tools/texgen/Font.h"

namespace assetsheet {

class SheetComposer {
  public:
    // `cell` pixels square per picture, `columns` across; pictures come in at `supersample` times the
    // cell size and are averaged down.
    SheetComposer(int cell, int columns, int supersample, const texgen::Font& font);

    // Adds the next cell: the picture and its label, the name large and up to two notes under it.
    void add(const platform::device::Pixels& picture, const std::string& name, const std::string& note,
             const std::string& secondNote = "");

    // The sheet so far, RGBA rows top first, with its size.
    std::vector<uint8_t> pixels(int* width, int* height) const;

  private:
    struct Cell {
        std::vector<uint8_t> rgba;  // cell x cell
        std::string name, note, secondNote;
    };
    int cell_, columns_, supersample_;
    const texgen::Font& font_;
    std::vector<Cell> cells_;
};

}  // namespace assetsheet
