// The cell renderer.
#include "tools/assetsheet/CellRenderer.h"

#include <algorithm>
#include <functional>

#include "core/DisplaySettings.h"
#include "gfx/DeviceGlobals.h"
#include "math/Camera.h"
#include "resources/Mesh.h"
#include "resources/MeshProxy.h"
#include "resources/TextureStack.h"

namespace assetsheet {
namespace {

using namespace platform::device;

// Passes 0 and 1 shade a mesh by its normal, in a flat colour or textured; pass 2 lays a picture over a
// checkerboard. The flat pass samples no texture, since the device skips draws that sample a missing one.
const char* kSheetEffect = R"(float4x4 matWorldViewProjection;
float4x4 matWorld;
float4 color = {1, 1, 1, 1};
float lit = 1;
float3 lightDirection = {0, 0, -1};
texture tex0 { filter = linear; mipfilter = linear; address = wrap; }
vertex {
    out vec3 normal;
    out vec2 uv;
    void vsMesh() {
        gl_Position = matWorldViewProjection * inPosition;
        normal = mat3(matWorld) * inNormal;
        uv = inTexCoord0.xy;
    }
}
fragment {
    in vec3 normal;
    in vec2 uv;
    vec4 shaded(vec4 base) {
        float light = max(dot(normalize(normal), normalize(lightDirection)), 0.0);
        return vec4(base.rgb * (lit > 0.5 ? 0.3 + 0.7 * light : 1.0), 1.0);
    }
    void psFlat() { outColor = shaded(color); }
    void psTextured() { outColor = shaded(texture(tex0, uv)); }
    void psPicture() {
        vec4 picture = texture(tex0, uv);
        vec2 square = floor(gl_FragCoord.xy / 24.0);
        vec3 board = vec3(mod(square.x + square.y, 2.0) < 1.0 ? 0.36 : 0.24);
        outColor = vec4(mix(board, picture.rgb, picture.a), 1.0);
    }
}
technique Sheet {
    pass 0 { vertex = vsMesh; fragment = psFlat; ZEnable = true; ZWriteEnable = true; ZFunc = Less; }
    pass 1 { vertex = vsMesh; fragment = psTextured; ZEnable = true; ZWriteEnable = true; ZFunc = Less; }
    pass 2 { vertex = vsMesh; fragment = psPicture; ZEnable = false; CullMode = None; }
}
)";

// The clear colour shared by both kinds of cell, passed as one packed 32-bit value to
// device.clear.
constexpr uint32_t kBackground = 0xFF16121E;

// Wraps a draw in the effect's begin/end and beginPass/endPass for one pass of technique Sheet: 0
// flat, 1 textured, 2 picture. The pass count the effect reports is ignored. Callers set the
// effect's parameters before calling it.
void drawWith(platform::effect::Effect& effect, uint32_t pass, const std::function<void()>& draw) {
    uint32_t passes = 0;
    effect.begin(&passes, 0);
    effect.beginPass(pass);
    draw();
    effect.endPass();
    effect.end();
}

// Both draw methods call this after endScene, so the returned Pixels hold the finished cell.
Pixels readBack() {
    Pixels pixels;
    gfx::device->readPixels(nullptr, &pixels);
    return pixels;
}

}  // namespace

// Steps run in a fixed order: the effect, then the vertex declaration, then the filled vertex
// buffer, then the filled index buffer. Any failure returns false at once. On an effect failure,
// createEffect fills `error`; on the others the fixed message below is used, and only when `error`
// is non-null.
bool CellRenderer::create(std::string* error) {
    Device& device = *gfx::device;
    if (failed(platform::effect::createEffect(device, kSheetEffect, "assetsheet.fx", effect_.put(), error)))
        return false;
    layout_ = Ref<VertexDeclaration>(resources::buildVertexDeclaration(0x0007));
    // A unit quad facing the camera, texture (0, 0) at its top-left corner.
    const resources::MeshVertex corners[4] = {{{-0.5f, 0.5f, 0}, {0, 0, -1}, {0, 0}},
                                              {{0.5f, 0.5f, 0}, {0, 0, -1}, {1, 0}},
                                              {{0.5f, -0.5f, 0}, {0, 0, -1}, {1, 1}},
                                              {{-0.5f, -0.5f, 0}, {0, 0, -1}, {0, 1}}};
    // Two triangles, 0-1-2 and 0-2-3, share the diagonal from the top-left to the bottom-right
    // corner. Pass 2 sets CullMode None, so their winding does not hide the picture.
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    void* data = nullptr;
    // A null layout_ is reported with the same message as a refused buffer.
    if (!layout_ ||
        failed(device.createVertexBuffer(sizeof corners, UsageWriteOnly, 0, PoolDefault, quad_.put())) ||
        failed(quad_->lock(0, 0, &data, 0))) {
        if (error) *error = "the device refused the quad";
        return false;
    }
    // The four vertices go into the locked memory, which is unlocked before any draw reads it.
    std::copy(corners, corners + 4, static_cast<resources::MeshVertex*>(data));
    quad_->unlock();
    // The 16-bit index format matches the uint16_t indices: six of them, 12 bytes.
    if (failed(device.createIndexBuffer(sizeof indices, UsageWriteOnly, FormatIndex16, PoolDefault,
                                        quadIndices_.put())) ||
        failed(quadIndices_->lock(0, 0, &data, 0))) {
        if (error) *error = "the device refused the quad";
        return false;
    }
    std::copy(indices, indices + 6, static_cast<uint16_t*>(data));
    quadIndices_->unlock();
    return true;
}

