// Render textures: creation, the begin/end pair that redirects drawing, the resolve, and release.
#include "gfx/RenderTexture.h"

#include "core/DisplaySettings.h"
#include "gfx/DeviceGlobals.h"
#include "platform/notice/Notice.h"

namespace gfx {

using namespace platform::device;

void RenderTexture::fail(const char* caption, const char* text) {
    platform::showNotice(caption, text);
    release();
}

void RenderTexture::create(float widthFactor, float heightFactor, bool multisampled, Format format) {
    const core::DisplaySettingsRecord& settings = core::DisplaySettings;
    // Formed in float and truncated: 945 x 0.5 gives 472.
    int32_t w = static_cast<int32_t>(static_cast<float>(settings.renderWidth) * widthFactor);
    int32_t h = static_cast<int32_t>(static_cast<float>(settings.renderHeight) * heightFactor);
    createSized(w, h, multisampled, format);
}

void RenderTexture::createSized(int32_t w, int32_t h, bool ms, Format format) {
    release();  // a second create must not leak the first target
    width = w;
    height = h;
    multisampled = ms;

    // No device, or a size the device cannot have, fails like the texture creation it prevents.
    if (!device || w <= 0 || h <= 0 ||
        failed(device->createTexture(w, h, 1, UsageRenderTarget, format, PoolDefault, &texture))) {
        fail("RenderTexture", "CreateTexture");
        return;
    }
    if (multisampled) {
        MultisampleType type = core::DisplaySettings.multisampleType;
        if (failed(device->createDepthStencilSurface(w, h, FormatD24S8, type, 0, true, &depthStencil))) {
            fail("RenderTexture", "CreateDepthStencil (ms)");
            return;
        }
        if (failed(device->createRenderTarget(w, h, format, type, 0, false, &multisampleSurface))) {
            fail("RenderTexture", "CreateRenderTarget (ms)");
            return;
        }
    } else if (failed(device->createDepthStencilSurface(w, h, FormatD24S8, MultisampleNone, 0, true,
                                                        &depthStencil))) {
        fail("RenderTexture", "CreateDepthStencil");
        return;
    }
    if (failed(texture->getSurfaceLevel(0, &surface))) fail("RenderTexture", "GetSurfaceLevel");
}

void RenderTexture::begin() {
    if (!device || failed(device->getRenderTarget(0, &savedRenderTarget))) {
        fail("RenderTexture", "GetRenderTarget");
        return;
    }
    if (failed(device->getDepthStencilSurface(&savedDepthStencil))) {
        fail("RenderTarget", "GetDepthStencil");
        return;
    }
    // An emptied target has nothing to bind: that step fails without asking the device to bind null.
    Surface* target = multisampled ? multisampleSurface : surface;
    if (!target || failed(device->setRenderTarget(0, target))) {
        fail("RenderTexture", multisampled ? "SetRenderTarget (ms)" : "SetRenderTarget");
        return;
    }
    if (!depthStencil || failed(device->setDepthStencilSurface(depthStencil))) {
        // Drawing must not go on into a target that is about to be released: put the old one back.
        device->setRenderTarget(0, savedRenderTarget);
        fail("RenderTexture", "SetDepthStencilSurface");
        return;
    }
    redirected_ = true;
    sceneBegun_ = succeeded(device->beginScene());
}

void RenderTexture::end() {
    if (!device) return;  // released under the target: there is nothing left to end or restore on
    if (sceneBegun_) {
        device->endScene();
        sceneBegun_ = false;
    }
    // Nothing was saved by a begin that failed: there is nothing to restore and no message to show.
    if (!redirected_) return;
    redirected_ = false;
    if (failed(device->setRenderTarget(0, savedRenderTarget))) {
        fail("RenderTexture", "SetRenderTarget (End)");
        return;
    }
    if (failed(device->setDepthStencilSurface(savedDepthStencil))) {
        fail("RenderTexture", "SetDepthStencil (end)");
        return;
    }
    // The resolve copy; a failed copy leaves last frame's picture, which is all that can be done.
    if (multisampled) device->stretchRect(multisampleSurface, nullptr, surface, nullptr, TextureFilterNone);
    releaseAndClear(savedDepthStencil);
    releaseAndClear(savedRenderTarget);
}

void RenderTexture::release() {
    releaseAndClear(multisampleSurface);
    releaseAndClear(texture);
    releaseAndClear(depthStencil);
    releaseAndClear(surface);
    releaseAndClear(savedRenderTarget);
    releaseAndClear(savedDepthStencil);
    // Bindings saved by begin are gone with their references; a begun scene is still ended by end.
    redirected_ = false;
}

DTexture::~DTexture() {
    releaseAndClear(texture);
    releaseAndClear(surface);
    releaseAndClear(depthStencil);
}

bool DTexture::create(int32_t w, int32_t h, Format format) {
    if (!device || w <= 0 || h <= 0 ||
        failed(device->createTexture(w, h, 1, UsageDynamic, format, PoolDefault, &texture))) {
        texture = nullptr;
        platform::showNotice("DTexture", "CreateTexture");
        return false;
    }
    if (failed(
            device->createDepthStencilSurface(w, h, FormatD24S8, MultisampleNone, 0, true, &depthStencil))) {
        depthStencil = nullptr;
        platform::showNotice("DTexture", "CreateDepthStencil");
        return false;
    }
    if (failed(texture->getSurfaceLevel(0, &surface))) {
        surface = nullptr;
        platform::showNotice("DTexture", "GetSurfaceLevel");
        return false;
    }
    width = w;
    height = h;
    return true;
}

}  // namespace gfx
