// Sheet to tracks, all or nothing.
#include "app/LiveSheet.h"

#include <map>

#include "app/ShowTracks.h"
#include "tools/synctool/Sheet.h"

namespace app {

LiveSheet::LiveSheet(std::string path, show::sync::Device& device)
    : path_(std::move(path)), device_(device) {}

// The outcome is reset first, so no counts or names from an earlier call survive either result.
bool LiveSheet::reload(Outcome* outcome) {
    *outcome = Outcome{};
    synctool::Sheet sheet;
    try {
        sheet = synctool::readSheet(path_);
    } catch (const synctool::SheetError& e) {
        outcome->error = e.what();
        return false;
    }
    // The whole sheet has been read before any track changes, so a read error leaves the device
    // untouched; a track name repeated in the sheet keeps its last entry.
    std::map<std::string, const show::sync::Track*> byName;
    for (const synctool::SheetTrack& t : sheet) byName[t.name] = &t.track;

    const show::sync::Track empty;
    for (const char* name : showTrackNames) {
        auto found = byName.find(name);
        if (found == byName.end()) {
            device_.getTrack(name).replaceKeys(empty);
            continue;
        }
        device_.getTrack(name).replaceKeys(*found->second);
        ++outcome->showTracks;
        // Erasing matched names leaves in byName only the sheet tracks the show does not read,
        // reported below in name order.
        byName.erase(found);
    }
    for (const auto& [name, track] : byName) outcome->unknown.push_back(name);
    return true;
}

}  // namespace app
