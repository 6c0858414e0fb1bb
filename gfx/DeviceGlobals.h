// The two globals through which the engine reaches the graphics hardware.
#pragma once

#include "platform/device/Adapter.h"
#include "platform/device/Device.h"

namespace gfx {

// The adapter (modes, multisample checks, window, device creation): set when the GraphicsDevice is
// built, null again after its release; null all along when no adapter could be made.
extern platform::device::Adapter* adapter;

// The device every draw and every device resource goes through: set by a successful device creation in
// GraphicsDevice::createWindowAndDevice, null again after the GraphicsDevice's release.
extern platform::device::Device* device;

}  // namespace gfx
