// Shows the setup dialog on a fake adapter and prints how it was left and the settings it gives;
// for looking at the view by eye. Not a test.
#include <cstdio>

#include "app/SetupDialog.h"
#include "platform/device/recording/RecordingAdapter.h"
#include "platform/dialog/GtkDialogView.h"

int main() {
    platform::device::Ref<platform::device::RecordingAdapter> adapter(
        platform::device::createRecordingAdapter());
    auto view = platform::dialog::createGtkDialogView();
    app::DisplaySettingsRecord settings;
    app::SetupResult result = app::runSetupDialog(*adapter, *view, settings);
    std::printf("\nresult %d\n", static_cast<int>(result));
    return result == app::SetupResult::Unavailable ? 1 : 0;
}
