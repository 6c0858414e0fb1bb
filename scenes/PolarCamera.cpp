// Polar camera coordinates.
#include "scenes/PolarCamera.h"

#include "math/Camera.h"
#include "math/Scalar.h"

namespace scenes {

void PolarCamera() {
    math::Camera& camera = math::camera;
    const math::Vector3 e = camera.eye;
    const math::Vector3 c = camera.target;
    // Example: eye (80, 10, 0) becomes (0, 10, 80); the same radius at angle pi/2 gives (80, 10,
    // 0).
    camera.set(math::sin(e.z) * e.x, e.y, math::cos(e.z) * e.x, math::sin(c.z) * c.x, c.y,
               math::cos(c.z) * c.x, camera.fov);
}

}  // namespace scenes
