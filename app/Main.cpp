// The program's entry point: options, the working folder, the platform pieces, then the show.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/CapturePath.h"
#include "app/Options.h"
#include "app/SetupDialog.h"
#include "app/Show.h"
#include "gfx/DeviceGlobals.h"
#include "platform/device/gl/GlAdapter.h"
#include "platform/dialog/GtkDialogView.h"
#include "platform/dialog/MessageBoxNoticeSink.h"
#include "platform/notice/Notice.h"
#include "platform/quit/QuitRequest.h"
#include "platform/window/Events.h"

int main(int argc, char** argv) {
    // Before any library installs its own: SIGINT and SIGTERM end the run in order, and within a second.
    platform::quit::installHandlers("show");
    app::RunOptions options;
    std::string error;
    if (!app::parseOptions(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
        std::fprintf(stderr, "show: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(app::usageText().c_str(), stdout);
        return 0;
    }
    // A relative capture path names a place in the folder the command was typed in, not in --data.
    options.capturePath = app::absolutePath(options.capturePath);
    if (!options.dataDir.empty() && chdir(options.dataDir.c_str()) != 0) {
        std::fprintf(stderr, "show: cannot use the data folder %s: %s\n", options.dataDir.c_str(),
                     std::strerror(errno));
        return 2;
    }

    const bool windowed = !options.headless;
    // Interactive runs show each distinct notice once in a box; headless runs only write lines.
    std::unique_ptr<platform::dialog::MessageBoxNoticeSink> boxes;
    if (windowed) {
        boxes = std::make_unique<platform::dialog::MessageBoxNoticeSink>();
        platform::setNoticeSink(boxes.get());
    }

    app::ShowPlatform platform;
    platform.makeAdapter = [windowed](std::string* why) {
        using platform::device::GlSurfaceKind;
        return platform::device::makeGlAdapter(windowed ? GlSurfaceKind::Window : GlSurfaceKind::Headless,
                                               why);
    };
    std::unique_ptr<platform::dialog::DialogView> view = platform::dialog::createGtkDialogView();
    platform.runDialog = [&view] {
        if (!gfx::adapter) return app::SetupResult::Unavailable;
        return app::runSetupDialog(*gfx::adapter, *view);
    };
    platform::window::SdlEventSource events;
    platform.events = &events;
    platform.audioDevice = !options.headless;  // headless runs and captures play silently

    int result = app::runShow(options, platform);
    platform::flushNotices();
    platform::setNoticeSink(nullptr);
    return result;
}
