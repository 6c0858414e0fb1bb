// Headless smoke picture: a few lit meshes drawn through an effect into a multisampled render texture,
// resolved, drawn letterboxed onto the back buffer and written as a PNG for a person to look at.
//
//   smoke [output.png]     (default: smoke.png in the current folder)
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/DisplaySettings.h"
#include "gfx/DeviceGlobals.h"
#include "gfx/GraphicsDevice.h"
#include "gfx/RenderTexture.h"
#include "math/Matrix.h"
#include "platform/device/gl/GlAdapter.h"
#include "platform/effect/Effect.h"
#include "platform/image/Image.h"

namespace {

using namespace platform::device;
using platform::effect::Effect;

// Pass 0 lights a mesh by its normal in a flat colour; pass 1 draws a texture on a screen-space quad.
const char* kSmokeEffect = R"(float4x4 matWorldViewProjection;
float4x4 matWorld;
float4 color = {1, 1, 1, 1};
float3 lightDirection = {0.4, 0.8, -0.45};
texture tex0 { filter = linear; address = clamp; }
vertex {
    out vec3 normal;
    out vec2 uv;
    void vsLit() { gl_Position = matWorldViewProjection * inPosition; normal = mat3(matWorld) * inNormal; uv = vec2(0); }
    void vsScreen() { gl_Position = matWorldViewProjection * inPosition; uv = inTexCoord0.xy; normal = vec3(0); }
}
fragment {
    in vec3 normal;
    in vec2 uv;
    void psLit() {
        float d = max(dot(normalize(normal), normalize(lightDirection)), 0.0);
        outColor = vec4(color.rgb * (0.25 + 0.75 * d), 1.0);
    }
    void psTexture() { outColor = texture(tex0, uv); }
}
technique Smoke {
    pass 0 { vertex = vsLit; fragment = psLit; ZEnable = true; CullMode = None; }
    pass 1 { vertex = vsScreen; fragment = psTexture; ZEnable = false; CullMode = None; }
}
)";

// Laid out to match kLayout: position at byte 0, normal at 12 and texture coordinates at 24, 32
// bytes in all; that size is also the stride given to setStreamSource.
struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

// Each element gives the stream (0), the byte offset, the type and the usage. The offsets must
// stay in step with Vertex's fields.
const VertexElement kLayout[] = {{0, 0, DeclTypeFloat3, DeclMethodDefault, DeclUsagePosition, 0},
                                 {0, 12, DeclTypeFloat3, DeclMethodDefault, DeclUsageNormal, 0},
                                 {0, 24, DeclTypeFloat2, DeclMethodDefault, DeclUsageTexCoord, 0},
                                 VertexElementEnd};

// Indexed triangles in device buffers.
struct Mesh {
    // vertexCount and triangleCount are what drawIndexedPrimitive is given. upload sets them only
    // after both buffers are filled.
    Ref<VertexBuffer> vertices;
    Ref<IndexBuffer> indices;
    uint32_t vertexCount = 0;
    uint32_t triangleCount = 0;
};

// Copies the arrays into new buffers; false when the device refuses them.
bool upload(Device& device, const std::vector<Vertex>& vertices, const std::vector<uint16_t>& indices,
            Mesh* out) {
    // Sizes are in bytes. Indices are 16-bit, so a mesh can reach at most 65536 vertices.
    uint32_t vertexBytes = static_cast<uint32_t>(vertices.size() * sizeof(Vertex));
    uint32_t indexBytes = static_cast<uint32_t>(indices.size() * sizeof(uint16_t));
    void* data = nullptr;
    // If a creation or lock fails, this returns at once and leaves out partly made; every caller
    // then gives up.
    if (failed(device.createVertexBuffer(vertexBytes, UsageWriteOnly, 0, PoolDefault, out->vertices.put())) ||
        failed(out->vertices->lock(0, 0, &data, 0)))
        return false;
    // Vertex holds only floats, so copying it into the locked memory writes exactly the layout
    // kLayout describes.
    std::copy(vertices.begin(), vertices.end(), static_cast<Vertex*>(data));
    out->vertices->unlock();
    if (failed(device.createIndexBuffer(indexBytes, UsageWriteOnly, FormatIndex16, PoolDefault,
                                        out->indices.put())) ||
        failed(out->indices->lock(0, 0, &data, 0)))
        return false;
    std::copy(indices.begin(), indices.end(), static_cast<uint16_t*>(data));
    out->indices->unlock();
    out->vertexCount = static_cast<uint32_t>(vertices.size());
    // Indices come in threes, one triangle each.
    out->triangleCount = static_cast<uint32_t>(indices.size() / 3);
    return true;
}

