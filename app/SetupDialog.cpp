// The setup dialog's model: mode, multisampling and aspect lists from the adapter, and the choices.
#include "app/SetupDialog.h"

#include <cstdlib>
#include <string>

#include "platform/notice/Notice.h"

namespace app {

namespace device = platform::device;
namespace dialog = platform::dialog;

// Order matters here: supportedMultisampleRows walks this table from the top and stops at the
// first level the adapter refuses, so the listed rows are always a prefix of it, and finish can
// read dialog line k as table row k.
const MultisampleRow multisampleRows[9] = {
    {"No Multisampling", device::MultisampleNone}, {"2x Multisampling", device::Multisample2},
    {"4x Multisampling", device::Multisample4},    {"6x Multisampling", device::Multisample6},
    {"8x Multisampling", device::Multisample8},    {"10x Multisampling", device::Multisample10},
    {"12x Multisampling", device::Multisample12},  {"14x Multisampling", device::Multisample14},
    {"16x Multisampling", device::Multisample16},
};

// Indices 1 and 2 are the rows open preselects for wider desktops, so new rows must keep 16:10 and
// 16:9 at those positions.
const AspectRow aspectRows[3] = {
    {"4:3", core::aspect4by3}, {"16:10", core::aspect16by10}, {"16:9", core::aspect16by9}};

std::vector<const MultisampleRow*> supportedMultisampleRows(device::Adapter& adapter) {
    std::vector<const MultisampleRow*> rows;
    for (const MultisampleRow& row : multisampleRows) {
        // Stopping here rather than skipping keeps the list a prefix of the table; skipping would
        // shift every later line away from its table row in finish.
        if (device::failed(adapter.checkMultisampleType(device::DeviceTypeHal, device::FormatX8R8G8B8, false,
                                                        row.type, nullptr)))
            break;
        rows.push_back(&row);
    }
    return rows;
}

SetupDialog::SetupDialog(device::Adapter& adapter, std::FILE* out) : adapter_(adapter), out_(out) {}

dialog::DialogContent SetupDialog::open() {
    dialog::DialogContent content;
    content.fullScreen = true;
    content.vsync = true;

    // With no modes, the notice is shown and canRun is false; the lists stay empty and no line is
    // preselected.
    uint32_t count = adapter_.modeCount(device::FormatX8R8G8B8);
    if (count == 0) {
        platform::showNotice("GetAdapterModeCount = 0", "Somethings Terribly Wrong");
        content.canRun = false;
        return content;
    }

    // Modes narrower than 640 are left out; the lines keep the adapter's numbering and order.
    for (uint32_t i = 0; i < count; ++i) {
        device::DisplayMode mode;
        // A mode the adapter fails to describe is skipped, like one narrower than 640, so line
        // numbers and adapter indices can differ; modeTable_ records the mapping.
        if (device::failed(adapter_.enumMode(device::FormatX8R8G8B8, i, &mode))) continue;
        if (mode.width < 640) continue;
        modeTable_.push_back(static_cast<int32_t>(i));
        int entry = static_cast<int>(modeTable_.size()) - 1;
        // The progress line prints the line number, the adapter index and the stored table entry,
        // which here is always the same as that index.
        std::fprintf(out_, " %d = %d -> %d\n", entry, i, modeTable_[entry]);
        char line[64];
        // The label shows the adapter index, not the line number, so the numbers in the list can
        // have gaps.
        std::snprintf(line, sizeof line, "%2d: %4dx%4d@%dHz", i, mode.width, mode.height, mode.refreshRate);
        content.modes.push_back(line);
        // When several 800x600 modes exist, for example at different refresh rates, the last one
        // listed stays selected.
        if (mode.width == 800 && mode.height == 600) content.modeSelection = entry;
    }
    if (content.modeSelection < 0 && !content.modes.empty()) content.modeSelection = 0;
    content.canRun = !content.modes.empty();

    for (const MultisampleRow* row : supportedMultisampleRows(adapter_))
        content.multisampling.push_back(row->label);
    if (!content.multisampling.empty())
        content.multisampleSelection = content.multisampling.size() >= 3 ? 1 : 0;

    for (const AspectRow& row : aspectRows) content.aspects.push_back(row.label);
    content.aspectSelection = 0;
    device::DisplayMode desktop;
    if (device::succeeded(adapter_.currentDisplayMode(&desktop)) && desktop.height > 0) {
        // The thresholds are the floats 4/3 and 1.6 widened to double. 1024x768 gives 1.33333…
        // (below the first threshold), so 4:3. 1280x800 gives exactly 1.6 (below the second
        // threshold), so 16:10. 1920x1080 gives 1.777, so 16:9.
        double ratio = static_cast<double>(desktop.width) / desktop.height;
        if (ratio > 1.3333333730697632) content.aspectSelection = 1;
        if (ratio > 1.6000000238418579) content.aspectSelection = 2;
    }
    return content;
}

SetupDialog::Outcome SetupDialog::finish(const dialog::DialogAnswer& answer,
                                         core::DisplaySettingsRecord& settings) {
    // Exit and the close box are decided before any list is read, so neither one touches settings.
    if (answer.button == dialog::DialogButton::Exit) return Outcome::Exit;
    if (answer.button == dialog::DialogButton::Close) return Outcome::Closed;

    int line = answer.modeLine;
    // A line of -1 or past the table, as with an empty list, gives NoMode and leaves settings as
    // they were.
    if (line < 0 || line >= static_cast<int>(modeTable_.size())) return Outcome::NoMode;
    int32_t index = modeTable_[line];
    std::fprintf(out_, "dismode to udse = %d   off = %d  %d\n", index, line,
                 static_cast<int>(modeTable_.size()));
    device::DisplayMode mode;
    // The mode is asked for again by its adapter index; if that now fails, nothing is stored.
    if (device::failed(adapter_.enumMode(device::FormatX8R8G8B8, static_cast<uint32_t>(index), &mode)))
        return Outcome::NoMode;

    settings.fullScreen = answer.fullScreen;
    settings.vsync = answer.vsync;
    settings.screenWidth = mode.width;
    settings.screenHeight = mode.height;
    settings.refreshRate = mode.refreshRate;
    // An empty or unselected list falls back to its first row: 4:3, no multisampling.
    bool aspectValid = answer.aspectLine >= 0 && answer.aspectLine < 3;
    settings.aspect = aspectRows[aspectValid ? answer.aspectLine : 0].value;
    bool samplesValid = answer.multisampleLine >= 0 && answer.multisampleLine < 9;
    settings.multisampleType = multisampleRows[samplesValid ? answer.multisampleLine : 0].type;
    return Outcome::Run;
}

SetupResult runSetupDialog(device::Adapter& adapter, dialog::DialogView& view,
                           core::DisplaySettingsRecord& settings, std::FILE* out) {
    SetupDialog model(adapter, out);
    dialog::DialogContent content = model.open();
    dialog::DialogAnswer answer;
    std::string error;
    if (!view.run(content, &answer, &error)) {
        std::fprintf(stderr, "the setup dialog cannot be shown: %s\n", error.c_str());
        return SetupResult::Unavailable;
    }
    switch (model.finish(answer, settings)) {
        case SetupDialog::Outcome::Run:
            // The band is derived only after every field of settings is filled, so it sees the
            // chosen size, aspect and full-screen choice.
            core::computeRenderSize(settings);
            core::writeSettingsLog(settings, "lol.txt", out);
            return SetupResult::Run;
        case SetupDialog::Outcome::Exit:
            std::fprintf(out, "hooo");
            return SetupResult::Exit;
        case SetupDialog::Outcome::NoMode:
            std::fprintf(stderr, "the setup dialog gave no display mode to run with; nothing to show\n");
            return SetupResult::Exit;
        case SetupDialog::Outcome::Closed:
            break;
    }
    // The close box ends the program on the spot; only what was already written is flushed.
    std::fflush(nullptr);
    // _Exit skips destructors and atexit handlers; the flush of every output stream just before it
    // is the only thing that saves buffered text.
    std::_Exit(0);
}

}  // namespace app
