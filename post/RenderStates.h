// The two render-state operations through which every scene, filter and overlay sets culling, depth
// testing and blending.
#pragma once

#include <cstdint>

namespace post {

// Sets the cull mode (1 none, 2 clockwise, 3 counter-clockwise), then the depth test (on or off).
void SetCullAndDepth(uint32_t cullMode, bool depthEnable);

// Turns blending on or off; only when on, then sets the blend operation and the source and destination
// factors, in that order. Turning it off leaves the three blend values as they were.
void SetBlendMode(bool enable, uint32_t blendOp, uint32_t srcBlend, uint32_t destBlend);

// Depth test "less" with depth writes, every colour channel, no stencil test: how the stencil carve
// leaves the device, and so how every frame of the show after its first finds it.
void SetPlainDepthStates();

}  // namespace post
