// The polar camera: the frame loop's eye and target read as radius, height and angle around the y axis.
#include "scenes/PolarCamera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "math/Camera.h"

namespace {

// Each coordinate is compared within 1e-4, allowing for float rounding against the double sin and
// cos.
void expectPoint(const math::Vector3& actual, double x, double y, double z) {
    EXPECT_NEAR(actual.x, x, 1e-4);
    EXPECT_NEAR(actual.y, y, 1e-4);
    EXPECT_NEAR(actual.z, z, 1e-4);
}

TEST(PolarCamera, RadiusHeightAndAngleBecomePoints) {
    struct Case {
        float radius, height, angle;
    };
    // Includes a negative radius, which mirrors the point through the y axis, and a zero radius,
    // which collapses it onto the axis.
    const Case cases[] = {{100, 20, 0}, {100, 20, 1.5707964f}, {50, -5, 3.0f}, {-30, 7, 0.5f}, {0, 9, 2.0f}};
    for (const Case& eye : cases) {
        // The target uses half the radius, one unit higher and one radian further, so the eye and
        // target are checked against different inputs.
        const Case target = {eye.radius / 2, eye.height + 1, eye.angle + 1};
        SCOPED_TRACE(testing::Message() << eye.radius << " " << eye.height << " " << eye.angle);
        math::camera.set(eye.radius, eye.height, eye.angle, target.radius, target.height, target.angle, 0.9f);
        // Set beforehand so the check below shows PolarCamera leaves up unchanged.
        math::camera.up = {0, 1, 0};
        scenes::PolarCamera();
        // For example, radius 100, height 20, angle 0 gives (0, 20, 100).
        expectPoint(math::camera.eye, std::sin(eye.angle) * eye.radius, eye.height,
                    std::cos(eye.angle) * eye.radius);
        expectPoint(math::camera.target, std::sin(target.angle) * target.radius, target.height,
                    std::cos(target.angle) * target.radius);
        EXPECT_EQ(math::camera.fov, 0.9f);
        EXPECT_EQ(math::camera.up, math::Vector3(0, 1, 0));
    }
    // math::camera is shared global state, so up goes back to (0, -1, 0) for the other tests.
    math::camera.up = {0, -1, 0};
}

}  // namespace
