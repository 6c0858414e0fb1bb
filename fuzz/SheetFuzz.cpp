// Fuzz target for the show sheet: any text as a sheet; an accepted sheet's tracks evaluate, print in
// sheet syntax, and read back from that print with the same keys.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sync/TrackFile.h"
#include "tools/synctool/Sheet.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    synctool::Sheet sheet;
    try {
        sheet = synctool::parseSheet(text, "fuzz.sheet");
    } catch (const synctool::SheetError& error) {
        check(std::string(error.what()).rfind("fuzz.sheet:", 0) == 0);
        return 0;
    }
    check(!sheet.empty());
    std::string printed;
    for (const synctool::SheetTrack& t : sheet) {
        for (float row : {0.0f, 2.5f, 1e6f}) (void)t.track.getValue(row);
        printed += synctool::formatTrack(t.name, t.track);
    }
    synctool::Sheet again = synctool::parseSheet(printed, "printed.sheet");
    check(again.size() == sheet.size());
    for (size_t i = 0; i < sheet.size(); ++i)
        check(show::sync::encodeTrack(again[i].track) == show::sync::encodeTrack(sheet[i].track));
    return 0;
}
