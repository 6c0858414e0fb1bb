// The OpenGL 4.5 back end's entry point: an adapter for a window (SDL2) or for headless rendering (EGL).
#pragma once

#include <string>
#include <vector>

#include "platform/device/Adapter.h"

namespace platform::device {

enum class GlSurfaceKind {
    Headless,  // EGL on Mesa's surfaceless platform; the back buffer is read back, never shown
    Window,    // an SDL2 window; present shows the back buffer
};

struct GlAdapterOptions {
    GlSurfaceKind surface = GlSurfaceKind::Headless;
    // The modes a headless adapter reports (it has no display to ask); the first is the desktop mode.
    std::vector<DisplayMode> headlessModes = {
        {1280, 720, 60, FormatX8R8G8B8}, {640, 480, 60, FormatX8R8G8B8},  {800, 600, 60, FormatX8R8G8B8},
        {1024, 768, 60, FormatX8R8G8B8}, {1024, 576, 60, FormatX8R8G8B8}, {1920, 1080, 60, FormatX8R8G8B8}};
};

// Makes the adapter: for a window, starts SDL's video (fails without a display); for both, asks a small
// headless GL context for the sample counts render targets support. On failure `error` says why.
Result createGlAdapter(const GlAdapterOptions& options, Adapter** out, std::string* error);

// The adapter for a surface kind with the default options, as the graphics-device holder asks for it:
// the new adapter (one reference), or null with `error` saying why.
Adapter* makeGlAdapter(GlSurfaceKind surface, std::string* error);

}  // namespace platform::device
