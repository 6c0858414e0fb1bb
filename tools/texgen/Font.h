// Text from a TrueType font as a distance field: every painter that sets type goes through here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace texgen {

// Signed distances in pixels to the outline of some type, negative inside, on a grid of pixels.
struct DistanceField {
    int width = 0;
    int height = 0;
    float far = 0;        // the value away from all type, where nothing nearer was measured
    float originX = 0;    // where the text starts on its baseline, in field pixels
    float baselineY = 0;  //
    float inkLeft = 0, inkRight = 0, inkTop = 0, inkBottom = 0;  // the type's bounding box
    std::vector<float> distance;                                 // width x height, rows top first

    // Bilinear between pixel centres; `far` outside the grid.
    float sample(float x, float y) const;
};

class Font {
  public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads a TrueType file. False, with `error` naming the file, when it cannot be read or parsed.
    bool load(const std::string& path, std::string* error);

    bool hasGlyph(char32_t codepoint) const;

    // A line of text whose ascent-to-descent height is `pixelHeight`, each advance widened by
    // `spacing` pixels, with `padding` pixels of field round the type (distances beyond it read as far).
    DistanceField text(const std::u32string& line, float pixelHeight, float spacing, float padding) const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace texgen
