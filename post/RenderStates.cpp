// Culling, depth test and blending, set on the global device.
#include "post/RenderStates.h"

#include "gfx/DeviceGlobals.h"

namespace post {

using namespace platform::device;

void SetCullAndDepth(uint32_t cullMode, bool depthEnable) {
    // Every setter here returns at once when there is no device, so callers need not check for
    // one.
    if (!gfx::device) return;
    gfx::device->setRenderState(RenderStateCullMode, cullMode);
    gfx::device->setRenderState(RenderStateZEnable, depthEnable ? 1 : 0);
}

void SetBlendMode(bool enable, uint32_t blendOp, uint32_t srcBlend, uint32_t destBlend) {
    if (!gfx::device) return;
    gfx::device->setRenderState(RenderStateAlphaBlendEnable, enable ? 1 : 0);
    // With blending off, the operation and factors keep their earlier values; every call that
    // turns blending on sets all three again.
    if (!enable) return;
    gfx::device->setRenderState(RenderStateBlendOp, blendOp);
    gfx::device->setRenderState(RenderStateSrcBlend, srcBlend);
    gfx::device->setRenderState(RenderStateDestBlend, destBlend);
}

// Sets a less-than depth function with depth writes, all colour channels and no stencil; it leaves
// the depth test itself alone, which SetCullAndDepth turns on or off.
void SetPlainDepthStates() {
    if (!gfx::device) return;
    gfx::device->setRenderState(RenderStateZFunc, CompareLess);
    gfx::device->setRenderState(RenderStateZWriteEnable, 1);
    gfx::device->setRenderState(RenderStateColorWriteEnable, ColorWriteAll);
    gfx::device->setRenderState(RenderStateStencilEnable, 0);
}

}  // namespace post
