// What a pixel of an effect pass does, for pricing the pass: how many texels it reads and how much
// arithmetic it does beyond a plain copy. Written from the effect files' shaders, counting only the
// work of the case the draw needs (a side of a branch not taken, or a loop of no turns, is not work the
// pixel needs, however a rasteriser runs it). A program not known here reads one filtered texel.
#pragma once

#include <cstdint>

namespace bench {

struct ShaderWork {
    double filtered = 1;      // bilinear reads (texture)
    double texels = 0;        // whole-texel reads (texelFetch)
    double lanes = 0;         // float operations beyond a copy, one a component (a vec4 multiply-add is 4)
    double exponentials = 0;  // exp (a whole power is counted as its multiplications)
};

// What the parameters that decide a shader's work were last set to.
struct ShaderInputs {
    float radius = 1;                                // the blur's deviation, in picture pixels
    float offset[2] = {0.00078125f, 0.0013888889f};  // one picture pixel in texture space
    float fade = 1;                                  // the gradient layer's amount (below 0 a wash)
    bool orthographic = false;                       // the draw's projection leaves w alone (a screen layer)
};

// The work a pixel of the program named `program` ("<effect file> pass N") does with `inputs`, its
// first texture being textureWidth x textureHeight.
ShaderWork shaderWork(const char* program, const ShaderInputs& inputs, uint32_t textureWidth,
                      uint32_t textureHeight);

}  // namespace bench
