#include "bench/show/ShaderWork.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace bench {

namespace {

bool named(const char* program, const char* effect) {
    return program && std::strstr(program, effect) != nullptr;
}

// The pass number of "<effect file> pass N ...", or -1.
int passOf(const char* program) {
    const char* at = program ? std::strstr(program, " pass ") : nullptr;
    return at ? std::atoi(at + 6) : -1;
}

// The Gaussian: up to a deviation of 1.6 texels 25 whole texels, each row's and column's weight an
// exponential; above it blocks x blocks filtered reads, each weighted by an exponential.
ShaderWork gaussian(const ShaderInputs& in, uint32_t width, uint32_t height) {
    const double sigmaX = std::max(0.25, double(std::max(in.radius, 0.0f)) * in.offset[0] * width);
    const double sigmaY = std::max(0.25, double(std::max(in.radius, 0.0f)) * in.offset[1] * height);
    const double s = std::max(sigmaX, sigmaY);
    if (s <= 1.6) return {0, 25, 270, 10};
    const double blocks = std::min(std::ceil(1.5 * s), 7.0);
    return {blocks * blocks, 0, 15 + 25 * blocks * blocks, blocks * blocks};
}

// The layers' passes: the tint, copies, the ink-on-paper picture, the flashed wave picture and the
// gradient (a wash below fade 0).
ShaderWork layers(int pass, const ShaderInputs& in) {
    switch (pass) {
        case 0:
            return {1, 0, 28, 0};
        case 3:
            return {1, 0, 37, 0};
        case 5:
            return {1, 0, 57, 0};
        case 6:
            return in.fade < 0.0f ? ShaderWork{1, 0, 30, 0} : ShaderWork{1, 0, 54, 0};
        default:
            return {};
    }
}

// The combine: the sharp picture as whole texels, the blur filtered; a glow, a depth of field, a wide glow.
ShaderWork combine(int pass) {
    switch (pass) {
        case 0:
            return {1, 1, 37, 0};
        case 1:
            return {1, 1, 23, 0};
        default:
            return {1, 1, 45, 0};
    }
}

}  // namespace

ShaderWork shaderWork(const char* program, const ShaderInputs& inputs, uint32_t textureWidth,
                      uint32_t textureHeight) {
    const int pass = passOf(program);
    if (named(program, "Guassian.fx")) return gaussian(inputs, textureWidth, textureHeight);
    if (named(program, "NearestEdge.fx")) return {0, 9, 142, 1};
    if (named(program, "BlurFilter.fx")) return combine(pass);
    if (named(program, "texture.fx")) return layers(pass, inputs);
    // Relief: a screen layer is lit from a fixed direction by its own bumps; terrain by two lights, its
    // bumps turned into the surface's frame, with a highlight and contour lines.
    if (named(program, "bumpgrid.fx"))
        return inputs.orthographic ? ShaderWork{1, 0, 48, 0} : ShaderWork{1, 0, 188, 0};
    // A glyph and its halo, unfolded in advance for the scene's last layer (priced a screen covered).
    if (named(program, "particle.fx")) return {1, 0, 50, 0};
    // Skies: a backdrop darkened towards its corners; the dome as its picture has it (with the dither).
    if (named(program, "sky.fx"))
        return inputs.orthographic ? ShaderWork{1, 0, 25, 0} : ShaderWork{1, 0, 12, 0};
    // Lit in one colour, with two whole powers (by multiplication). The boxes: lit by lights whose
    // directions the parameters alone decide (once a draw, not counted), two whole powers and an
    // exposure's exponential a channel.
    if (named(program, "colordiffuse.fx")) return {1, 0, 44, 0};
    if (named(program, "killer.fx") && pass == 1) return {1, 0, 79, 3};
    return {};
}

}  // namespace bench
