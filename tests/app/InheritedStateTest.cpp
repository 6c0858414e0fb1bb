// The camera's up at the start of a frame: the one the scene last shown before it leaves.
#include "app/InheritedState.h"

#include <gtest/gtest.h>

namespace {

TEST(InheritedStateTest, CameraUpIsTheOneTheLastSceneThatSetsItLeaves) {
    // Waves, googly, particles, sphere, waves, terrain, googly.
    show::sync::Track part;
    const float scenes[] = {1, 4, 3, 5, 1, 2, 4};
    for (uint32_t i = 0; i < 7; ++i) part.setKey(i * 10, {scenes[i], 0});
    app::ShowTracks tracks{};
    tracks.part = &part;

    const math::Vector3 down{0.0f, -1.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
    const struct {
        float row;
        math::Vector3 expected;
        const char* what;
    } cases[] = {
        {0.0f, down, "the start"},
        {5.0f, down, "waves from the start"},
        {15.0f, up, "googly"},
        {25.0f, up, "particles after googly"},
        {30.0f, up, "the sphere's first frame, after googly"},
        {30.5f, down, "the sphere after its first frame"},
        {45.0f, down, "waves after the sphere"},
        {55.0f, down, "terrain"},
        {65.0f, up, "googly again"},
    };
    for (const auto& c : cases) {
        const math::Vector3 got = app::inheritedCameraUp(tracks, c.row);
        EXPECT_EQ(got.y, c.expected.y) << c.what;
        EXPECT_EQ(got.x, 0.0f);
        EXPECT_EQ(got.z, 0.0f);
    }
}

}  // namespace
