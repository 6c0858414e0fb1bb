// assetsheet: one picture of every texture and mesh of the show, each loaded the way the show loads it and
// drawn through the OpenGL back end headless, labelled with its registry name.
//
//   assetsheet [OUT.png] [--data DATA_FOLDER]     (default: assets.png, the repository's data folder)
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/DisplaySettings.h"
#include "gfx/DeviceGlobals.h"
#include "gfx/GraphicsDevice.h"
#include "platform/device/gl/GlAdapter.h"
#include "platform/file/InputFile.h"
#include "platform/image/Image.h"
#include "resources/AssetLists.h"
#include "resources/MeshProxy.h"
#include "resources/TextureStack.h"
#include "tools/assetsheet/CellRenderer.h"
#include "tools/assetsheet/MeshViews.h"
#include "tools/assetsheet/SheetComposer.h"

namespace {

// Each sheet cell is 300 pixels on a side, and the device renders at kSupersample times that. The
// back buffer set up below is therefore 300 * 2 = 600 pixels square.
constexpr int kCell = 300;
constexpr int kSupersample = 2;
constexpr int kColumns = 8;

// Pictures the show stretches over the whole 16:9 screen are shown so; the rest keep their own shape.
float displayAspect(const char* name, const platform::device::Texture& texture) {
    // Only these registry names take the 16:9 shape, and the comparison is exact. A texture named
    // "logo" at 1024x1024 is still shown 1.778 wide for every 1 high.
    for (const char* wide : {"logo", "undress", "pellin", "orvel", "tessary", "of"})
        if (std::strcmp(name, wide) == 0) return 16.0f / 9.0f;
    // Every other texture keeps its own pixel shape, so a 512x256 picture gives 2.0.
    return float(texture.width()) / float(texture.height());
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string output = "assets.png", data = SHOW_DATA_DIR;
    for (int i = 1; i < argc; ++i) {
        // "--data" takes the next argument as the folder. A trailing "--data" with nothing after
        // it fails the bound check and starts with '-', so it falls into the usage branch and
        // exits with 2.
        if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
            data = argv[++i];
        } else if (argv[i][0] != '-') {
            output = argv[i];
        } else {
            std::fprintf(stderr, "usage: assetsheet [OUT.png] [--data DATA_FOLDER]\n");
            return 2;
        }
    }
    // The output is made absolute before the working directory changes below. A relative output
    // name therefore stays relative to where the tool was started, not to the data folder.
    output = fs::absolute(output).string();
    std::error_code failure;
    // This uses the error_code overload, so failure is reported through `failure` instead of an
    // exception. All loading after this point runs with the data folder as the working directory.
    fs::current_path(data, failure);
    if (failure) {
        std::fprintf(stderr, "assetsheet: cannot enter the data folder %s\n", data.c_str());
        return 1;
    }

    texgen::Font font;
    std::string error;
    if (!font.load(SHOW_BOLD_FONT, &error)) {
        std::fprintf(stderr, "assetsheet: %s\n", error.c_str());
        return 1;
    }

    core::DisplaySettingsRecord& settings = core::DisplaySettings;
    // The square screen is sized to one supersampled cell, and computeRenderSize derives the
    // render size from these fields.
    settings.screenWidth = settings.screenHeight = kCell * kSupersample;
    settings.refreshRate = 60;
    settings.fullScreen = true;
    core::computeRenderSize(settings);
    // The device is given a factory that makes a headless GL adapter, and any failure reason is
    // written through `why`.
    gfx::GraphicsDevice graphics([](std::string* why) {
        return platform::device::makeGlAdapter(platform::device::GlSurfaceKind::Headless, why);
    });
    if (!graphics.createWindowAndDevice()) {
        std::fprintf(stderr, "assetsheet: no device, nothing drawn\n");
        return 1;
    }
    assetsheet::CellRenderer renderer;
    if (!renderer.create(&error)) {
        std::fprintf(stderr, "assetsheet: %s\n", error.c_str());
        return 1;
    }
    // Both registries are filled here. Every return from this point on releases them again, before
    // the PNG is written or when the output name clashes.
    resources::meshProxy.loadList(resources::kMeshList);
    resources::textureStack.loadList(resources::kTextureList);
    // Every texture, mesh and the font are read by now; an output that is one of them would replace it.
    if (platform::file::isInputFile(output)) {
        std::fprintf(stderr, "assetsheet: %s is a file assetsheet reads; it would be overwritten\n",
                     output.c_str());
        resources::textureStack.release();
        resources::meshProxy.release();
        return 2;
    }

    assetsheet::SheetComposer sheet(kCell, kColumns, kSupersample, font);
    for (size_t i = 0; i < resources::textureStack.size(); ++i) {
        const char* name = resources::textureStack.nameAt(i);
        platform::device::Texture* texture = resources::textureStack.objectAt(i);
        // kTextureList holds two entries per texture. The even entry is read as texture i's path,
        // and only its file name is printed in the label.
        const std::string file = fs::path(resources::kTextureList[2 * i]).filename().string();
        const float aspect = displayAspect(name, *texture);
        // This is true when the shown shape differs from the pixel shape by more than 0.01. For a
        // 1024x1024 "logo", |1.778 - 1.0| > 0.01, so the note is added.
        const bool stretched = std::fabs(aspect - float(texture->width()) / float(texture->height())) > 0.01f;
        sheet.add(renderer.drawPicture(texture, aspect), name,
                  file + "  " + std::to_string(texture->width()) + "x" + std::to_string(texture->height()),
                  stretched ? "shown at 16:9, as the show draws it" : "");
    }
    // The mesh views are built around base2's transform at time 0. When base2 is not registered, a
    // default-constructed Matrix is used instead.
    resources::Mesh* base2 = resources::meshProxy.find("base2");
    for (const assetsheet::MeshView& view :
         assetsheet::meshViews(base2 ? base2->transformAt(0.0f) : math::Matrix())) {
        uint32_t vertices = 0, triangles = 0;
        // Totals are summed over every mesh placed in the view. A placement whose name is not
        // registered adds nothing to either count.
        for (const assetsheet::MeshPlacement& placement : view.meshes) {
            if (const resources::Mesh* mesh = resources::meshProxy.find(placement.mesh)) {
                vertices += mesh->vertexCount;
                triangles += mesh->triangleCount;
            }
        }
        sheet.add(renderer.drawMeshes(view), view.label,
                  std::to_string(vertices) + " vertices, " + std::to_string(triangles) + " triangles",
                  view.note);
    }

    int width = 0, height = 0;
    // The sheet's pixels and size are taken before the registries are released on the next lines.
    const std::vector<uint8_t> pixels = sheet.pixels(&width, &height);
    resources::textureStack.release();
    resources::meshProxy.release();
    if (platform::device::failed(
            platform::image::writePng(output.c_str(), uint32_t(width), uint32_t(height), pixels.data()))) {
        std::fprintf(stderr, "assetsheet: cannot write %s\n", output.c_str());
        return 1;
    }
    std::printf("assetsheet: wrote %s (%dx%d)\n", output.c_str(), width, height);
    return 0;
}
