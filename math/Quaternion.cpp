// Spherical interpolation of quaternions.
#include "math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace math {

Quaternion slerp(const Quaternion& a, const Quaternion& b, float t) {
    float cosAngle = dot(a, b);
    float sign = 1.0f;
    if (cosAngle < 0.0f) {
        cosAngle = -cosAngle;
        sign = -1.0f;
    }

    float wa = 1.0f - t;
    float wb = t;
    // Below this the sine of the angle is too small to divide by; linear blending is exact enough.
    constexpr float kParallel = 1e-6f;
    if (1.0f - cosAngle > kParallel) {
        const float angle = std::acos(std::min(cosAngle, 1.0f));
        const float sinAngle = std::sin(angle);
        wa = std::sin((1.0f - t) * angle) / sinAngle;
        wb = std::sin(t * angle) / sinAngle;
    }
    wb *= sign;
    return {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
}

}  // namespace math
