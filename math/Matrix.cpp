// Matrix builders with the standard left-handed, row-vector formulas.
#include "math/Matrix.h"

#include <cmath>

namespace math {

namespace {

// Fills the upper three columns from the four rows and gives the fourth column 0, 0, 0, 1. Callers
// pass {} as the last row when there is no translation.
Matrix& rows(Matrix& out, const Vector3& r0, const Vector3& r1, const Vector3& r2, const Vector3& r3) {
    const Vector3* r[4] = {&r0, &r1, &r2, &r3};
    for (int i = 0; i < 4; ++i) {
        out.m[i][0] = r[i]->x;
        out.m[i][1] = r[i]->y;
        out.m[i][2] = r[i]->z;
        out.m[i][3] = i == 3 ? 1.0f : 0.0f;
    }
    return out;
}

}  // namespace

// Exact float comparison of all sixteen entries: 0 and -0 compare equal, and any NaN entry makes
// the matrices unequal, even to themselves.
bool operator==(const Matrix& a, const Matrix& b) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (a.m[i][j] != b.m[i][j]) return false;
    return true;
}

Matrix& identity(Matrix& out) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out.m[i][j] = i == j ? 1.0f : 0.0f;
    return out;
}

Matrix& multiply(Matrix& out, const Matrix& a, const Matrix& b) {
    // The product goes into a local first, so `out` may be `a` or `b`. Writing straight into `out`
    // would overwrite entries that later products still read.
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] =
                a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    out = r;
    return out;
}

Matrix operator*(const Matrix& a, const Matrix& b) {
    Matrix out;
    return multiply(out, a, b);
}

Matrix& scaling(Matrix& out, float sx, float sy, float sz) {
    // Starting from the identity is what leaves the off-diagonal entries zero and m[3][3] one;
    // only the three scale factors are set after it.
    identity(out);
    out.m[0][0] = sx;
    out.m[1][1] = sy;
    out.m[2][2] = sz;
    return out;
}

Matrix& scaling(Matrix& out, const Vector3& s) {
    return scaling(out, s.x, s.y, s.z);
}

Matrix& translation(Matrix& out, float x, float y, float z) {
    identity(out);
    out.m[3][0] = x;
    out.m[3][1] = y;
    out.m[3][2] = z;
    return out;
}

Matrix& translation(Matrix& out, const Vector3& t) {
    return translation(out, t.x, t.y, t.z);
}

Matrix& rotationYawPitchRoll(Matrix& out, float yaw, float pitch, float roll) {
    // Rz(roll) x Rx(pitch) x Ry(yaw), multiplied out.
    const float cy = std::cos(yaw), sy = std::sin(yaw);
    const float cp = std::cos(pitch), sp = std::sin(pitch);
    const float cr = std::cos(roll), sr = std::sin(roll);
    return rows(out, {cr * cy + sr * sp * sy, sr * cp, sr * sp * cy - cr * sy},
                {cr * sp * sy - sr * cy, cr * cp, sr * sy + cr * sp * cy}, {cp * sy, -sp, cp * cy}, {});
}

Matrix& rotationFromQuaternion(Matrix& out, const Quaternion& q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // Nothing is divided by the quaternion's norm, so only a unit quaternion gives a pure
    // rotation.
    return rows(out, {1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy)},
                {2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx)},
                {2.0f * (xz + wy), 2.0f * (yz - wx), 1.0f - 2.0f * (xx + yy)}, {});
}

Matrix& lookAtLH(Matrix& out, const Vector3& eye, const Vector3& target, const Vector3& up) {
    const Vector3 zAxis = normalize(target - eye);
    const Vector3 xAxis = normalize(cross(up, zAxis));
    const Vector3 yAxis = cross(zAxis, xAxis);
    // The axes go in as columns and the last row moves the eye to the origin. Example: eye (0, 0,
    // -10), target the origin, up (0, -1, 0) give x (-1, 0, 0), y (0, -1, 0), z (0, 0, 1) and last
    // row (0, 0, 10), so the target lands at depth 10.
    return rows(out, {xAxis.x, yAxis.x, zAxis.x}, {xAxis.y, yAxis.y, zAxis.y}, {xAxis.z, yAxis.z, zAxis.z},
                {-dot(xAxis, eye), -dot(yAxis, eye), -dot(zAxis, eye)});
}

Matrix& perspectiveFovLH(Matrix& out, float fovY, float aspect, float zNear, float zFar) {
    // The half-angle tangent is taken in double and rounded once; a field of view of pi / 2 gives
    // tan(pi / 4) = 1, so yScale is 1.
    const float yScale = static_cast<float>(1.0 / std::tan(static_cast<double>(fovY) / 2.0));
    const float depth = zFar / (zFar - zNear);
    // Cleared first because only five entries are set below.
    out = Matrix{};
    out.m[0][0] = yScale / aspect;
    out.m[1][1] = yScale;
    out.m[2][2] = depth;
    // Copies view-space z into w for the perspective divide. Depth is (z x depth - zNear x depth)
    // / z: 0 at zNear and 1 at zFar. The camera's 1 and 10000 give depth 10000 / 9999.
    out.m[2][3] = 1.0f;
    out.m[3][2] = -zNear * depth;
    return out;
}

Matrix& orthoLH(Matrix& out, float width, float height, float zNear, float zFar) {
    identity(out);
    out.m[0][0] = 2.0f / width;
    out.m[1][1] = 2.0f / height;
    out.m[2][2] = 1.0f / (zFar - zNear);
    // z = zNear gives zNear / (zFar - zNear) + zNear / (zNear - zFar) = 0, and z = zFar gives 1.
    out.m[3][2] = zNear / (zNear - zFar);
    return out;
}

Matrix& orthoProjection(Matrix& out, float width, float height) {
    // With zNear 0, m[3][2] is 0 and m[2][2] is 1 / 100000, so depth is z / 100000.
    return orthoLH(out, width, height, 0.0f, 100000.0f);
}

Matrix& composeTransform(Matrix& out, float tx, float ty, float tz, float yaw, float pitch, float roll,
                         float sx, float sy, float sz) {
    Matrix r, s, t;
    rotationYawPitchRoll(r, yaw, pitch, roll);
    scaling(s, sx, sy, sz);
    translation(t, tx, ty, tz);
    // Relies on multiply's local copy: `out` is both an operand and the result in the outer call.
    return multiply(out, multiply(out, r, s), t);
}

Matrix& composeTransformUniform(Matrix& out, float tx, float ty, float tz, float yaw, float pitch, float roll,
                                float s) {
    return composeTransform(out, tx, ty, tz, yaw, pitch, roll, s, s, s);
}

}  // namespace math
