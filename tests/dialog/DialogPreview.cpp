// Shows the setup dialog and prints how it was left and the settings it gives; for looking at the view
// by eye. With --display it lists the display's own modes (SDL) and sample counts (GL), otherwise a
// fake adapter's. Not a test.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/SetupDialog.h"
#include "platform/device/gl/GlAdapter.h"
#include "platform/device/recording/RecordingAdapter.h"
#include "platform/dialog/GtkDialogView.h"

int main(int argc, char** argv) {
    namespace device = platform::device;
    device::Ref<device::Adapter> adapter;
    if (argc > 1 && std::strcmp(argv[1], "--display") == 0) {
        device::GlAdapterOptions options;
        options.surface = device::GlSurfaceKind::Window;
        std::string error;
        device::Adapter* made = nullptr;
        if (device::failed(device::createGlAdapter(options, &made, &error))) {
            std::fprintf(stderr, "no adapter: %s\n", error.c_str());
            return 1;
        }
        adapter = device::Ref<device::Adapter>(made);
    } else {
        adapter = device::Ref<device::Adapter>(device::createRecordingAdapter());
    }
    auto view = platform::dialog::createGtkDialogView();
    core::DisplaySettingsRecord settings;
    app::SetupResult result = app::runSetupDialog(*adapter, *view, settings);
    std::printf("\nresult %d\n", static_cast<int>(result));
    return result == app::SetupResult::Unavailable ? 1 : 0;
}
