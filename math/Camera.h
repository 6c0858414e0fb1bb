// The show's one perspective camera, pointed by the main loop each frame and adjusted by the scenes.
#pragma once

#include "math/Matrix.h"
#include "math/Vector.h"

namespace math {

class Camera {
  public:
    // Stores eye, target and field of view; `up` and the clip planes stay as they are.
    void set(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ, float fov);

    // Each writes its result into `out` and hands it back; nothing is cached between calls.
    Matrix& viewMatrix(Matrix& out) const;
    Matrix& projectionMatrix(Matrix& out) const;
    // View x projection: applied after a world matrix, world x viewProjection.
    Matrix& viewProjection(Matrix& out) const;

    Vector3 up{0.0f, -1.0f, 0.0f};  // written directly by the scenes, kept across frames
    Vector3 eye;                    // camera position
    Vector3 target;                 // point looked at
    float fov = 0.0f;               // vertical field of view in radians
    // The projection is always 16:9 and 1 to 10000 deep, whatever the screen's shape.
    const float nearPlane = 1.0f;
    const float farPlane = 10000.0f;
    const float aspect = 16.0f / 9.0f;
};

// Lives for the whole run (constant-initialised, so usable before and after main).
extern Camera camera;

}  // namespace math
