// Rotation quaternions (x, y, z the vector part, w the scalar part) and spherical interpolation.
#pragma once

namespace math {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
};

inline bool operator==(const Quaternion& a, const Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
inline bool operator!=(const Quaternion& a, const Quaternion& b) {
    return !(a == b);
}

inline float dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// Spherical interpolation from a (t = 0) to b (t = 1) along the shorter arc: when the two point
// into opposite hemispheres, b is negated first. Inputs are expected to be unit quaternions. When
// they are (nearly) parallel the arc is too short to divide by its sine, so the blend is linear.
Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);

}  // namespace math
