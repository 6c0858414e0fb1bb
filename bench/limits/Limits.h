// The machine's limit for the kinds of work a frame does, measured with the least a GL program can do:
// each pass drawn with the simplest shader that does it, through the device layer (so the same state
// handling as the show, and no engine).
#pragma once

#include <cstdint>

#include "platform/device/Device.h"

namespace bench {

// Milliseconds per pass, each the median of many, at the size measured: GPU time (the span on the GPU's
// clock, which other programs on the machine stretch) in the fields below, and the CPU time the process
// spends on it in `work` (a software rasteriser's threads included: the cost, whatever else runs).
struct LimitPasses {
    double flatFill = 0;      // one full-screen quad of one colour, no blending
    double texturedPass = 0;  // one full-screen quad reading a picture of the screen's size (filtered)
    double blendedPass = 0;   // the textured pass, alpha-blended over the target
    double gridPass = 0;      // the textured pass drawn as a grid of small triangles (Limits::gridTriangles)
    double clear = 0;         // colour, depth and stencil of a full-screen target
    double copy = 0;          // a full-screen surface copied onto a texture (a resolve without samples)
    double multisampled = 0;  // a flat fill into 4x multisampled storage and its resolve
    double readBack = 0;      // the back buffer read into memory (wall time, waiting)
    double particles = 0;     // 4,000 quads of particleSide pixels, an atlas read (trilinear), blended

    // What a shader's work adds to a full-screen textured pass, each the difference of two passes: one
    // more bilinear read a pixel, one more whole texel, one more read whose place depends on the last one's
    // texel, sixteen vec4 multiply-adds a pixel (each waiting on the last, and as eight chains side by
    // side), one exponential of a single value a pixel, and the side of a branch not wanted (four reads) when
    // neighbouring pixels take different sides, and when a uniform sends the whole draw one way.
    double textureRead = 0;
    double texelRead = 0;  // one more whole-texel read (texelFetch)
    double dependentRead = 0;
    double arithmetic = 0;
    double spreadArithmetic = 0;
    double exponential = 0;
    double branchBothWays = 0;
    double branchOneWay = 0;
};

// The passes with their names, in the order they are printed.
struct LimitRow {
    const char* name;
    double LimitPasses::*field;
};
extern const LimitRow kLimitRows[];
extern const int kLimitRowCount;

struct Limits {
    uint32_t width = 0, height = 0;
    LimitPasses gpu, work;
    uint32_t particleSide = 32;  // pixels
    uint32_t gridTriangles = 9600;
};

// Measures every limit on `device` at width x height. The device's bindings and states are left changed.
Limits measureLimits(platform::device::Device& device, uint32_t width, uint32_t height);

}  // namespace bench
