// Scenes on llvmpipe: the filter set-up on a 128 x 96 screen with a 128 x 72 band, two box meshes
// "base3" (A) and "base4" (B) in one-colour textures (A red, B green), and small "brannik" and "texture"
// effects: brannik pass 0 draws position only, pass 1 the texture; texture pass 5 shows its picture on a
// screen grid upright, every other texture pass paints magenta.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "math/Camera.h"
#include "resources/EffectManager.h"
#include "resources/MeshProxy.h"
#include "resources/TextureStack.h"
#include "tests/post/PostGlFixture.h"
#include "tests/scenes/SceneFiles.h"

namespace scenetest {

using posttest::Rgb;

const char* const kGlBrannik = R"(
float4x4 matWorldViewProjection;
float3 LightPosition;
float fade;
texture tex0;
vertex {
    // Passes 0 and 1 must give the same depth: the carve compares them for equality.
    invariant gl_Position;
    void vs() { gl_Position = matWorldViewProjection * inPosition; }
}
fragment {
    void plain() { outColor = vec4(1.0, 0.0, 1.0, 1.0); }
    void textured() { outColor = vec4(texture(tex0, vec2(0.5)).rgb * fade + LightPosition * 0.0, 1.0); }
}
technique Brannik {
    pass 0 { vertex = vs; fragment = plain; }
    pass 1 { vertex = vs; fragment = textured; }
}
)";

const char* const kGlTexture = R"(
float4x4 matWorldViewProjection;
float inv;
float fade;
float alpha;
texture tex0 { filter = point; address = clamp; }
vertex {
    out vec2 uv;
    void vs() {
        gl_Position = matWorldViewProjection * inPosition;
        uv = vec2(inTexCoord0.x, 1.0 - inTexCoord0.y);
    }
}
fragment {
    in vec2 uv;
    void wrong() { outColor = vec4(1.0, 0.0, 1.0, 1.0) + vec4(inv + fade + alpha) * 0.0; }
    void picture() { outColor = vec4(texture(tex0, uv).rgb, 1.0); }
}
technique Texture {
    pass 0 { vertex = vs; fragment = wrong; }    pass 1 { vertex = vs; fragment = wrong; }
    pass 2 { vertex = vs; fragment = wrong; }    pass 3 { vertex = vs; fragment = wrong; }
    pass 4 { vertex = vs; fragment = wrong; }    pass 5 { vertex = vs; fragment = picture; }
    pass 6 { vertex = vs; fragment = wrong; }
}
)";

inline bool isRed(Rgb c) {
    return c.r > 240 && c.g < 15 && c.b < 15;
}
inline bool isGreen(Rgb c) {
    return c.g > 240 && c.r < 15 && c.b < 15;
}
inline bool isBlack(Rgb c) {
    return c.r < 15 && c.g < 15 && c.b < 15;
}

class SceneGlFixture : public posttest::PostGlFixture {
  protected:
    void SetUp() override {
        PostGlFixture::SetUp();
        if (HasFatalFailure()) return;
        std::ofstream(folder() + "/brannik.fx") << kGlBrannik;
        std::ofstream(folder() + "/texture.fx") << kGlTexture;
        const std::string brannik = folder() + "/brannik.fx", texture = folder() + "/texture.fx";
        const char* const effects[] = {brannik.c_str(), "brannik", texture.c_str(), "texture", nullptr};
        resources::SceneEffects.loadList(effects);
        const std::string red = writeTexture("red.png", 255, 0, 0),
                          green = writeTexture("green.png", 0, 255, 0);
        const char* const textures[] = {red.c_str(), "base3", green.c_str(), "base4", nullptr};
        resources::textureStack.loadList(textures);
        post::GenerateGrid(post::WaveGrid, 80, 60, 800.0f, 450.0f, -400.0f, -225.0f);
        for (const auto& n : notices.notices) ADD_FAILURE() << n.caption << ": " << n.text;
        // Looking along +z from (0, 0, -10) with y up; the near face plane z = 0 shows 8 units high.
        math::camera.set(0, 0, -10, 0, 0, 0, static_cast<float>(2 * std::atan(0.4)));
        math::camera.up = {0, 1, 0};
    }
    void TearDown() override {
        resources::SceneEffects.release();
        resources::SceneEffects.select(nullptr);
        resources::textureStack.release();
        resources::meshProxy.release();
        math::camera.up = {0, -1, 0};
        PostGlFixture::TearDown();
    }

    // Registers boxes A ("base3") and B ("base4") between the given corners, in place of any before.
    void useBoxes(const math::Vector3& aLow, const math::Vector3& aHigh, const math::Vector3& bLow,
                  const math::Vector3& bHigh) {
        resources::meshProxy.release();
        const std::string a = folder() + "/a.mesh", b = folder() + "/b.mesh";
        ASSERT_TRUE(resources::writeMeshFile(box(aLow, aHigh), a));
        ASSERT_TRUE(resources::writeMeshFile(box(bLow, bHigh), b));
        const char* const meshes[] = {a.c_str(), "base3", b.c_str(), "base4", nullptr};
        resources::meshProxy.loadList(meshes);
    }

    // A render target's picture, row 0 at the top.
    platform::device::Pixels picture(gfx::RenderTexture& target) {
        platform::device::Pixels pixels;
        EXPECT_EQ(gfx::device->readPixels(target.surface, &pixels), platform::device::ResultOk);
        return pixels;
    }
    static Rgb at(const platform::device::Pixels& pixels, int x, int y) {
        const uint8_t* p = &pixels.rgba[(size_t(y) * pixels.width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // The pixel where a world point lands under the camera: row 0 is the top of the picture.
    static std::pair<int, int> pixelOf(float x, float y, float z, uint32_t width, uint32_t height) {
        math::Matrix vp;
        math::camera.viewProjection(vp);
        const float p[4] = {x, y, z, 1};
        float clip[4] = {};
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) clip[j] += p[k] * vp.m[k][j];
        return {static_cast<int>((clip[0] / clip[3] + 1) / 2 * width),
                static_cast<int>((1 - clip[1] / clip[3]) / 2 * height)};
    }

  private:
    std::string folder() const { return data_.path(); }
    std::string writeTexture(const std::string& name, uint8_t r, uint8_t g, uint8_t b) const {
        const uint8_t pixels[16] = {r, g, b, 255, r, g, b, 255, r, g, b, 255, r, g, b, 255};
        const std::string path = folder() + "/" + name;
        EXPECT_EQ(platform::image::writePng(path.c_str(), 2, 2, pixels), platform::device::ResultOk);
        return path;
    }

    SceneDataFolder data_;
};

}  // namespace scenetest
