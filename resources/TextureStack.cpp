// Loading the texture list.
#include "resources/TextureStack.h"

#include <cstdio>
#include <string>

#include "gfx/DeviceGlobals.h"
#include "gfx/FailureReport.h"
#include "platform/image/TextureFile.h"
#include "resources/AssetLists.h"

namespace resources {

TextureStack textureStack;

void TextureStack::loadList(const char* const* list) {
    using namespace platform::device;
    for (size_t i = 0; list && list[i]; ++i) {
        if (i % 2 == 1) continue;  // a name, taken with its file
        const char* name = list[i + 1];
        if (!name) {
            platform::showNotice("Error", "Check Your Texture ParamenterList\n");
            return;
        }
        Texture* texture = nullptr;
        Result result = gfx::device ? platform::image::createTextureFromFile(*gfx::device, list[i], &texture)
                                    : ResultInvalidCall;
        if (failed(result)) {
            gfx::reportResult(result, "TextureStack", name);
            // The message box's text is fixed; the textures the stop leaves out are named here.
            const std::string rest = namesAfter(list, i);
            if (!rest.empty())
                std::fprintf(stderr, "TextureStack: loading stops at %s; not loaded: %s\n", name,
                             rest.c_str());
            return;
        }
        append(name, texture);
    }
}

}  // namespace resources
