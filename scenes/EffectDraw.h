// One draw of the scenes' pattern: select a scene effect, set its parameters by name, begin a pass, draw a
// mesh or the particles, end the pass.
#pragma once

#include <cstdint>

#include "math/Matrix.h"
#include "math/Vector.h"
#include "platform/device/Resource.h"
#include "platform/effect/Effect.h"
#include "resources/Mesh.h"

namespace scenes {

// The texture and mesh registered under a name: null after the registry's "No Match" notice.
platform::device::Texture* sceneTexture(const char* name);
resources::Mesh* sceneMesh(const char* name);

// Selects the effect on construction; each setter writes one parameter on the current effect, in the
// order called. A texture or mesh that is missing (a failed lookup, an empty render target) marks the
// draw as missing: its pass is then neither begun nor drawn, so nothing is drawn with whatever the
// device still holds. A missing effect shows its notice and draws nothing too.
class EffectDraw {
  public:
    explicit EffectDraw(const char* effect);

    EffectDraw& matrix(const char* name, const math::Matrix& value);
    EffectDraw& texture(const char* name, platform::device::Texture* value);
    EffectDraw& value(const char* name, float value);
    EffectDraw& vector(const char* name, const math::Vector3& value);
    EffectDraw& floats(const char* name, const float* values, uint32_t count);

    // Begins `pass`, draws the mesh (uploading its working vertices first when `upload`), ends the pass.
    void draw(uint32_t pass, resources::Mesh* mesh, bool upload = false);
    // Begins `pass`, runs `drawCall`, ends the pass.
    template <class DrawCall>
    void drawWith(uint32_t pass, DrawCall&& drawCall) {
        if (missing_) return;
        if (beginPass(pass)) drawCall();
        endPass();
    }

  private:
    bool beginPass(uint32_t pass);
    void endPass();

    platform::effect::Effect* effect_;
    bool missing_ = false;
};

}  // namespace scenes
