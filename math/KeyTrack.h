// Keyed animation of a mesh: one key every tenth of a second, sampled by linear or spherical blending.
#pragma once

#include <cstdint>
#include <vector>

#include "math/Matrix.h"
#include "math/Quaternion.h"
#include "math/Vector.h"

namespace math {

// Key i stands at time i / 10 seconds.
constexpr double kKeysPerSecond = 10.0;

// Positions or scales. The key count is the size of `keys`, so the two cannot disagree.
struct VectorKeyTrack {
    std::vector<Vector3> keys;

    uint32_t count() const { return static_cast<uint32_t>(keys.size()); }
    // (0, 0, 0) when empty or before time 0; the last key at and after its time; in between, the
    // linear blend of the two keys around the time.
    Vector3 sample(float time) const;
};

// Rotations, sampled like VectorKeyTrack with spherical blending; (0, 0, 0, 0) when empty or
// before time 0.
struct QuaternionKeyTrack {
    std::vector<Quaternion> keys;

    uint32_t count() const { return static_cast<uint32_t>(keys.size()); }
    Quaternion sample(float time) const;
};

// A mesh's world matrix at a time: scale, then rotate, then translate (S x R x T) by the three
// samples; the identity when all three tracks are empty. An empty rotation track leaves the
// rotation out; an empty scale track collapses the mesh onto its position.
Matrix& sampleTransform(Matrix& out, const VectorKeyTrack& position, const VectorKeyTrack& scale,
                        const QuaternionKeyTrack& rotation, float time);

}  // namespace math