// One quad per face of a unit box, each with its own normal.
bool makeBox(Device& device, Mesh* out) {
    // Each face is a normal n and two in-plane axes a and b. Its corners are n ± a ± b, so the box
    // spans -1 to 1 on every axis: for the +x face, x is 1 and y and z range over ±1.
    const float axes[6][3][3] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
                                 {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {0, 0, -1}, {1, 0, 0}},
                                 {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    for (const auto& face : axes) {
        const float* n = face[0];
        const float* a = face[1];
        const float* b = face[2];
        // first is the index of this face's first vertex, so the triangles 0,1,2 and 0,2,3 land on
        // its own four corners; for the third face it is 8.
        uint16_t first = static_cast<uint16_t>(vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            vertices.push_back({n[0] + c[0] * a[0] + c[1] * b[0], n[1] + c[0] * a[1] + c[1] * b[1],
                                n[2] + c[0] * a[2] + c[1] * b[2], n[0], n[1], n[2], 0, 0});
        }
        for (uint16_t i : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<uint16_t>(first + i));
    }
    return upload(device, vertices, indices, out);
}

// A ring of flat-shaded triangles around the y axis, pointing up: a low cone.
bool makeCone(Device& device, uint32_t sides, Mesh* out) {
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    const float pi = 3.14159265f;
    for (uint32_t i = 0; i < sides; ++i) {
        // am is the middle angle of the side. Using one normal there for all three corners makes
        // each side flat-shaded, and (0.8 cos, 0.6, 0.8 sin) has length 1.
        float a0 = 2 * pi * i / sides, a1 = 2 * pi * (i + 1) / sides, am = (a0 + a1) / 2;
        float nx = std::cos(am) * 0.8f, ny = 0.6f, nz = std::sin(am) * 0.8f;
        uint16_t first = static_cast<uint16_t>(vertices.size());
        vertices.push_back({std::cos(a0), 0, std::sin(a0), nx, ny, nz, 0, 0});
        // The apex at height 1.5 is repeated per side so each triangle keeps its own normal: 24
        // sides give 72 vertices and 24 triangles.
        vertices.push_back({0, 1.5f, 0, nx, ny, nz, 0, 0});
        vertices.push_back({std::cos(a1), 0, std::sin(a1), nx, ny, nz, 0, 0});
        for (uint16_t k : {0, 1, 2}) indices.push_back(static_cast<uint16_t>(first + k));
    }
    return upload(device, vertices, indices, out);
}

// A quad in the xy plane from (x0, y0) to (x1, y1) facing -z, texture (0, 0) at its top-left corner.
bool makeQuad(Device& device, float x0, float y0, float x1, float y1, Mesh* out) {
    // Texture v runs from 0 on the y1 edge to 1 on the y0 edge; u runs from 0 at x0 to 1 at x1.
    std::vector<Vertex> vertices = {{x0, y1, 0, 0, 0, -1, 0, 0},
                                    {x1, y1, 0, 0, 0, -1, 1, 0},
                                    {x1, y0, 0, 0, 0, -1, 1, 1},
                                    {x0, y0, 0, 0, 0, -1, 0, 1}};
    return upload(device, vertices, {0, 1, 2, 0, 2, 3}, out);
}

// Wraps one indexed draw in the effect's begin, pass and end calls. The pass count that begin
// reports is not used because the caller picks the pass, and the vertex declaration must already
// be set.
void draw(Device& device, Effect& effect, uint32_t pass, const Mesh& mesh) {
    uint32_t passes = 0;
    effect.begin(&passes, 0);
    effect.beginPass(pass);
    device.setStreamSource(0, mesh.vertices.get(), 0, sizeof(Vertex));
    device.setIndices(mesh.indices.get());
    device.drawIndexedPrimitive(PrimitiveTriangleList, 0, 0, mesh.vertexCount, 0, mesh.triangleCount);
    effect.endPass();
    effect.end();
}

// One object in the scene: the mesh to draw, its world matrix and the colour sent to the effect's
// color parameter.
struct Placed {
    const Mesh* mesh;
    math::Matrix world;
    float color[4];
};

// The scene into the render texture: a floor, two boxes and a cone under a perspective camera.
void drawScene(Device& device, Effect& effect, const std::vector<Placed>& objects,
               gfx::RenderTexture& target) {
    math::Matrix view, projection;
    // Left-handed camera 4 up and 9 back, looking at a point just above the origin.
    math::lookAtLH(view, {0.0f, 4.0f, -9.0f}, {0.0f, 0.5f, 0.0f}, {0.0f, 1.0f, 0.0f});
    // The 16:9 aspect matches the picture band; the near plane is 1 and the far plane 100.
    math::perspectiveFovLH(projection, 0.8f, 16.0f / 9.0f, 1.0f, 100.0f);
    // Between begin and end, drawing goes into the render texture instead of the back buffer.
    target.begin();
    device.clear(ClearTarget | ClearZBuffer, 0xFF203048, 1.0f, 0);
    for (const Placed& object : objects) {
        // The product is taken world, then view, then projection. matWorld is also sent on its own
        // so the shader can turn normals for lighting.
        math::Matrix worldViewProjection = object.world * view * projection;
        effect.setMatrix("matWorldViewProjection", worldViewProjection.data());
        effect.setMatrix("matWorld", object.world.data());
        effect.setFloatArray("color", object.color, 4);
        draw(device, effect, 0, *object.mesh);
    }
    target.end();
}

}  // namespace

