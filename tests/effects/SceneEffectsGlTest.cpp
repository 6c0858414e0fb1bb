// The scene effect files on the OpenGL back end: each compiles, offers the passes its draws begin and
// accepts every parameter they set; and the behaviour the scenes and overlays rely on shows in pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "math/Matrix.h"
#include "platform/device/gl/GlAdapter.h"
#include "platform/device/gl/GlDevice.h"
#include "platform/effect/Effect.h"

namespace {

using namespace platform::device;
using platform::effect::Effect;

// 128 x 72 keeps the 16:9 aspect that the perspective matrices below assume, while staying small
// enough to read back quickly.
constexpr uint32_t kWidth = 128;
constexpr uint32_t kHeight = 72;

// Selects which Effect setter the table-driven test calls for a parameter, and so how many floats
// it passes.
enum class Kind { Matrix, Float, Float3, Float4, Texture };

struct Param {
    const char* name;
    Kind kind;
};

struct EffectFile {
    const char* name;
    const char* path;  // in the data folder
    // The pass indices the scene code begins; the effect may have more passes, but must have at
    // least these.
    std::vector<uint32_t> passes;
    // The parameters those draws set; each must be accepted with the kind given here.
    std::vector<Param> params;
};

// Every scene effect with the passes its draws begin and the parameters they set.
const std::vector<EffectFile> kEffectFiles = {
    {"partikkel",
     "brumvale/shaders/particle.fx",
     {0},
     {{"tex0", Kind::Texture},
      {"matViewProjection", Kind::Matrix},
      {"matView", Kind::Matrix},
      {"FogEnd", Kind::Float},
      {"alpha", Kind::Float},
      {"const_rot", Kind::Float},
      {"CameraPosition", Kind::Float3},
      {"Light1", Kind::Float3},
      {"Light2", Kind::Float3},
      {"Light3", Kind::Float3},
      {"Light4", Kind::Float3},
      {"Light5", Kind::Float3},
      {"Light6", Kind::Float3}}},
    {"texture",
     "DefaultShaders/texture.fx",
     {0, 3, 5, 6},
     {{"matWorldViewProjection", Kind::Matrix},
      {"tex0", Kind::Texture},
      {"inv", Kind::Float},
      {"fade", Kind::Float},
      {"alpha", Kind::Float}}},
    {"sky",
     "brumvale/shaders/sky.fx",
     {0},
     {{"alpha", Kind::Float}, {"matWorldViewProjection", Kind::Matrix}, {"tex0", Kind::Texture}}},
    {"bumpgrid",
     "brumvale/shaders/bumpgrid.fx",
     {0},
     {{"CameraPosition", Kind::Float3},
      {"tex0", Kind::Texture},
      {"matWorldViewProjection", Kind::Matrix},
      {"matWorld", Kind::Matrix},
      {"alpha", Kind::Float}}},
    {"colordiffuse",
     "brumvale/shaders/colordiffuse.fx",
     {0},
     {{"color", Kind::Float4},
      {"matWorldViewProjection", Kind::Matrix},
      {"matWorld", Kind::Matrix},
      {"matRotation", Kind::Matrix},
      {"LightPosition", Kind::Float3}}},
    {"crack", "brumvale/shaders/exprimental.fx", {}, {}},
    {"brannik",
     "brumvale/shaders/killer.fx",
     {0, 1},
     {{"matWorldViewProjection", Kind::Matrix},
      {"tex0", Kind::Texture},
      {"LightPosition", Kind::Float3},
      {"fade", Kind::Float}}},
};

// The 32-byte vertex of meshes and screen grids, and the particle quads' vertex.
struct Vertex {
    // Position, normal and texture coordinate: eight floats, 32 bytes, matching the offsets 0, 12
    // and 24 of the mesh layout built in SetUp.
    float x, y, z, nx, ny, nz, u, v;
};
struct ParticleVertex {
    // Also 32 bytes: position, then the corner in the texture-coordinate slot at offset 12, then
    // three per-particle values in the normal slot at offset 20, matching the particle layout.
    float x, y, z, cornerU, cornerV, ax, ay, az;
};

struct Mesh {
    Ref<VertexBuffer> vertices;
    Ref<IndexBuffer> indices;
    // Borrowed from the fixture's layout Refs, so a Mesh must not outlive the fixture.
    VertexDeclaration* layout = nullptr;
    // stride and vertexCount feed setStreamSource and drawIndexedPrimitive in draw();
    // triangleCount is the index count divided by three.
    uint32_t stride = 0, vertexCount = 0, triangleCount = 0;
};

using Rgb = std::array<int, 3>;

// Components run from 0 to 1; picture() scales them to bytes.
struct Colour {
    float r, g, b, a;
};

// A real GL device with a 24-bit depth buffer, both vertex layouts and a full-screen grid;
// TearDown fails the test if GL reported any error along the way.
class SceneEffectsGl : public testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        // SetUp stops here if no GL context can be made, and the error text explains why.
        ASSERT_EQ(createGlAdapter(GlAdapterOptions(), adapter_.put(), &error), ResultOk) << error;
        PresentParameters params;
        params.backBufferWidth = kWidth;
        params.backBufferHeight = kHeight;
        // An X8R8G8B8 back buffer has no alpha, so only the colour channels of readbacks carry
        // meaning.
        params.backBufferFormat = FormatX8R8G8B8;
        params.windowed = true;
        ASSERT_EQ(
            adapter_->createDevice(DeviceTypeHal, CreateHardwareVertexProcessing, params, device_.put()),
            ResultOk);
        // With error checks on, every GL error is counted; TearDown then expects the count to be
        // zero.
        static_cast<gl::GlDevice*>(device_.get())->setErrorChecks(true);
        // Mesh layout: position at 0, normal at 12, texture coordinate at 24, as in Vertex.
        const VertexElement mesh[] = {{0, 0, DeclTypeFloat3, DeclMethodDefault, DeclUsagePosition, 0},
                                      {0, 12, DeclTypeFloat3, DeclMethodDefault, DeclUsageNormal, 0},
                                      {0, 24, DeclTypeFloat2, DeclMethodDefault, DeclUsageTexCoord, 0},
                                      VertexElementEnd};
        // Particle layout: position at 0, corner as a two-float texture coordinate at 12, and the
        // three per-particle values as a normal at 20, as in ParticleVertex.
        const VertexElement particle[] = {{0, 0, DeclTypeFloat3, DeclMethodDefault, DeclUsagePosition, 0},
                                          {0, 12, DeclTypeFloat2, DeclMethodDefault, DeclUsageTexCoord, 0},
                                          {0, 20, DeclTypeFloat3, DeclMethodDefault, DeclUsageNormal, 0},
                                          VertexElementEnd};
        ASSERT_EQ(device_->createVertexDeclaration(mesh, meshLayout_.put()), ResultOk);
        ASSERT_EQ(device_->createVertexDeclaration(particle, particleLayout_.put()), ResultOk);
        // The depth surface matches the back buffer's size so it can be used together with it.
        ASSERT_EQ(device_->createDepthStencilSurface(kWidth, kHeight, FormatD24S8, MultisampleNone, 0, false,
                                                     depth_.put()),
                  ResultOk);
        device_->setDepthStencilSurface(depth_.get());
        // Sized to the back buffer, so under ortho() its four corners land on the screen's
        // corners; indices 0-1-2 and 3-2-1 make its two triangles.
        screenGrid_ = upload(screenGrid(float(kWidth), float(kHeight)), {0, 1, 2, 3, 2, 1});
    }

    // Runs even when SetUp stopped early, hence the device check.
    void TearDown() override {
        if (device_) {
            EXPECT_EQ(static_cast<gl::GlDevice*>(device_.get())->errorCount(), 0u) << "GL errors";
        }
    }

    Ref<Effect> load(const std::string& path) {
        Ref<Effect> effect;
        std::string errors;
        // SHOW_DATA_DIR is supplied by the build; the paths in kEffectFiles are relative to it.
        const std::string file = std::string(SHOW_DATA_DIR) + "/" + path;
        // EXPECT rather than ASSERT, so a failed load returns a null Ref that callers check with
        // ASSERT_TRUE.
        EXPECT_EQ(platform::effect::createEffectFromFile(*device_.get(), file.c_str(), effect.put(), &errors),
                  ResultOk)
            << errors;
        // The compiler's messages are printed with a failure, so a broken effect file shows its
        // own errors.
        return effect;
    }

    // A texture of width x height texels from a function of the texel (row 0 at the top).
    Ref<Texture> picture(uint32_t width, uint32_t height,
                         const std::function<Colour(uint32_t, uint32_t)>& at) {
        // Rows are stored top to bottom, four bytes a texel, width * 4 bytes a row, the same pitch
        // that is given to updateTexture.
        std::vector<uint8_t> bgra(size_t(width) * height * 4);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                Colour c = at(x, y);
                // Byte order B, G, R, A, as A8R8G8B8 is laid out in memory; adding 0.5 rounds, so
                // 0.5 becomes 128 and 1 becomes 255.
                uint8_t* p = &bgra[(size_t(y) * width + x) * 4];
                p[0] = uint8_t(c.b * 255.0f + 0.5f);
                p[1] = uint8_t(c.g * 255.0f + 0.5f);
                p[2] = uint8_t(c.r * 255.0f + 0.5f);
                p[3] = uint8_t(c.a * 255.0f + 0.5f);
            }
        }
        Ref<Texture> texture;
        EXPECT_EQ(device_->createTexture(width, height, 1, 0, FormatA8R8G8B8, PoolManaged, texture.put()),
                  ResultOk);
        // The whole picture is uploaded in one call, with the row pitch computed as above.
        EXPECT_EQ(device_->updateTexture(texture.get(), bgra.data(), width * 4), ResultOk);
        return texture;
    }

    // Four opaque quadrants: red, green on the top row, blue, white below.
    Ref<Texture> quadrants() {
        // A 2 x 2 picture, so each texel fills a quarter of whatever it is drawn on.
        return picture(2, 2, [](uint32_t x, uint32_t y) {
            // Indexed [row][column], row 0 being the top.
            const Colour c[2][2] = {{{1, 0, 0, 1}, {0, 1, 0, 1}}, {{0, 0, 1, 1}, {1, 1, 1, 1}}};
            return c[y][x];
        });
    }

    // A screen grid of 2 x 2 vertices as the program makes them: z = 1, v = 0 on the lowest row.
    static std::vector<Vertex> screenGrid(float width, float height) {
        // Corners at plus or minus half the size; the normal is +z, and u runs 0 to 1 left to
        // right, v 0 to 1 bottom to top.
        return {{-width / 2, -height / 2, 1, 0, 0, 1, 0, 0},
                {width / 2, -height / 2, 1, 0, 0, 1, 1, 0},
                {-width / 2, height / 2, 1, 0, 0, 1, 0, 1},
                {width / 2, height / 2, 1, 0, 0, 1, 1, 1}};
    }

    // Any vertex type other than Vertex gets the particle layout, so only the two types defined
    // above should be uploaded.
    template <class V>
    Mesh upload(const std::vector<V>& vertices, const std::vector<uint16_t>& indices) {
        Mesh mesh;
        void* data = nullptr;
        EXPECT_EQ(device_->createVertexBuffer(uint32_t(vertices.size() * sizeof(V)), UsageWriteOnly, 0,
                                              PoolDefault, mesh.vertices.put()),
                  ResultOk);
        // Offset 0 and size 0 lock the whole buffer.
        mesh.vertices->lock(0, 0, &data, 0);
        std::memcpy(data, vertices.data(), vertices.size() * sizeof(V));
        mesh.vertices->unlock();
        // Two bytes per 16-bit index.
        EXPECT_EQ(device_->createIndexBuffer(uint32_t(indices.size() * 2), UsageWriteOnly, FormatIndex16,
                                             PoolDefault, mesh.indices.put()),
                  ResultOk);
        mesh.indices->lock(0, 0, &data, 0);
        std::memcpy(data, indices.data(), indices.size() * 2);
        mesh.indices->unlock();
        mesh.layout = std::is_same<V, Vertex>::value ? meshLayout_.get() : particleLayout_.get();
        mesh.stride = sizeof(V);
        mesh.vertexCount = uint32_t(vertices.size());
        // Indices are expected to come in whole triangles; any remainder is left out of the count.
        mesh.triangleCount = uint32_t(indices.size() / 3);
        return mesh;
    }

    // A box of half-size 1: one quad a face, front faces clockwise on screen as the program's meshes.
    Mesh box() {
        // One row per face: outward normal, right direction, top direction; each corner is the
        // normal plus a multiple of right plus a multiple of top.
        const float faces[6][3][3] = {
            {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
            {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
            {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
        for (const auto& f : faces) {
            // Each face adds four vertices, so its indices start at four times the face number.
            uint16_t first = uint16_t(vertices.size());
            // Top-left, top-right, bottom-right, bottom-left of the face, seen from outside.
            const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
            for (const auto& c : corners) {
                float p[3];
                // For the first face, corner (-1, 1) gives (0,0,-1) + (-1)(1,0,0) + (1)(0,1,0) =
                // (-1, 1, -1).
                for (int k = 0; k < 3; ++k) p[k] = f[0][k] + c[0] * f[1][k] + c[1] * f[2][k];
                // The face normal serves as the vertex normal; u = (cx + 1) / 2 and v = (1 - cy) /
                // 2, so the top-left corner gets (0, 0) and the bottom-right (1, 1).
                vertices.push_back(
                    {p[0], p[1], p[2], f[0][0], f[0][1], f[0][2], (c[0] + 1) / 2, (1 - c[1]) / 2});
            }
            // (right x top) is the outward normal, so corners 0, 1, 2 run clockwise seen from outside.
            indices.insert(indices.end(), {first, uint16_t(first + 1), uint16_t(first + 2), first,
                                           uint16_t(first + 2), uint16_t(first + 3)});
        }
        // 6 faces times 4 vertices gives 24 vertices; 6 times 2 triangles gives 12.
        return upload(vertices, indices);
    }

    // One complete begin/pass/draw/end cycle, so values set before the call are uploaded at
    // beginPass and the effect is left closed afterwards.
    void draw(Effect& effect, uint32_t pass, const Mesh& mesh) {
        uint32_t passes = 0;
        // The pass count is not checked here; beginPass below fails for a pass the effect does not
        // have.
        effect.begin(&passes, 0);
        // Inside this helper, ASSERT returns from draw() only: the test continues, but the failure
        // is recorded.
        ASSERT_EQ(effect.beginPass(pass), ResultOk);
        device_->setVertexDeclaration(mesh.layout);
        device_->setStreamSource(0, mesh.vertices.get(), 0, mesh.stride);
        device_->setIndices(mesh.indices.get());
        EXPECT_EQ(device_->drawIndexedPrimitive(PrimitiveTriangleList, 0, 0, mesh.vertexCount, 0,
                                                mesh.triangleCount),
                  ResultOk);
        // Called even after a failed draw, to keep begin and end paired.
        effect.endPass();
        effect.end();
    }

    // Passes like texture pass 3 are drawn with the blend set here, with nothing set in between,
    // so the caller's blend factors are what apply.
    void setBlend(bool enable, uint32_t src = BlendOne, uint32_t dest = BlendZero) {
        device_->setRenderState(RenderStateAlphaBlendEnable, enable ? 1 : 0);
        device_->setRenderState(RenderStateBlendOp, BlendOpAdd);
        device_->setRenderState(RenderStateSrcBlend, src);
        device_->setRenderState(RenderStateDestBlend, dest);
        // Every call also turns off culling and depth testing; a caller that needs either must set
        // it after this call, as the box test does.
        device_->setRenderState(RenderStateCullMode, CullNone);
        device_->setRenderState(RenderStateZEnable, 0);
    }

    // Maps a rectangle of width x height, centred on the origin, onto the whole screen; the
    // defaults match the back buffer, and so screenGrid_.
    static math::Matrix ortho(float width = float(kWidth), float height = float(kHeight)) {
        math::Matrix m;
        return math::orthoProjection(m, width, height);
    }

    // Puts a picture on the whole screen unchanged (pass 5 of "texture" at rest), blending off.
    void showPicture(Effect& texture, Texture* picture) {
        // Blending off, so the picture replaces whatever was on the screen.
        setBlend(false);
        texture.setMatrix("matWorldViewProjection", ortho().data());
        texture.setTexture("tex0", picture);
        // inv 0 is the resting value the test comments rely on, where pass 5 shows the picture
        // unchanged.
        texture.setFloat("inv", 0.0f);
        // pass 5 is drawn on screenGrid_, which fills the screen, so every pixel shows the
        // picture.
        draw(texture, 5, screenGrid_);
    }

    Pixels screen() {
        Pixels p;
        // A null surface reads back the default target; the pixels are four bytes each, R, G, B,
        // A.
        EXPECT_EQ(device_->readPixels(nullptr, &p), ResultOk);
        return p;
    }

    static Rgb at(const Pixels& p, uint32_t x, uint32_t y) {
        // Row-major indexing with width pixels a row; the tests treat row 0 as the top.
        const uint8_t* px = &p.rgba[(size_t(y) * p.width + x) * 4];
        // Alpha is dropped; the back buffer has none of meaning.
        return {px[0], px[1], px[2]};
    }

    // Average brightness from 0 to 1 over the R, G and B channels of every pixel; alpha is
    // skipped.
    static double mean(const Pixels& p) {
        double sum = 0;
        for (size_t i = 0; i < p.rgba.size(); i += 4) sum += p.rgba[i] + p.rgba[i + 1] + p.rgba[i + 2];
        // Divides by the channel count and by 255, so an all-white screen gives 1.0.
        return sum / (3.0 * p.width * p.height * 255.0);
    }

    // The largest single colour channel anywhere on the screen: 0 only if every pixel is black.
    static int brightest(const Pixels& p) {
        int most = 0;
        for (size_t i = 0; i < p.rgba.size(); i += 4)
            most = std::max({most, int(p.rgba[i]), int(p.rgba[i + 1]), int(p.rgba[i + 2])});
        return most;
    }

    Ref<Adapter> adapter_;
    Ref<Device> device_;
    Ref<Surface> depth_;
    Ref<VertexDeclaration> meshLayout_;
    Ref<VertexDeclaration> particleLayout_;
    Mesh screenGrid_;
};

// The index of a colour's strongest channel.
int strongest(const Rgb& c) {
    // 0 for red, 1 for green, 2 for blue; on a tie the first channel wins.
    return int(std::max_element(c.begin(), c.end()) - c.begin());
}

// For each entry of kEffectFiles, loads the file, checks it has a technique and enough passes,
// sets each parameter of its kind, then begins each listed pass; an empty list checks compilation
// and the technique alone.
TEST_F(SceneEffectsGl, EveryEffectHasThePassesAndParametersItsDrawsUse) {
    // One white texel, bound to every texture parameter.
    Ref<Texture> texel = picture(1, 1, [](uint32_t, uint32_t) { return Colour{1, 1, 1, 1}; });
    // The identity, passed to matrices; vectors take its first three or four floats, (1, 0, 0) or
    // (1, 0, 0, 0).
    const float values[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (const EffectFile& file : kEffectFiles) {
        SCOPED_TRACE(file.path);
        Ref<Effect> effect = load(file.path);
        // The effect is used below, so a failed load stops the test.
        ASSERT_TRUE(effect);
        ASSERT_NE(effect->currentTechnique(), nullptr);
        // passCount must be greater than the highest pass used; pass 6 of "texture" needs at least
        // 7 passes.
        for (uint32_t pass : file.passes) EXPECT_GT(effect->passCount(), pass);
        for (const Param& p : file.params) {
            Result r = ResultOk;
            switch (p.kind) {
                case Kind::Matrix:
                    r = effect->setMatrix(p.name, values);
                    break;
                case Kind::Float:
                    r = effect->setFloat(p.name, 1.0f);
                    break;
                case Kind::Float3:
                    r = effect->setFloatArray(p.name, values, 3);
                    break;
                case Kind::Float4:
                    r = effect->setFloatArray(p.name, values, 4);
                    break;
                case Kind::Texture:
                    r = effect->setTexture(p.name, texel.get());
                    break;
            }
            // The message names the parameter and the entry's name, so one failure points straight
            // at the file and setting.
            EXPECT_EQ(r, ResultOk) << "parameter " << p.name << " of \"" << file.name << "\"";
        }
        uint32_t passes = 0;
        // The effect must be begun before any listed pass can begin.
        ASSERT_EQ(effect->begin(&passes, 0), ResultOk);
        for (uint32_t pass : file.passes) {
            EXPECT_EQ(effect->beginPass(pass), ResultOk) << "pass " << pass;
            effect->endPass();
        }
        effect->end();
        // Drops the effect's reference to the texel before the next file loads.
        effect->setTexture("tex0", nullptr);
    }
}

// Pictures on grids stand upright: row 0 of the picture at the top of the screen, column 0 on the left,
// also on the terrain whichever way the camera sees it. Pass 5 of "texture" at rest is the picture
// itself over the night ground; the others light or blend it, so only the strongest channel of each quadrant is compared.
TEST_F(SceneEffectsGl, PicturesOnGridsStandUpright) {
    // All three grid effects are loaded before any check, so one failure stops the test.
    Ref<Effect> texture = load("DefaultShaders/texture.fx");
    Ref<Effect> sky = load("brumvale/shaders/sky.fx");
    Ref<Effect> bumpgrid = load("brumvale/shaders/bumpgrid.fx");
    ASSERT_TRUE(texture && sky && bumpgrid);
    // Red, green, blue and white quadrants; their positions on screen show whether the picture was
    // flipped in either axis.
    Ref<Texture> picture = quadrants();
    // The dark ground that the "texture pass 3" case blends over.
    Ref<Texture> black = this->picture(1, 1, [](uint32_t, uint32_t) { return Colour{0, 0, 0, 1}; });
    // 32, 96, 18 and 54: the centres of the four screen quadrants.
    const uint32_t left = kWidth / 4, right = 3 * kWidth / 4, top = kHeight / 4, bottom = 3 * kHeight / 4;

    // The reference draw: pass 5 puts the picture on the whole screen.
    showPicture(*texture, picture.get());
    Pixels p = screen();
    // Each quadrant's centre, paired with the picture's colour there.
    const std::pair<Rgb, Rgb> expected[] = {{at(p, left, top), {255, 0, 0}},
                                            {at(p, right, top), {0, 255, 0}},
                                            {at(p, left, bottom), {0, 0, 255}},
                                            {at(p, right, bottom), {255, 255, 255}}};
    // The picture itself, over the night ground that lights its dark channels a little.
    for (const auto& [actual, wanted] : expected)
        for (int c = 0; c < 3; ++c) {
            // Full channels must read at least 247 of 255.
            if (wanted[c] == 255) {
                EXPECT_GE(actual[c], 247) << "the picture itself, channel " << c;
            } else {
                // Empty channels may read up to 100, because of the night ground.
                EXPECT_LE(actual[c], 100) << "the picture itself, channel " << c;
            }
        }

    // The terrain grid, flat, its normals facing -z as the terrain's rebuilt normals do, under a
    // perspective camera at `eye` looking at the origin with up (0, `up`, 0).
    const Mesh flat = upload(std::vector<Vertex>{{-25, -25, 1, 0, 0, -1, 0, 0},
                                                 {25, -25, 1, 0, 0, -1, 1, 0},
                                                 {-25, 25, 1, 0, 0, -1, 0, 1},
                                                 {25, 25, 1, 0, 0, -1, 1, 1}},
                             {0, 1, 2, 3, 2, 1});
    // The world matrix scales the 50 x 50 grid, the view looks from eye at the origin, and the
    // projection has a 16:9 aspect; the picture on it must still read upright.
    auto terrain = [&](const math::Vector3& eye, float up, float scale) {
        setBlend(false);
        math::Matrix world, view, projection;
        // scale 3 and 5 make the 50-unit grid 150 and 250 units wide, so it fills the view at both
        // camera distances.
        math::scaling(world, scale, scale, scale);
        // up -1 flips the camera about its view axis, which would turn the picture upside down if
        // the effect did not undo it.
        math::lookAtLH(view, eye, {0, 0, 0}, {0, up, 0});
        // The aspect matches the 128 x 72 back buffer.
        math::perspectiveFovLH(projection, 1.0471976f, 16.0f / 9.0f, 1.0f, 10000.0f);
        bumpgrid->setMatrix("matWorldViewProjection", (world * view * projection).data());
        bumpgrid->setMatrix("matWorld", world.data());
        // CameraPosition takes the three floats of eye, starting at eye.x.
        bumpgrid->setFloatArray("CameraPosition", &eye.x, 3);
        bumpgrid->setFloat("alpha", 1.0f);
        bumpgrid->setTexture("tex0", picture.get());
        // Flat is drawn with culling off, since setBlend disabled it, so it shows from either
        // side.
        draw(*bumpgrid, 0, flat);
    };
    // Each case draws a full-screen picture its own way; the checks after it are the same for
    // every case.
    struct Case {
        const char* what;
        std::function<void()> draw;
    };
    // Only red, green and blue are checked: white has no strongest channel.
    const Case cases[] = {
        {"texture pass 3 over black",
         [&] {
             // Pass 5 lays down black first, so pass 3's blend has a known ground under it.
             showPicture(*texture, black.get());
             // With InvSrcColor for the source and SrcColor for the destination, the result
             // depends on both the layer and the black below, so only the strongest channel is
             // compared.
             setBlend(true, BlendInvSrcColor, BlendSrcColor);
             texture->setTexture("tex0", picture.get());
             // alpha 0 makes the layer's ink show fully, as the later ink tests assert.
             texture->setFloat("alpha", 0.0f);
             // Pass 3 is drawn on the full-screen grid, over the black laid down above.
             draw(*texture, 3, screenGrid_);
         }},
        {"sky backdrop",
         [&] {
             setBlend(false);
             // An 800 x 450 grid under an 800 x 450 ortho still fills the screen exactly.
             sky->setMatrix("matWorldViewProjection", ortho(800, 450).data());
             sky->setTexture("tex0", picture.get());
             // The grid is uploaded per draw, and its buffers are released when the temporary Mesh
             // is destroyed after the call.
             draw(*sky, 0, upload(screenGrid(800, 450), {0, 1, 2, 3, 2, 1}));
         }},
        {"bumpgrid backdrop",
         [&] {
             setBlend(false);
             math::Matrix world;
             // The same full-screen ortho as the sky case, so only the effect differs.
             bumpgrid->setMatrix("matWorldViewProjection", ortho(800, 450).data());
             // math::scaling writes into world and returns it, so the matrix is ready for
             // setMatrix in one expression.
             bumpgrid->setMatrix("matWorld", math::scaling(world, 2, 2, 2).data());
             const float eye[3] = {0, 0, -200};
             bumpgrid->setFloatArray("CameraPosition", eye, 3);
             bumpgrid->setTexture("tex0", picture.get());
             draw(*bumpgrid, 0, upload(screenGrid(800, 450), {0, 1, 2, 3, 2, 1}));
         }},
        {"terrain under the terrain scene's upside-down camera",
         [&] {
             // Camera in front of the grid at z = -80, its up pointing -y.
             terrain({0, 0, -80}, -1.0f, 3.0f);
         }},
        {"terrain seen from behind by the googly scene's camera",
         [&] {
             // Camera at z = +120, on the side of the grid away from the other camera.
             terrain({0, 0, 120}, 1.0f, 5.0f);
         }},
    };
    // Every case draws over whatever the previous case left; each draw covers the whole screen, so
    // no clear is needed.
    for (const Case& c : cases) {
        c.draw();
        p = screen();
        // A wrong quadrant names the case and the colour expected there.
        EXPECT_EQ(strongest(at(p, left, top)), 0) << c.what << ": red at the top left";
        EXPECT_EQ(strongest(at(p, right, top)), 1) << c.what << ": green at the top right";
        EXPECT_EQ(strongest(at(p, left, bottom)), 2) << c.what << ": blue at the bottom left";
    }
    // Releases the quadrants picture held by each effect.
    texture->setTexture("tex0", nullptr);
    sky->setTexture("tex0", nullptr);
    bumpgrid->setTexture("tex0", nullptr);
}

// A layer at its resting value draws the neutral colour of its blend: the picture beneath stays as it was.
TEST_F(SceneEffectsGl, RestingLayersLeaveThePictureBeneathUnchanged) {
    // Both effects load first; the test stops if either fails.
    Ref<Effect> texture = load("DefaultShaders/texture.fx");
    Ref<Effect> bumpgrid = load("brumvale/shaders/bumpgrid.fx");
    ASSERT_TRUE(texture && bumpgrid);
    // A smooth gradient, so any change a layer makes shows in most pixels.
    Ref<Texture> beneath = picture(16, 9, [](uint32_t x, uint32_t y) {
        // Red runs 0 to 1 across the 16 columns, green 0 to 1 down the 9 rows, blue stays 0.5.
        return Colour{float(x) / 15.0f, float(y) / 8.0f, 0.5f, 1.0f};
    });
    // A layer with strong colours: if any of them leaked through, the comparison would catch it.
    Ref<Texture> layer = quadrants();
    // The reference image, read once; each case later redraws the same picture before its own
    // layer.
    showPicture(*texture, beneath.get());
    // Read once, before any layer is drawn, and compared against every case.
    const Pixels before = screen();

    // src and dest are the blend factors the layer is drawn with, set by the loop just before its
    // draw.
    struct Case {
        const char* what;
        uint32_t src, dest;
        std::function<void()> draw;
    };
    // Makes a draw for the logo layer at a given alpha; texture and layer are captured by
    // reference, the value by copy.
    auto logo = [&](float value) {
        // texture and layer are captured by reference from this test, so the draw is valid only
        // while the test runs.
        return [&texture, &layer, value, this] {
            texture->setTexture("tex0", layer.get());
            texture->setFloat("alpha", value);
            draw(*texture, 3, screenGrid_);
        };
    };
    // Logo values of 100 and above, tint and bumpgrid at alpha 0: each must leave the screen
    // within one step of the picture beneath.
    const Case cases[] = {
        {"logo layer at 100", BlendInvSrcColor, BlendSrcColor, logo(100.0f)},
        {"logo layer at 250", BlendInvSrcColor, BlendSrcColor, logo(250.0f)},
        {"tint at alpha 0", BlendSrcAlpha, BlendInvSrcAlpha,
         [&] {
             // Pass 0 of "texture" draws the tint over the whole screen.
             texture->setTexture("tex0", layer.get());
             texture->setFloat("inv", 1.0f);
             texture->setFloat("fade", 1.0f);
             // With SrcAlpha and InvSrcAlpha blending, alpha 0 keeps only the destination.
             texture->setFloat("alpha", 0.0f);
             draw(*texture, 0, screenGrid_);
         }},
        {"bumpgrid at alpha 0", BlendInvSrcColor, BlendOne,
         [&] {
             // bumpgrid is drawn with the back buffer's own ortho, so it fills the screen.
             bumpgrid->setMatrix("matWorldViewProjection", ortho().data());
             bumpgrid->setTexture("tex0", layer.get());
             bumpgrid->setFloat("alpha", 0.0f);
             // With InvSrcColor and One blending, this is expected to add nothing at alpha 0.
             draw(*bumpgrid, 0, screenGrid_);
         }},
    };
    // The picture beneath is redrawn before each case, so every case starts from the same screen.
    for (const Case& c : cases) {
        showPicture(*texture, beneath.get());
        // setBlend is called after showPicture, which turns blending off.
        setBlend(true, c.src, c.dest);
        c.draw();
        const Pixels after = screen();
        int worst = 0;
        // Compares every byte, alpha included, and keeps the largest difference.
        for (size_t i = 0; i < after.rgba.size(); ++i)
            worst = std::max(worst, std::abs(after.rgba[i] - before.rgba[i]));
        // A tolerance of 1 allows rounding, nothing more.
        EXPECT_LE(worst, 1) << c.what;
    }
    // Releases the textures the effects hold.
    texture->setTexture("tex0", nullptr);
    bumpgrid->setTexture("tex0", nullptr);
}

// The logo and portrait layers are ink on white paper: at every strength the picture beneath comes
// through unchanged under the paper, and only the ink changes it.
TEST_F(SceneEffectsGl, PictureLayerChangesThePictureOnlyUnderItsInk) {
    // The test stops if the effect fails to load.
    Ref<Effect> texture = load("DefaultShaders/texture.fx");
    ASSERT_TRUE(texture);
    // The same gradient as the resting-layer test, so a change in any channel shows.
    Ref<Texture> beneath = picture(16, 9, [](uint32_t x, uint32_t y) {
        return Colour{float(x) / 15.0f, float(y) / 8.0f, 0.5f, 1.0f};
    });
    // Paper on the left half, orange ink on the right; linear filtering blends them only near the middle.
    Ref<Texture> layer = picture(4, 1, [](uint32_t x, uint32_t) {
        // Columns 0 and 1 are white paper, columns 2 and 3 orange ink; the four texels are
        // stretched over the 128-pixel width.
        return x < 2 ? Colour{1, 1, 1, 1} : Colour{1, 0.5f, 0.2f, 1};
    });
    // The picture beneath, read once as the reference.
    showPicture(*texture, beneath.get());
    const Pixels before = screen();
    // From near rest down to full ink, and one value below zero, to test past the usual range.
    for (float value : {95.0f, 75.0f, 50.0f, 0.0f, -40.0f}) {
        showPicture(*texture, beneath.get());
        // The blend pass 3 is drawn with; the ink test uses the same.
        setBlend(true, BlendInvSrcColor, BlendSrcColor);
        texture->setTexture("tex0", layer.get());
        texture->setFloat("alpha", value);
        draw(*texture, 3, screenGrid_);
        const Pixels after = screen();
        // The largest change in any channel, kept apart for the paper region and the ink region.
        int paper = 0, ink = 0;
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                const Rgb a = at(after, x, y), b = at(before, x, y);
                const int change = std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
                // Left of x = 48: well inside the paper, away from the filtered seam at x = 64.
                if (x < kWidth / 2 - kWidth / 8) paper = std::max(paper, change);
                // Right of x = 80: well inside the ink.
                if (x > kWidth / 2 + kWidth / 8) ink = std::max(ink, change);
            }
        }
        // The paper must leave the picture beneath within rounding, at every value.
        EXPECT_LE(paper, 1) << "under the paper at " << value;
        // At 95 the ink is barely in and need only move the picture by more than 2; at 75 and
        // below it must move it by more than 24.
        EXPECT_GT(ink, value < 90.0f ? 24 : 2) << "under the ink at " << value;
    }
    texture->setTexture("tex0", nullptr);
}

// Ink fades in as the layer's value falls from 100 to 0 and is laid whole at 0: over white it darkens
// steadily, dark ink cuts the picture to black, and coloured ink over black shows in its own hue.
TEST_F(SceneEffectsGl, PictureLayerInkFadesInAndKeepsItsHue) {
    // The test stops if the effect fails to load.
    Ref<Effect> texture = load("DefaultShaders/texture.fx");
    ASSERT_TRUE(texture);
    Ref<Texture> white = picture(1, 1, [](uint32_t, uint32_t) { return Colour{1, 1, 1, 1}; });
    Ref<Texture> black = picture(1, 1, [](uint32_t, uint32_t) { return Colour{0, 0, 0, 1}; });
    Ref<Texture> orange = picture(1, 1, [](uint32_t, uint32_t) { return Colour{1, 0.5f, 0.2f, 1}; });
    // Returns the colour at the centre after laying ink over a ground with pass 3 at the given
    // value.
    auto layer = [&](Texture* ground, Texture* ink, float value) {
        showPicture(*texture, ground);
        setBlend(true, BlendInvSrcColor, BlendSrcColor);
        texture->setTexture("tex0", ink);
        texture->setFloat("alpha", value);
        draw(*texture, 3, screenGrid_);
        // Only the centre is read; both textures are single-coloured, so every pixel should match.
        return at(screen(), kWidth / 2, kHeight / 2);
    };
    // Starts above 765, the largest possible sum, so the first step always passes.
    int previous = 256 * 3;
    // Values falling toward 0, where the ink is laid whole.
    for (float value : {99.0f, 75.0f, 50.0f, 25.0f, 0.0f}) {
        const Rgb c = layer(white.get(), orange.get(), value);
        // Each step must be strictly darker than the one before.
        EXPECT_LT(c[0] + c[1] + c[2], previous) << "over white at " << value;
        previous = c[0] + c[1] + c[2];
    }
    // Black ink at full strength over white.
    const Rgb cut = layer(white.get(), black.get(), 0.0f);
    // Black ink must leave the white nearly black.
    EXPECT_LE(std::max({cut[0], cut[1], cut[2]}), 2) << "black ink over white";
    // Orange ink at full strength over black.
    const Rgb hue = layer(black.get(), orange.get(), 0.0f);
    // Over the night ground that pass 5 lays under black: at least a quarter of the ink's red.
    EXPECT_GE(hue[0], 62) << "orange ink over black";
    // Red above green above blue, as in the ink's (1, 0.5, 0.2).
    EXPECT_GT(hue[0], hue[1]);
    EXPECT_GT(hue[1], hue[2]);
    texture->setTexture("tex0", nullptr);
}

// gradient picks the overlay variant drawn in overlay(); strength scales its layers.
struct OverlayCase {
    int gradient;
    float strength;
};

// gtest prints the parameter with this, so a failure names the overlay and strength.
void PrintTo(const OverlayCase& c, std::ostream* os) {
    *os << "overlay " << c.gradient << " at strength " << c.strength;
}

// The overlays as the frame loop draws them over the band: the gradient layers of pass 6 with their
// blends, then the blue tint of pass 0.
class OverlayGl : public SceneEffectsGl, public testing::WithParamInterface<OverlayCase> {
  protected:
    // Draws over whatever is on screen: the gradient layers of pass 6, then the tint of pass 0,
    // and returns the screen after.
    Pixels overlay(Effect& texture, float flash, float fade) {
        // flash 0 gives inv 1 and flash 1 gives inv 0; values outside 0 to 1 are clamped first.
        const float inv = 1.0f - std::clamp(flash, 0.0f, 1.0f);
        // Clamped to 0 to 1 like flash.
        fade = std::clamp(fade, 0.0f, 1.0f);
        // The case's strength scales the gradient layers.
        const float s = GetParam().strength;
        // Draws one gradient layer with pass 6: inv and fade are set per layer and remain in the
        // effect for later draws.
        auto layer = [&](uint32_t src, uint32_t dest, Texture* gradient, float layerInv, float layerFade) {
            setBlend(true, src, dest);
            texture.setMatrix("matWorldViewProjection", ortho().data());
            texture.setTexture("tex0", gradient);
            texture.setFloat("inv", layerInv);
            texture.setFloat("fade", layerFade);
            draw(texture, 6, screenGrid_);
        };
        // Gradient 1 is two layers: the warm one at strength-scaled inv, then the cool one at full
        // inv; any other value draws one cool layer with both inv and fade scaled by the strength.
        if (GetParam().gradient == 1) {
            layer(BlendOne, BlendDestColor, warm_.get(), s * inv, fade);
            layer(BlendOne, BlendInvDestColor, cool_.get(), inv, fade);
        } else {
            layer(BlendDestColor, BlendInvDestColor, cool_.get(), s * inv, s * fade);
        }
        // The tint blends by its own alpha.
        setBlend(true, BlendSrcAlpha, BlendInvSrcAlpha);
        texture.setTexture("tex0", tint_.get());
        // The projection is set for the tint; inv and fade keep the values the last layer set.
        texture.setMatrix("matWorldViewProjection", ortho(800, 450).data());
        // alpha 1 makes pass 0 draw the tint texture with its own alpha.
        texture.setFloat("alpha", 1.0f);
        // Pass 0 on the same grid as the layers.
        draw(texture, 0, screenGrid_);
        return screen();
    }

    // The fixture's SetUp runs first: the textures below need its device.
    void SetUp() override {
        SceneEffectsGl::SetUp();
        // The warm gradient runs down the rows: row 0 is (0.88, 0.13, 0.48) and row 15 is (1.0,
        // 0.91, 0.63).
        warm_ = picture(4, 16, [](uint32_t, uint32_t y) {
            float t = float(y) / 15.0f;
            return Colour{0.88f + 0.12f * t, 0.13f + 0.78f * t, 0.48f + 0.15f * t, 1.0f};
        });
        // The cool gradient, darker: row 0 is (0.07, 0.04, 0.16) and row 15 is (0.12, 0.34, 0.46).
        cool_ = picture(4, 16, [](uint32_t, uint32_t y) {
            float t = float(y) / 15.0f;
            return Colour{0.07f + 0.05f * t, 0.04f + 0.3f * t, 0.16f + 0.3f * t, 1.0f};
        });
        // A light blue at alpha 0.2, so over the source-alpha blend it changes the picture only a
        // little.
        tint_ = picture(4, 4, [](uint32_t, uint32_t) { return Colour{0.3f, 0.5f, 1.0f, 0.2f}; });
        // The scene the overlays go over: red rises across it, blue falls down it.
        scene_ = picture(16, 9, [](uint32_t x, uint32_t y) {
            return Colour{0.2f + 0.6f * float(x) / 15.0f, 0.5f, 0.8f - 0.6f * float(y) / 8.0f, 1.0f};
        });
    }

    // Made in SetUp and released with the fixture.
    Ref<Texture> warm_, cool_, tint_, scene_;
};

// Fade 0 closes the band to black and fade 1 opens it, whatever the strength; a flash brightens it.
TEST_P(OverlayGl, FadeClosesTheBandToBlackAndAFlashBrightensIt) {
    // The test stops if the effect fails to load.
    Ref<Effect> texture = load("DefaultShaders/texture.fx");
    ASSERT_TRUE(texture);
    // Redraws the scene, then the overlays; each call starts from the same screen.
    auto over = [&](float flash, float fade) {
        showPicture(*texture, scene_.get());
        return overlay(*texture, flash, fade);
    };
    // The fade steps from closed to half to open, with no flash.
    const Pixels closed = over(0.0f, 0.0f), half = over(0.0f, 0.5f), open = over(0.0f, 1.0f);
    // Full flash at open fade.
    const Pixels flashed = over(1.0f, 1.0f);
    // Fade 0 closes the band to black: no channel above 2, whatever the strength.
    EXPECT_LE(brightest(closed), 2);
    // Each fade step must raise the average brightness by more than 0.03.
    EXPECT_GT(mean(half), mean(closed) + 0.03);
    EXPECT_GT(mean(open), mean(half) + 0.03);
    // A flash must raise the open band's average by more than 0.05.
    EXPECT_GT(mean(flashed), mean(open) + 0.05);
    texture->setTexture("tex0", nullptr);
}

// Both gradients at a low and a full strength.
INSTANTIATE_TEST_SUITE_P(Overlays, OverlayGl,
                         testing::Values(OverlayCase{1, 0.4f}, OverlayCase{1, 1.0f}, OverlayCase{2, 0.4f},
                                         OverlayCase{2, 1.0f}),
                         [](const testing::TestParamInfo<OverlayCase>& info) {
                             // 0.4 gives Strength4 and 1.0 Strength10, so the four instances get
                             // distinct names such as Gradient1Strength4.
                             return "Gradient" + std::to_string(info.param.gradient) + "Strength" +
                                    std::to_string(int(info.param.strength * 10));
                         });

// The carved boxes test depth for equality between the two passes: every pixel pass 0 lays down, pass 1
// finds at exactly the same depth. Pass 1's fade is the light's strength: 0 black, 3 brighter than 1.
TEST_F(SceneEffectsGl, BoxPassesShareTheirDepthAndFadeSetsTheLight) {
    // The test stops if the effect fails to load.
    Ref<Effect> brannik = load("brumvale/shaders/killer.fx");
    ASSERT_TRUE(brannik);
    // A plain colour, so lighting alone sets each pixel's brightness.
    Ref<Texture> surface = picture(2, 2, [](uint32_t, uint32_t) { return Colour{0.8f, 0.5f, 0.3f, 1}; });
    // 24 vertices and 12 triangles, front faces clockwise.
    const Mesh cube = box();
    math::Matrix world, view, projection;
    // The arguments are given as the box's placement; the checks below rely only on the box being
    // in view.
    math::composeTransformUniform(world, 0, 0, 0, 0.6f, 0.4f, 0.2f, 10.0f);
    // The camera at (0, 10, -60) looks at the origin, where the box sits.
    math::lookAtLH(view, {0, 10, -60}, {0, 0, 0}, {0, 1, 0});
    math::perspectiveFovLH(projection, 1.0f, 16.0f / 9.0f, 1.0f, 10000.0f);
    // Both passes get the same matrix; the equality test relies on them computing identical depths
    // from it.
    const math::Matrix wvp = world * view * projection;
    brannik->setMatrix("matWorldViewProjection", wvp.data());
    brannik->setTexture("tex0", surface.get());
    // The light sits at the camera.
    const float eye[3] = {0, 10, -60};
    brannik->setFloatArray("LightPosition", eye, 3);

    // Pass 0 writes depth only, colour writes off; pass 1 then draws with the given depth
    // comparison and fade, and the result is read back.
    auto lit = [&](float fade, uint32_t depthTest) {
        // Colour to black and depth to 1.0, the far value, so pass 0 writes depth wherever the box
        // is.
        device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
        setBlend(false);
        // Set after setBlend, which turns culling off and depth off.
        device_->setRenderState(RenderStateCullMode, CullCcw);
        device_->setRenderState(RenderStateZEnable, 1);
        device_->setRenderState(RenderStateZWriteEnable, 1);
        device_->setRenderState(RenderStateZFunc, CompareLess);
        // Mask 0 blocks colour writes, so pass 0 leaves depth alone.
        device_->setRenderState(RenderStateColorWriteEnable, 0);
        draw(*brannik, 0, cube);
        // Turns all four channels of colour writing back on for pass 1.
        device_->setRenderState(RenderStateColorWriteEnable, 15);
        // CompareEqual passes only where pass 1's depth equals the stored one exactly.
        device_->setRenderState(RenderStateZFunc, depthTest);
        brannik->setFloat("fade", fade);
        // Pass 1 runs over the depth pass 0 stored.
        draw(*brannik, 1, cube);
        return screen();
    };
    // Counts the pixels that are not pure black.
    auto covered = [](const Pixels& p) {
        int count = 0;
        // A pixel counts once if any of its three colour channels is above 0.
        for (size_t i = 0; i < p.rgba.size(); i += 4) count += p.rgba[i] + p.rgba[i + 1] + p.rgba[i + 2] > 0;
        return count;
    };
    // The same draw with an exact depth comparison and a tolerant one.
    const Pixels equal = lit(1.0f, CompareEqual), lessEqual = lit(1.0f, CompareLessEqual);
    // The box must cover more than a twentieth of the screen, 460 pixels, or the other checks
    // would prove little.
    EXPECT_GT(covered(lessEqual), int(kWidth * kHeight / 20));
    // Any pixel that passed LessEqual but not Equal would mean the passes' depths differ.
    EXPECT_EQ(covered(equal), covered(lessEqual));
    // Fade 0 gives no light at all: every pixel black.
    EXPECT_EQ(brightest(lit(0.0f, CompareLessEqual)), 0);
    // Fade 3 must be more than 1.3 times as bright on average as fade 1.
    EXPECT_GT(mean(lit(3.0f, CompareLessEqual)), mean(lessEqual) * 1.3);
    // The depth test was left on; the other tests expect it off.
    device_->setRenderState(RenderStateZEnable, 0);
    brannik->setTexture("tex0", nullptr);
}

// The glyph cloud shows at rest and flares on a flash; each particle shows the glyph its value picks,
// counted along the atlas's rows from the top, upright on screen whichever way the camera's up points.
TEST_F(SceneEffectsGl, GlyphCloudShowsAtRestFlaresOnAFlashAndPicksItsGlyph) {
    // The test stops if the effect fails to load.
    Ref<Effect> partikkel = load("brumvale/shaders/particle.fx");
    ASSERT_TRUE(partikkel);
    // 8 x 4 cells of 8 texels; only glyph 9 (column 1, row 1) is drawn: a block in its upper half.
    Ref<Texture> atlas = picture(64, 32, [](uint32_t x, uint32_t y) {
        // Cell column x / 8 and row y / 8; inside cell (1, 1), texels 1 to 6 across and 1 to 3
        // down form a block in the cell's upper half, all in alpha only.
        bool glyph = x / 8 == 1 && y / 8 == 1 && x % 8 > 0 && x % 8 < 7 && y % 8 > 0 && y % 8 < 4;
        return Colour{1, 1, 1, glyph ? 1.0f : 0.0f};
    });
    // The other parameters are fixed for the whole test; only the view and alpha change per draw.
    partikkel->setTexture("tex0", atlas.get());
    // The camera is 30 units from the particles, inside FogEnd 35.
    partikkel->setFloat("FogEnd", 35.0f);
    partikkel->setFloat("const_rot", 0.0f);
    // Thirty units in front of the origin, looking along +z.
    const math::Vector3 eye{0, 0, -30};
    partikkel->setFloatArray("CameraPosition", &eye.x, 3);
    // Sum of the three channels, from 0 to 765.
    auto luminance = [](const Rgb& c) { return c[0] + c[1] + c[2]; };
    // The particles sit 10 units either side of the middle: 10 / (30 tan 0.5 x 16 / 9) of half the
    // width, 22 pixels; glyphs 8 units tall, so their upper half covers about 9 pixels above the middle.
    const uint32_t leftX = kWidth / 2 - 22, rightX = kWidth / 2 + 22, above = kHeight / 2 - 4,
                   below = kHeight / 2 + 4;

    // The same expectations must hold with the camera's up flipped.
    for (float up : {1.0f, -1.0f}) {
        SCOPED_TRACE(up > 0 ? "camera up +y" : "camera up -y");
        math::Matrix view, projection;
        // Only up changes between the two loops; the view looks from the same eye at the origin.
        math::lookAtLH(view, eye, {0, 0, 0}, {0, up, 0});
        math::perspectiveFovLH(projection, 1.0f, 16.0f / 9.0f, 1.0f, 10000.0f);
        partikkel->setMatrix("matView", view.data());
        partikkel->setMatrix("matViewProjection", (view * projection).data());

        // Glyph `left` on the left of the screen, glyph `right` on the right (world x runs the other
        // way when the camera's up is -y).
        auto cloud = [&](float left, float right, float flash) {
            // Each cloud call builds its own two quads; the temporary Mesh releases their buffers
            // after the draw.
            std::vector<ParticleVertex> vertices;
            std::vector<uint16_t> indices;
            // Corner offsets of plus or minus 0.5; the effect spreads each quad from its centre.
            const float corners[4][2] = {{0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {-0.5f, -0.5f}};
            for (int i = 0; i < 2; ++i) {
                // Multiplying by up mirrors the positions, so the left particle stays on the left
                // of the screen when the view flips.
                const float x = (i ? 10.0f : -10.0f) * up;
                for (const auto& c : corners)
                    vertices.push_back({x, 0, 0, c[0], c[1], 8.0f, 1.0f, i ? right : left});
                // Each particle adds four vertices, so its indices start at 4 * i.
                uint16_t b = uint16_t(4 * i);
                // Triangles (2, 0, 1) and (3, 2, 1) over the four corners.
                indices.insert(indices.end(), {uint16_t(b + 2), b, uint16_t(b + 1), uint16_t(b + 3),
                                               uint16_t(b + 2), uint16_t(b + 1)});
            }
            // Colour only; setBlend turns the depth test off anyway.
            device_->clear(ClearTarget, 0, 1.0f, 0);
            // The atlas's alpha masks the glyph, so only the block and any halo show.
            setBlend(true, BlendSrcAlpha, BlendInvSrcAlpha);
            // alpha carries the flash: 0 at rest, 1 on a flash.
            partikkel->setFloat("alpha", flash);
            // The quads use ParticleVertex, so upload gives them the particle layout.
            draw(*partikkel, 0, upload(vertices, indices));
            return screen();
        };

        // 9.5 on the left and 3 on the right: the checks below expect glyph 9 to show and glyph 3
        // to be empty.
        const Pixels rest = cloud(9.5f, 3.0f, 0.0f);
        // The glyph's upper half must show above the middle.
        EXPECT_GT(luminance(at(rest, leftX, above)), 60) << "glyph 9 shows";
        // Twice as bright above the middle as below it, so the glyph is not upside down.
        EXPECT_GT(luminance(at(rest, leftX, above)), 2 * luminance(at(rest, leftX, below)))
            << "glyph 9 stands upright: its upper half above the middle";
        // The empty right-hand glyph may show only a halo, at less than half the left glyph's
        // brightness.
        EXPECT_GT(luminance(at(rest, leftX, above)), 2 * luminance(at(rest, rightX, above)))
            << "glyph 3 is empty in this atlas: only its halo shows";
        // Even the empty glyph must show something: the halo.
        EXPECT_GT(luminance(at(rest, rightX, above)), 0) << "a halo shows around every glyph";

        // The same cloud drawn again with the flash at full.
        const Pixels flash = cloud(9.5f, 3.0f, 1.0f);
        // A flash must brighten the whole screen by more than 30 percent.
        EXPECT_GT(mean(flash), 1.3 * mean(rest));
    }
    // Releases the atlas the effect holds.
    partikkel->setTexture("tex0", nullptr);
}

}  // namespace