// Fits the unit quad inside a square back buffer with a 4% margin. Only screenWidth is read, for
// both axes of the orthographic projection. For example, with screenWidth 1000 the margin is 40
// and room is 920. Aspect 2 then gives a 920 x 460 quad, and aspect 0.5 gives 460 x 920.
Pixels CellRenderer::drawPicture(Texture* texture, float aspect) {
    Device& device = *gfx::device;
    const float size = float(core::DisplaySettings.screenWidth);
    const float margin = size * 0.04f, room = size - 2 * margin;
    const float width = aspect >= 1 ? room : room * aspect, height = aspect >= 1 ? room / aspect : room;
    math::Matrix scale, projection;
    math::scaling(scale, width, height, 1);
    math::orthoProjection(projection, size, size);
    // Scale comes before projection, the same world-then-view order drawMeshes uses.
    const math::Matrix worldViewProjection = scale * projection;

    device.beginScene();
    device.clear(ClearTarget | ClearZBuffer, kBackground, 1.0f, 0);
    effect_->setMatrix("matWorldViewProjection", worldViewProjection.data());
    effect_->setMatrix("matWorld", scale.data());
    effect_->setTexture("tex0", texture);
    drawWith(*effect_, 2, [&] {
        device.setVertexDeclaration(layout_.get());
        device.setStreamSource(0, quad_.get(), 0, sizeof(resources::MeshVertex));
        device.setIndices(quadIndices_.get());
        // Four vertices and two triangles, starting at index 0.
        device.drawIndexedPrimitive(PrimitiveTriangleList, 0, 0, 4, 0, 2);
    });
    device.endScene();
    effect_->setTexture("tex0", nullptr);
    return readBack();
}

// Writes the view's up vector and eye into the shared math::camera and leaves them there for later
// users.
Pixels CellRenderer::drawMeshes(const MeshView& view) {
    Device& device = *gfx::device;
    math::Camera& camera = math::camera;
    camera.up = view.up;
    camera.set(view.eye.x, view.eye.y, view.eye.z, view.target.x, view.target.y, view.target.z, view.fov);
    math::Matrix viewProjection;
    camera.viewProjection(viewProjection);
    // The sheet's cells are square, while the show's camera is 16:9: widen the picture to the cell.
    math::Matrix squeeze;
    // Scales x by 16/9 after the camera projection. A point at clip x 0.5 lands at about 0.889,
    // filling the square cell sideways.
    math::scaling(squeeze, 16.0f / 9.0f, 1.0f, 1.0f);
    viewProjection = viewProjection * squeeze;
    // Light from over the viewer's left shoulder, so that the side seen is lit and wrong normals show dark.
    const math::Vector3 back = math::normalize(view.eye - view.target);
    const math::Vector3 right = math::normalize(math::cross(view.up, back * -1.0f));
    const math::Vector3 light = math::normalize(back + view.up * 0.7f - right * 0.5f);
    effect_->setFloatArray("lightDirection", &light.x, 3);

    device.beginScene();
    device.clear(ClearTarget | ClearZBuffer, kBackground, 1.0f, 0);
    // Blending is off; meshes are ordered only by the depth test of passes 0 and 1.
    device.setRenderState(RenderStateAlphaBlendEnable, 0);
    // Views with cullBackFaces false, such as both sky views, draw back faces too.
    device.setRenderState(RenderStateCullMode, view.cullBackFaces ? CullCcw : CullNone);
    // A placement whose mesh name is not in the registry is skipped without error. A null texture
    // name, or one not found, leaves texture null, so the mesh takes flat pass 0 in its `color`.
    for (const MeshPlacement& placement : view.meshes) {
        resources::Mesh* mesh = resources::meshProxy.find(placement.mesh);
        Texture* texture = placement.texture ? resources::textureStack.find(placement.texture) : nullptr;
        if (!mesh) continue;
        const math::Matrix worldViewProjection = placement.world * viewProjection;
        effect_->setMatrix("matWorldViewProjection", worldViewProjection.data());
        effect_->setMatrix("matWorld", placement.world.data());
        effect_->setFloatArray("color", placement.color, 4);
        // The shader compares `lit` with 0.5, so 1 shades by the normals and 0 shows the base
        // colour unchanged.
        effect_->setFloat("lit", view.lit ? 1.0f : 0.0f);
        effect_->setTexture("tex0", texture);
        drawWith(*effect_, texture ? 1 : 0, [&] { mesh->draw(); });
    }
    device.endScene();
    effect_->setTexture("tex0", nullptr);
    return readBack();
}

}  // namespace assetsheet
