// InitFilters and its release, the edge strip and the cleared scene.
#include "post/FilterSetup.h"

#include "core/DisplaySettings.h"
#include "gfx/DeviceGlobals.h"
#include "math/Matrix.h"
#include "post/FilterGlobals.h"
#include "resources/EffectManager.h"

namespace post {

using namespace platform::device;
using resources::FilterEffects;

// The filter effects, (file, registry name) pairs in load order; the names are what the passes select.
const char* const kFilterEffectList[] = {
    "DefaultFilters/DefaultFilter.fx",
    "DefaultFilter",
    "DefaultFilters/Guassian.fx",
    "Guassian",
    "DefaultFilters/NearestEdge.fx",
    "NearestEgde",
    "DefaultFilters/BlurFilter.fx",
    "Blur",
    "DefaultFilters/color.fx",
    "color",
    nullptr,
};

void InitFilters() {
    // The sizes are read once, so a later change in DisplaySettings reaches the grids only after
    // ReleaseFilters and a new InitFilters.
    const core::DisplaySettingsRecord& settings = core::DisplaySettings;
    const float screenWidth = float(settings.screenWidth);
    const float screenHeight = float(settings.screenHeight);
    const float renderWidth = float(settings.renderWidth);
    const float renderHeight = float(settings.renderHeight);

    // A fixed size, whatever the screen or render size.
    SpareTexture.create(1280, 720, FormatX8R8G8B8);

    GenerateGrid(OutputGrid, 2, 2, renderWidth, renderHeight, -renderWidth / 2 - 1, -renderHeight / 2);
    // Starting at minus half of each size centres the grid on the origin: a 1920 x 1080 screen
    // gives a grid that starts at (-960, -540) and is 1920 by 1080.
    GenerateGrid(TargetGrid, 2, 2, screenWidth, screenHeight, -screenWidth / 2, -screenHeight / 2);
    // The strip starts at the bottom edge raised by letterboxOffset: with a screen 1080 high and
    // an offset of 60, it starts at y = -540 + 60 = -480.
    GenerateGrid(EdgeStrip, 2, 2, screenWidth, 2.0f, -screenWidth / 2,
                 -screenHeight / 2 + float(settings.letterboxOffset));
    GenerateGrid(SpareOverlayGrid, 2, 2, 800.0f, 450.0f, -400.0f, -225.0f);

    // The factors 1, 0.5 and 0.25 give the full, half and quarter sizes that the chained filters
    // in FilterPasses draw through.
    SceneTarget.create(1.0f, 1.0f, true, FormatX8R8G8B8);
    FullTarget.create(1.0f, 1.0f, true, FormatX8R8G8B8);
    SpareHalfTarget1.create(0.5f, 0.5f, true, FormatX8R8G8B8);
    SpareHalfTarget2.create(0.5f, 0.5f, true, FormatX8R8G8B8);
    SpareHalfTarget3.create(0.5f, 0.5f, true, FormatX8R8G8B8);
    SpareHalfTarget4.create(0.5f, 0.5f, true, FormatX8R8G8B8);
    HalfTargetB.create(0.5f, 0.5f, true, FormatX8R8G8B8);
    HalfTargetA.create(0.5f, 0.5f, true, FormatX8R8G8B8);
    QuarterTarget.create(0.25f, 0.25f, true, FormatX8R8G8B8);

    // The list alternates file and registry name and ends at the null entry.
    FilterEffects.loadList(kFilterEffectList);
}

void ReleaseFilters() {
    FilterEffects.release();
    // After the release, the selection is cleared as well.
    FilterEffects.select(nullptr);
    // ReleaseFilters releases every target InitFilters creates; the three manifest grids WaveGrid,
    // BumpGrid and BackdropGrid are released in the loop below.
    for (gfx::RenderTexture* target :
         {&SceneTarget, &FullTarget, &SpareHalfTarget1, &SpareHalfTarget2, &SpareHalfTarget3,
          &SpareHalfTarget4, &HalfTargetB, &HalfTargetA, &QuarterTarget})
        target->release();
    for (ScreenGrid* grid :
         {&OutputGrid, &TargetGrid, &EdgeStrip, &SpareOverlayGrid, &WaveGrid, &BumpGrid, &BackdropGrid})
        grid->release();
    // SpareTexture's texture, surface and depth-stencil are each released on their own.
    releaseAndClear(SpareTexture.texture);
    releaseAndClear(SpareTexture.surface);
    releaseAndClear(SpareTexture.depthStencil);
}

void EdgeStripPass() {
    math::Matrix projection;
    math::orthoProjection(projection, float(core::DisplaySettings.screenWidth),
                          float(core::DisplaySettings.screenHeight));
    FilterEffects.select("color");
    platform::effect::Effect* effect = FilterEffects.current();
    if (effect) effect->setMatrix("matProjection", projection.data());
    // endPass runs whether or not beginPass succeeded, as in the filter draws.
    if (FilterEffects.beginPass(0)) EdgeStrip.draw();
    FilterEffects.endPass();
}

void ClearSceneTarget(float time) {
    // The clear falls between begin and end, so it lands in SceneTarget.
    SceneTarget.begin();
    // A target whose begin failed is emptied; clearing then would hit whatever else is bound.
    if (gfx::device && SceneTarget.texture) gfx::device->clear(ClearTarget, 0x0000FF00, 1.0f, 0);
    SceneTarget.end();
}

}  // namespace post
