// The browser's entry point to the GL back end: an adapter whose device draws with WebGL2 on the page's
// canvas.
#pragma once

#include <string>

#include "platform/device/Adapter.h"

namespace platform::device {

// The adapter for the canvas with the given CSS selector ("#canvas"). Its one display mode is the size the
// device is asked for; present copies the back buffer onto the canvas's drawing buffer. Null with `error`
// saying why when the browser offers no WebGL2.
Adapter* makeWebGlAdapter(const char* canvasSelector, std::string* error);

}  // namespace platform::device
