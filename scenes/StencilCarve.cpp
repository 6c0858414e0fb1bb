// The stencil carve: nine fixed steps of depth, stencil and colour-write states.
#include "scenes/StencilCarve.h"

#include "gfx/DeviceGlobals.h"
#include "post/RenderStates.h"
#include "scenes/MeshDraws.h"

namespace scenes {

using namespace platform::device;

namespace {

void state(RenderState which, uint32_t value) {
    if (gfx::device) gfx::device->setRenderState(which, value);
}

}  // namespace

void StencilCarve(resources::Mesh* meshA, Texture* textureA, float scaleA, resources::Mesh* meshB,
                  Texture* textureB, float scaleB, float fade) {
    // 1: the depth of A's front faces, no colour.
    post::SetBlendMode(false, BlendOpAdd, BlendSrcAlpha, BlendInvSrcAlpha);
    post::SetCullAndDepth(CullCcw, true);
    state(RenderStateZEnable, 1);
    state(RenderStateZWriteEnable, 1);
    state(RenderStateZFunc, CompareLess);
    state(RenderStateColorWriteEnable, 0);
    DrawMeshPlain(meshA, scaleA);

    // 2: +1 for each front face of B in front of that depth.
    state(RenderStateStencilEnable, 1);
    state(RenderStateStencilFail, StencilOpKeep);
    state(RenderStateStencilPass, StencilOpIncr);
    state(RenderStateStencilFunc, CompareAlways);
    state(RenderStateStencilZFail, StencilOpKeep);
    state(RenderStateStencilRef, 0);
    state(RenderStateCullMode, CullCcw);
    state(RenderStateZWriteEnable, 0);
    DrawMeshPlain(meshB, scaleB);

    // 3: -1 (saturating) for each back face of B in front of it.
    state(RenderStateStencilEnable, 1);
    state(RenderStateStencilFail, StencilOpKeep);
    state(RenderStateStencilPass, StencilOpDecrSat);
    state(RenderStateStencilFunc, CompareAlways);
    state(RenderStateStencilRef, 0);
    state(RenderStateCullMode, CullCw);
    DrawMeshPlain(meshB, scaleB);

    // 4: A where its depth is unchanged and the count is not 0.
    state(RenderStateColorWriteEnable, ColorWriteAll);
    state(RenderStateZFunc, CompareEqual);
    state(RenderStateStencilFail, StencilOpKeep);
    state(RenderStateStencilPass, StencilOpIncr);
    state(RenderStateStencilZFail, StencilOpKeep);
    state(RenderStateStencilFunc, CompareNotEqual);
    state(RenderStateStencilRef, 0);
    state(RenderStateCullMode, CullCcw);
    DrawMeshTextured(meshA, textureA, scaleA, fade);

    // 5: mark with 3 where B's faces lie behind the current depth.
    state(RenderStateColorWriteEnable, 0);
    state(RenderStateStencilFail, StencilOpKeep);
    state(RenderStateStencilPass, StencilOpReplace);
    state(RenderStateStencilZFail, StencilOpKeep);
    state(RenderStateStencilFunc, CompareAlways);
    state(RenderStateZFunc, CompareGreater);
    state(RenderStateZWriteEnable, 0);
    state(RenderStateStencilRef, 3);
    state(RenderStateCullMode, CullCcw);
    DrawMeshTextured(meshB, textureB, scaleB, fade);

    // 6: a fresh depth buffer.
    if (gfx::device) {
        gfx::device->clear(ClearZBuffer, 0, 1.0f, 0);
        gfx::device->clear(ClearZBuffer, 0, 1.0f, 0);
    }

    // 7 and 8: B, then A, with normal depth testing on the pixels marked 3.
    state(RenderStateZEnable, 1);
    state(RenderStateZWriteEnable, 1);
    state(RenderStateZFunc, CompareLess);
    state(RenderStateColorWriteEnable, ColorWriteAll);
    state(RenderStateStencilFail, StencilOpKeep);
    state(RenderStateStencilPass, StencilOpKeep);
    state(RenderStateStencilZFail, StencilOpKeep);
    state(RenderStateStencilFunc, CompareEqual);
    state(RenderStateStencilRef, 3);
    state(RenderStateCullMode, CullCcw);
    DrawMeshTextured(meshB, textureB, scaleB, fade);

    state(RenderStateZWriteEnable, 1);
    state(RenderStateZEnable, 1);
    state(RenderStateZFunc, CompareLess);
    state(RenderStateColorWriteEnable, ColorWriteAll);
    state(RenderStateStencilFail, StencilOpKeep);
    state(RenderStateStencilPass, StencilOpKeep);
    state(RenderStateStencilZFail, StencilOpKeep);
    state(RenderStateStencilFunc, CompareEqual);
    state(RenderStateStencilRef, 3);
    state(RenderStateCullMode, CullCcw);
    DrawMeshTextured(meshA, textureA, scaleA, fade);

    // 9: back to plain depth-tested drawing.
    post::SetPlainDepthStates();
}

}  // namespace scenes
