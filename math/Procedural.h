// Small procedural tools of the scenes: a cubic interpolator, an integer hash noise, a wrap-around and
// the texture coordinates of a regular grid.
#pragma once

#include <cstddef>
#include <cstdint>

namespace math {

// A cubic through four successive samples that runs from y1 (t = 0) to y2 (t = 1); it does not pass
// through y0 and y3 and does not reproduce a straight line. Single precision throughout.
float cubicInterpolate(float y0, float y1, float y2, float y3, float t);

// A value in (-1, 1] that depends only on n: a hash of n in 32-bit arithmetic that wraps.
float integerNoise(int32_t n);

// value when value <= period; otherwise value reduced modulo period (the quotient truncated toward
// zero), plus offset. A quotient that is not finite (period 0) leaves value unchanged.
float wrapAbove(float value, float offset, float period);

// Grid vertices are 32 bytes: position and normal (3 floats each), then u and v.
constexpr std::size_t kGridVertexStride = 32;
constexpr std::size_t kGridTexCoordOffset = 24;

// Rewrites only u and v of a columns x rows grid of vertices stored row after row: u = c x (1 /
// columns), v = r x (1 / rows), so the last column and row stop short of 1. Writes at most
// vertexCount vertices.
void setGridTexCoords(void* vertices, std::size_t vertexCount, int columns, int rows);

}  // namespace math
