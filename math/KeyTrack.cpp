// Sampling of key tracks and the world matrix built from them.
#include "math/KeyTrack.h"

namespace math {

namespace {

// The key index is taken from time x 10 in double precision. Times too large for a 32-bit index,
// infinite times and times past the last key all give the last key; NaN counts as before the start.
template <class Key, class Blend>
Key sampleKeys(const std::vector<Key>& keys, float time, Blend blend) {
    if (keys.empty() || !(time >= 0.0f)) return Key{};
    const double position = static_cast<double>(time) * kKeysPerSecond;
    const double lastIndex = static_cast<double>(keys.size() - 1);
    if (position >= lastIndex) return keys.back();
    const auto k = static_cast<std::size_t>(position);
    const auto s = static_cast<float>(position - static_cast<double>(k));
    return blend(keys[k], keys[k + 1], s);
}

}  // namespace

Vector3 VectorKeyTrack::sample(float time) const {
    return sampleKeys(keys, time, [](const Vector3& a, const Vector3& b, float s) { return lerp(a, b, s); });
}

Quaternion QuaternionKeyTrack::sample(float time) const {
    return sampleKeys(keys, time,
                      [](const Quaternion& a, const Quaternion& b, float s) { return slerp(a, b, s); });
}

Matrix& sampleTransform(Matrix& out, const VectorKeyTrack& position, const VectorKeyTrack& scale,
                        const QuaternionKeyTrack& rotation, float time) {
    if (position.keys.empty() && scale.keys.empty() && rotation.keys.empty()) return identity(out);
    Matrix s, r, t;
    scaling(s, scale.sample(time));
    rotationFromQuaternion(r, rotation.sample(time));
    translation(t, position.sample(time));
    return multiply(out, multiply(out, s, r), t);
}

}  // namespace math
