// The windowed surface: present shows the back buffer upright in the window. Runs only with a display.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/device/gl/GlAdapter.h"
#include "tests/device/GlFixture.h"

namespace platform::device {
namespace {

bool hasDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

TEST(GlWindowTest, PresentShowsTheBackBufferUpright) {
    if (!hasDisplay()) GTEST_SKIP() << "no display";
    GlAdapterOptions options;
    options.surface = GlSurfaceKind::Window;
    Ref<Adapter> adapter;
    std::string error;
    ASSERT_EQ(createGlAdapter(options, adapter.put(), &error), ResultOk) << error;
    EXPECT_GT(adapter->modeCount(FormatX8R8G8B8), 0u);
    ASSERT_EQ(adapter->createWindow("BIG", 0, 0, 64, 64), ResultOk) << adapter->lastError();
    PresentParameters params;
    params.backBufferWidth = 64;
    params.backBufferHeight = 64;
    params.backBufferFormat = FormatX8R8G8B8;
    params.windowed = true;
    params.presentationInterval = PresentIntervalImmediate;
    Ref<Device> device;
    ASSERT_EQ(adapter->createDevice(DeviceTypeHal, CreateHardwareVertexProcessing, params, device.put()),
              ResultOk)
        << adapter->lastError();

    // Top half red through a copy, bottom half black.
    device->clear(ClearTarget, 0xFF000000, 1.0f, 0);
    Ref<Surface> red;
    device->createRenderTarget(4, 4, FormatX8R8G8B8, MultisampleNone, 0, false, red.put());
    Ref<Surface> backBuffer;
    device->getRenderTarget(0, backBuffer.put());
    device->setRenderTarget(0, red.get());
    device->clear(ClearTarget, 0xFFFF0000, 1.0f, 0);
    Rect top{0, 0, 64, 32};
    ASSERT_EQ(device->stretchRect(red.get(), nullptr, backBuffer.get(), &top, TextureFilterNone), ResultOk);
    ASSERT_EQ(device->present(), ResultOk);

    // The window's GL rows count from the bottom. Mesa's X11 swap copies, so the back buffer still holds
    // the frame; where a swap flips, both reads agree and nothing can be told.
    uint8_t bottom[4] = {}, upper[4] = {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(32, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bottom);
    glReadPixels(32, 60, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, upper);
    if (upper[0] == bottom[0]) GTEST_SKIP() << "the swap did not keep the frame";
    EXPECT_EQ(upper[0], 255);
    EXPECT_EQ(bottom[0], 0);
}

}  // namespace
}  // namespace platform::device
