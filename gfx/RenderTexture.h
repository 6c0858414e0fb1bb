// Off-screen colour targets sampled as textures, with their own depth-stencil and optional multisampling.
#pragma once

#include <cstdint>

#include "platform/device/Resource.h"
#include "platform/device/Types.h"

namespace gfx {

// Drawn into between begin and end, then read through `texture`. A multisampled target draws into a
// separate surface of the chosen sample count and resolves it into the texture at each end. Every failed
// device call shows a notice under "RenderTexture" and releases the whole target, which then stays empty.
class RenderTexture {
  public:
    RenderTexture() = default;
    ~RenderTexture() { release(); }

    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    // Sizes the target as a fraction of the render size (the float product, truncated toward zero).
    void create(float widthFactor, float heightFactor, bool multisampled, platform::device::Format format);
    void createSized(int32_t width, int32_t height, bool multisampled, platform::device::Format format);

    // Saves render target 0 and the depth-stencil binding, binds this target and begins a scene.
    void begin();
    // Ends the scene, restores the saved bindings, resolves a multisampled target and gives back the saved
    // references. After a begin that failed it does nothing: no scene was begun and nothing was saved.
    void end();

    // Releases the multisample surface, texture, depth-stencil, surface and the saved bindings, in that
    // order, each only if present.
    void release();

    int32_t width = 512;
    int32_t height = 512;
    bool multisampled = false;
    platform::device::Texture* texture = nullptr;  // what readers sample; one level, render-target usage
    platform::device::Surface* surface = nullptr;  // level 0 of the texture
    platform::device::Surface* depthStencil = nullptr;
    platform::device::Surface* multisampleSurface = nullptr;  // only when multisampled
    platform::device::Surface* savedDepthStencil = nullptr;   // held between begin and end
    platform::device::Surface* savedRenderTarget = nullptr;   // held between begin and end

  private:
    void fail(const char* caption, const char* text);

    bool redirected_ = false;  // begin bound this target; end has bindings to restore
    bool sceneBegun_ = false;  // begin began a scene; end has one to end
};

// A plain dynamic texture with its own depth-stencil surface. Failures show a notice under "DTexture" and
// keep what was made.
class DTexture {
  public:
    DTexture() = default;
    ~DTexture();

    DTexture(const DTexture&) = delete;
    DTexture& operator=(const DTexture&) = delete;

    // True when the texture, its depth-stencil surface and its level 0 were all made.
    bool create(int32_t width, int32_t height, platform::device::Format format);

    platform::device::Texture* texture = nullptr;  // one level, dynamic usage
    platform::device::Surface* surface = nullptr;  // level 0 of the texture
    platform::device::Surface* depthStencil = nullptr;
    int32_t width = 0;   // set on success
    int32_t height = 0;  // set on success
};

}  // namespace gfx
