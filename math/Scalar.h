// Single-precision wrappers of the C library's scalar functions: the argument is widened to double,
// the double function is called and its result is rounded back to float. Call them qualified
// (math::cos) so the float overloads of <cmath>, which round differently, are never picked instead.
#pragma once

namespace math {

float fabs(float x);
float cos(float x);
float floor(float x);
float pow(float base, float exponent);
float sin(float x);

}  // namespace math
