// The global camera and its matrices.
#include "math/Camera.h"

namespace math {

// One object for the whole run; set writes eye, target and fov into it, and viewProjection reads
// all of them back each call.
Camera camera;

void Camera::set(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ,
                 float fov_) {
    eye = {eyeX, eyeY, eyeZ};
    target = {targetX, targetY, targetZ};
    fov = fov_;
}

Matrix& Camera::viewMatrix(Matrix& out) const {
    return lookAtLH(out, eye, target, up);
}

Matrix& Camera::projectionMatrix(Matrix& out) const {
    return perspectiveFovLH(out, fov, aspect, nearPlane, farPlane);
}

Matrix& Camera::viewProjection(Matrix& out) const {
    Matrix view, projection;
    // The view is made first and the projection second, so a point passes through the view before
    // the projection; both temporaries die with the call.
    return multiply(out, viewMatrix(view), projectionMatrix(projection));
}

}  // namespace math