int main(int argc, char** argv) {
    const char* output = argc > 1 ? argv[1] : "smoke.png";

    // A 4:3 screen in full screen: the 16:9 picture band is 1024 x 576 with bars of 96 above and below.
    core::DisplaySettingsRecord& settings = core::DisplaySettings;
    // computeRenderSize derives the render size and letterbox offset from these settings; the
    // final message reads them back.
    settings.screenWidth = 1024;
    settings.screenHeight = 768;
    settings.refreshRate = 60;
    settings.aspect = core::aspect4by3;
    settings.fullScreen = true;
    settings.multisampleType = Multisample4;
    core::computeRenderSize(settings);

    gfx::GraphicsDevice graphics(
        [](std::string* error) { return makeGlAdapter(GlSurfaceKind::Headless, error); });
    if (!graphics.createWindowAndDevice()) {
        std::fprintf(stderr, "smoke: no device, nothing drawn\n");
        return 1;
    }
    Device& device = *gfx::device;

    Ref<Effect> effect;
    std::string errors;
    // When the effect fails to build, errors carries its messages.
    if (failed(platform::effect::createEffect(device, kSmokeEffect, "smoke.fx", effect.put(), &errors))) {
        std::fprintf(stderr, "smoke: %s", errors.c_str());
        return 1;
    }
    Ref<VertexDeclaration> layout;
    Mesh box, cone, floor, band;
    // The band quad is sized in pixels, screen width by render height, centred on the origin: 1024
    // × 576 reaches ±512 across and ±288 up and down.
    float w = static_cast<float>(settings.screenWidth);
    float h = static_cast<float>(settings.renderHeight);
    if (failed(device.createVertexDeclaration(kLayout, layout.put())) || !makeBox(device, &box) ||
        !makeCone(device, 24, &cone) || !makeQuad(device, -6, -6, 6, 6, &floor) ||
        !makeQuad(device, -w / 2, -h / 2, w / 2, h / 2, &band)) {
        std::fprintf(stderr, "smoke: the device refused the meshes\n");
        return 1;
    }
    // All four meshes share Vertex, so one declaration serves every draw.
    device.setVertexDeclaration(layout.get());

    gfx::RenderTexture scene;
    scene.create(1.0f, 1.0f, true, FormatX8R8G8B8);
    if (!scene.texture) return 1;  // the notice has said why

    math::Matrix flat, left, right, middle;
    // A quarter turn of pitch (π/2) lays the xy floor quad onto the xz plane.
    math::rotationYawPitchRoll(flat, 0.0f, 1.5707963f, 0.0f);  // the floor quad lies down, facing up
    math::composeTransformUniform(left, -2.2f, 1.0f, 0.5f, 0.6f, 0.0f, 0.0f, 1.0f);
    math::composeTransformUniform(right, 2.0f, 0.6f, -0.5f, 0.8f, 0.0f, 0.0f, 0.6f);
    math::composeTransformUniform(middle, 0.2f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 1.4f);
    // The box mesh is drawn twice, each time with its own matrix and colour; drawScene sets each
    // entry's parameters just before its draw.
    const std::vector<Placed> objects = {{&floor, flat, {0.55f, 0.55f, 0.6f, 1.0f}},
                                         {&box, left, {0.9f, 0.35f, 0.2f, 1.0f}},
                                         {&box, right, {0.25f, 0.7f, 0.35f, 1.0f}},
                                         {&cone, middle, {0.3f, 0.5f, 0.95f, 1.0f}}};
    drawScene(device, *effect, objects, scene);

    // The resolved picture onto the back buffer, in the band between the bars.
    math::Matrix screen;
    // The projection spans the full screen in pixels, so the centred band leaves equal bars: (768
    // − 576) / 2 = 96 rows above and below.
    math::orthoProjection(screen, w, static_cast<float>(settings.screenHeight));
    device.beginScene();
    // This black clear is what shows as the bars.
    device.clear(ClearTarget | ClearZBuffer, 0xFF000000, 1.0f, 0);
    effect->setMatrix("matWorldViewProjection", screen.data());
    // Pass 1 samples tex0, so the scene's texture is bound there before the band is drawn.
    effect->setTexture("tex0", scene.texture);
    draw(device, *effect, 1, band);
    device.endScene();
    device.present();

    Pixels pixels;
    // The null first argument reads the whole back buffer, which the failure message names.
    if (failed(device.readPixels(nullptr, &pixels))) {
        std::fprintf(stderr, "smoke: could not read the back buffer; %s not written\n", output);
        return 1;
    }
    std::string error;
    if (failed(
            platform::image::writePng(output, pixels.width, pixels.height, pixels.rgba.data(), 0, &error))) {
        std::fprintf(stderr, "smoke: %s\n", error.c_str());
        return 1;
    }
    // The band size and offset printed here let a viewer check the letterbox against the image.
    std::printf("smoke: wrote %s (%ux%u, picture band %ux%u at row %u)\n", output, pixels.width,
                pixels.height, settings.renderWidth, settings.renderHeight, settings.letterboxOffset);
    // Unbinds the scene texture from the effect before the locals holding them are destroyed on
    // return.
    effect->setTexture("tex0", nullptr);
    return 0;
}
