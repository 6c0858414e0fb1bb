// The stencil carve's nine steps as a table: the render states each sets, in order, then its draw; and
// the trace they give for two meshes.
#pragma once

#include <string>

#include "tests/scenes/SceneFixture.h"

namespace scenetest {

enum class CarveDraw { None, PlainA, PlainB, TexturedA, TexturedB };

struct CarveStep {
    Lines states;  // trace lines; step 6 clears instead
    CarveDraw draw;
};

// Comparisons: 2 less, 3 equal, 5 greater, 6 not equal, 8 always. Stencil operations: 1 keep, 3 replace,
// 5 saturating decrement, 7 wrapping increment. Cull modes: 2 clockwise, 3 counter-clockwise.
const CarveStep kCarveSteps[] = {
    {noBlend + cullAndDepth(3, 1) + Lines{"ZEnable 1", "ZWriteEnable 1", "ZFunc 2", "ColorWriteEnable 0"},
     CarveDraw::PlainA},
    {{"StencilEnable 1", "StencilFail 1", "StencilPass 7", "StencilFunc 8", "StencilZFail 1", "StencilRef 0",
      "CullMode 3", "ZWriteEnable 0"},
     CarveDraw::PlainB},
    {{"StencilEnable 1", "StencilFail 1", "StencilPass 5", "StencilFunc 8", "StencilRef 0", "CullMode 2"},
     CarveDraw::PlainB},
    {{"ColorWriteEnable 15", "ZFunc 3", "StencilFail 1", "StencilPass 7", "StencilZFail 1", "StencilFunc 6",
      "StencilRef 0", "CullMode 3"},
     CarveDraw::TexturedA},
    {{"ColorWriteEnable 0", "StencilFail 1", "StencilPass 3", "StencilZFail 1", "StencilFunc 8", "ZFunc 5",
      "ZWriteEnable 0", "StencilRef 3", "CullMode 3"},
     CarveDraw::TexturedB},
    {{"clear depth 1", "clear depth 1"}, CarveDraw::None},
    {{"ZEnable 1", "ZWriteEnable 1", "ZFunc 2", "ColorWriteEnable 15", "StencilFail 1", "StencilPass 1",
      "StencilZFail 1", "StencilFunc 3", "StencilRef 3", "CullMode 3"},
     CarveDraw::TexturedB},
    {{"ZWriteEnable 1", "ZEnable 1", "ZFunc 2", "ColorWriteEnable 15", "StencilFail 1", "StencilPass 1",
      "StencilZFail 1", "StencilFunc 3", "StencilRef 3", "CullMode 3"},
     CarveDraw::TexturedA},
    {{"ZFunc 2", "ZWriteEnable 1", "ColorWriteEnable 15", "StencilEnable 0"}, CarveDraw::None},
};

// The trace of the carve of mesh A (with its texture) and mesh B, drawn with `fade` and lit from `light`
// (the camera's eye, as its three floats).
inline Lines carveTrace(const std::string& meshA, const std::string& textureA, const std::string& meshB,
                        const std::string& textureB, const std::string& fade, const std::string& light) {
    auto textured = [&](const std::string& mesh, const std::string& texture) {
        return pass("brannik 1",
                    "matWorldViewProjection tex0=" + texture + " LightPosition=" + light + " fade=" + fade,
                    {"draw " + mesh});
    };
    Lines out;
    for (const CarveStep& step : kCarveSteps) {
        out = out + step.states;
        switch (step.draw) {
            case CarveDraw::PlainA:
                out = out + pass("brannik 0", "matWorldViewProjection", {"draw " + meshA});
                break;
            case CarveDraw::PlainB:
                out = out + pass("brannik 0", "matWorldViewProjection", {"draw " + meshB});
                break;
            case CarveDraw::TexturedA:
                out = out + textured(meshA, textureA);
                break;
            case CarveDraw::TexturedB:
                out = out + textured(meshB, textureB);
                break;
            case CarveDraw::None:
                break;
        }
    }
    return out;
}

}  // namespace scenetest
