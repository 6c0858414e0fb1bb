// The cost a frame's drawing has at the machine's limit: every draw, clear and copy priced as the
// cheapest pass of its kind (bench/limits) over the pixels it covers, and a draw's triangles at what each
// small triangle adds (a full-screen grid against a full-screen quad). The draws' pixels come from their
// triangles, transformed on the CPU by the matrix their program was given, culled and clipped as the
// device would; a depth test is not taken into account (its pixels count whole). A draw adds what its
// shader does beyond a plain pass (bench/show/ShaderWork.h): further reads and arithmetic, each at its
// price.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "bench/limits/Limits.h"
#include "bench/show/ShaderWork.h"
#include "platform/device/Device.h"

namespace bench {

class DrawCoverage {
  public:
    // Costs in CPU milliseconds for a full screen of width x height; the grid pass has gridTriangles.
    void setLimits(const LimitPasses& perScreen, uint32_t gridTriangles, uint32_t width, uint32_t height);
    // The stage the next costs go to (0 the scene, 1 the filter and overlay), and the costs so far.
    void setStage(int stage) { stage_ = stage; }
    double cost(int stage) const { return cost_[stage]; }
    void reset() { cost_[0] = cost_[1] = 0.0; }

    // What the device is told, as it is told it.
    void renderTarget(platform::device::Surface* surface);
    void program(platform::device::Program* program);
    void matrix(platform::device::Program* program, const char* uniform, const float* rowMajor16);
    void floats(platform::device::Program* program, const char* uniform, const float* values, uint32_t count);
    void texture(uint32_t unit, platform::device::Texture* texture);
    void renderState(platform::device::RenderState state, uint32_t value);
    void stream(platform::device::VertexBuffer* buffer, uint32_t offset, uint32_t stride);
    void indices(platform::device::IndexBuffer* buffer);
    void clear();
    void copy(platform::device::Surface* destination);
    void draw(uint32_t startIndex, uint32_t triangles);

  private:
    // Pixels covered by a triangle list of the bound buffers under `m` (row vectors, v x M), and how many
    // of its triangles reach the screen.
    double coveredPixels(const float* m, uint32_t startIndex, uint32_t triangles, uint32_t* drawn);
    double screenShare(double pixels) const { return pixels / (double(width_) * double(height_)); }

    LimitPasses perScreen_;
    double perTriangle_ = 0.0;
    uint32_t width_ = 1, height_ = 1;
    uint32_t targetWidth_ = 1, targetHeight_ = 1;
    int stage_ = 0;
    double cost_[2] = {0.0, 0.0};
    platform::device::Program* program_ = nullptr;
    std::map<platform::device::Program*, std::array<float, 16>> matrices_;
    std::map<platform::device::Program*, ShaderInputs> inputs_;
    bool textured_ = false;                          // the program was given a texture since it was bound
    uint32_t textureWidth_ = 1, textureHeight_ = 1;  // the first unit's
    bool blending_ = false;
    bool colourWrites_ = true;
    uint32_t cullMode_ = 3;
    platform::device::VertexBuffer* vertices_ = nullptr;
    uint32_t offset_ = 0, stride_ = 0;
    platform::device::IndexBuffer* indices_ = nullptr;
};

}  // namespace bench
