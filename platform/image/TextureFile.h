// Textures made from image files.
#pragma once

#include "platform/device/Device.h"

namespace platform::image {

// Loads an image file (PNG, JPEG, TGA, BMP) into a new A8R8G8B8 texture with a full mip chain in the
// managed pool. Fails with the result of loadImage (ResultFileNotFound, ResultInvalidData) or of the
// device, leaving *out null; on success *out holds one reference for the caller.
device::Result createTextureFromFile(device::Device& device, const char* path, device::Texture** out);

}  // namespace platform::image
