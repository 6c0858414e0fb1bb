// How many texels a pixel of an effect pass reads, for pricing the pass: the blurs and edge filters read
// many where the price of a plain pass counts one. Written from the effect files' shaders; a program not
// known here reads one filtered texel.
#pragma once

#include <cstdint>

namespace bench {

struct ShaderReads {
    double filtered = 1;  // bilinear reads (texture)
    double texels = 0;    // whole-texel reads (texelFetch)
};

// What the parameters that decide a shader's reads were last set to.
struct ShaderInputs {
    float radius = 1;                                // the blur's deviation, in picture pixels
    float offset[2] = {0.00078125f, 0.0013888889f};  // one picture pixel in texture space
};

// The reads a pixel of the program named `program` ("<effect file> pass N") makes with `inputs`, its
// first texture being textureWidth x textureHeight.
ShaderReads shaderReads(const char* program, const ShaderInputs& inputs, uint32_t textureWidth,
                        uint32_t textureHeight);

}  // namespace bench
