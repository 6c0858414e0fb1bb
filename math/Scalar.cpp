// The scalar wrappers, each through the double-precision C function.
#include "math/Scalar.h"

#include <cmath>

namespace math {

float fabs(float x) {
    return static_cast<float>(std::fabs(static_cast<double>(x)));
}
float cos(float x) {
    return static_cast<float>(std::cos(static_cast<double>(x)));
}
// For floor and fabs the double result is always a float value, so the round trip changes nothing;
// only cos, sin and pow can round differently.
float floor(float x) {
    return static_cast<float>(std::floor(static_cast<double>(x)));
}
float pow(float base, float exponent) {
    return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}
float sin(float x) {
    return static_cast<float>(std::sin(static_cast<double>(x)));
}

}  // namespace math
