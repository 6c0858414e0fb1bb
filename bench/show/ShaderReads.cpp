#include "bench/show/ShaderReads.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bench {

namespace {

bool named(const char* program, const char* effect) {
    return program && std::strstr(program, effect) != nullptr;
}

// The Gaussian: 25 whole texels up to a deviation of 1.6 texels; above it blocks x blocks filtered reads
// (up to 7 a side) and one row of five texels. Each kernel's loop pays one turn when it has none.
ShaderReads gaussian(const ShaderInputs& in, uint32_t width, uint32_t height) {
    const double sigmaX = std::max(0.25, double(std::max(in.radius, 0.0f)) * in.offset[0] * width);
    const double sigmaY = std::max(0.25, double(std::max(in.radius, 0.0f)) * in.offset[1] * height);
    const double s = std::max(sigmaX, sigmaY);
    if (s <= 1.6) return {1, 25};
    const double blocks = std::min(std::ceil(1.5 * s), 7.0);
    return {blocks * blocks, 5};
}

}  // namespace

ShaderReads shaderReads(const char* program, const ShaderInputs& inputs, uint32_t textureWidth,
                        uint32_t textureHeight) {
    if (named(program, "Guassian.fx")) return gaussian(inputs, textureWidth, textureHeight);
    if (named(program, "NearestEdge.fx")) return {0, 9};
    if (named(program, "BlurFilter.fx")) return {1, 1};  // the blur filtered, the sharp picture whole
    return {};
}

}  // namespace bench
