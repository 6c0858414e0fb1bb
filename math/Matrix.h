// 4x4 single-precision matrices in the row-vector convention and the builders the engine draws with.
#pragma once

#include "math/Quaternion.h"
#include "math/Vector.h"

namespace math {

// Row-major, 16 consecutive floats, m[row][column]. A point is a row vector multiplied on the left
// (v x M), so A x B applies A first and the translation sits in the fourth row. Uploaded unchanged.
struct Matrix {
    float m[4][4] = {};

    const float* data() const { return &m[0][0]; }
};

bool operator==(const Matrix& a, const Matrix& b);
inline bool operator!=(const Matrix& a, const Matrix& b) {
    return !(a == b);
}

// Every builder writes its result into `out` and hands it back, so calls nest.

Matrix& identity(Matrix& out);

// out = a x b. `out` may be `a` or `b`.
Matrix& multiply(Matrix& out, const Matrix& a, const Matrix& b);
Matrix operator*(const Matrix& a, const Matrix& b);

Matrix& scaling(Matrix& out, float sx, float sy, float sz);
Matrix& scaling(Matrix& out, const Vector3& s);
Matrix& translation(Matrix& out, float x, float y, float z);
Matrix& translation(Matrix& out, const Vector3& t);

// Roll about z first, then pitch about x, then yaw about y; angles in radians, left-handed.
Matrix& rotationYawPitchRoll(Matrix& out, float yaw, float pitch, float roll);

// The rotation of a unit quaternion. The zero quaternion gives the identity.
Matrix& rotationFromQuaternion(Matrix& out, const Quaternion& q);

// Left-handed view matrix of an eye looking at a target. When eye equals target, or up is parallel
// to the view direction, the degenerate axes come out as zero vectors rather than NaNs.
Matrix& lookAtLH(Matrix& out, const Vector3& eye, const Vector3& target, const Vector3& up);

// Left-handed perspective projection: vertical field of view in radians, aspect = width / height,
// depth from zNear to zFar mapped onto 0 to 1.
Matrix& perspectiveFovLH(Matrix& out, float fovY, float aspect, float zNear, float zFar);

// Left-handed orthographic projection of a width x height volume centred on the origin, depth from
// zNear to zFar mapped onto 0 to 1.
Matrix& orthoLH(Matrix& out, float width, float height, float zNear, float zFar);

// The projection of every screen-space pass: a width x height screen centred on the origin, depth 0
// to 100000.
Matrix& orthoProjection(Matrix& out, float width, float height);

// Rotate, then scale along the world axes, then translate: R x S x T.
Matrix& composeTransform(Matrix& out, float tx, float ty, float tz, float yaw, float pitch, float roll,
                         float sx, float sy, float sz);
Matrix& composeTransformUniform(Matrix& out, float tx, float ty, float tz, float yaw, float pitch, float roll,
                                float s);

}  // namespace math
