// An image file read into pixels and handed to the device as a mipmapped texture.
#include "platform/image/TextureFile.h"

#include <utility>

#include "platform/image/Image.h"

namespace platform::image {

using namespace platform::device;

Result createTextureFromFile(Device& device, const char* path, Texture** out) {
    if (!out) return ResultInvalidCall;
    *out = nullptr;
    Image image;
    Result result = loadImage(path, &image);
    if (failed(result)) return result;

    // A8R8G8B8 is stored as bytes B, G, R, A.
    for (size_t i = 0; i < image.rgba.size(); i += 4) std::swap(image.rgba[i], image.rgba[i + 2]);

    Texture* texture = nullptr;
    result = device.createTexture(image.width, image.height, 0, 0, FormatA8R8G8B8, PoolManaged, &texture);
    if (failed(result) || !texture) return failed(result) ? result : ResultFail;
    result = device.updateTexture(texture, image.rgba.data(), image.width * 4);
    if (failed(result)) {
        texture->release();
        return result;
    }
    *out = texture;
    return ResultOk;
}

}  // namespace platform::image
