// Vector operations that need the C library.
#include "math/Vector.h"

#include <cmath>

namespace math {

float length(const Vector3& v) {
    return std::sqrt(dot(v, v));
}

Vector3 normalize(const Vector3& v) {
    const float len = length(v);
    if (len == 0.0f) return {};
    return {v.x / len, v.y / len, v.z / len};
}

}  // namespace math
