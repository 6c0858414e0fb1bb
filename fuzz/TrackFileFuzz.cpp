// Fuzz target for the ".track" reader: any bytes as a track file image, read from memory and checked for
// sanity, written back and read again, and given to the loader's notices.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/notice/Notice.h"
#include "sync/TrackFile.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace show::sync;
    static platform::RecordingNoticeSink notices;
    platform::setNoticeSink(&notices);
    notices.notices.clear();

    Track track;
    TrackFileReport report = readTrackData(track, data, size);
    // Never more keys than records the bytes hold, never more than announced.
    check(report.keysRead <= report.declaredKeys);
    check(size < 4 || 4 + 9ull * report.keysRead <= size);
    check(track.keyCount() <= report.keysRead);
    check((report.status == TrackFileStatus::Complete) ==
          (size >= 4 && 4 + 9ull * report.declaredKeys <= size));
    for (float row : {-1.0f, 0.0f, 0.5f, 17.25f, 1e9f}) (void)track.getValue(row);

    // What the writer makes of the keys reads back as the same keys.
    Track again;
    std::vector<uint8_t> image = encodeTrack(track);
    check(readTrackData(again, image.data(), image.size()).status == TrackFileStatus::Complete);
    check(encodeTrack(again) == image);

    // The engine's notices for the same report: at most one, and the file counts as opened.
    check(reportTrackFile(report, "fuzz.track"));
    check(notices.notices.size() <= 1);
    return 0;
}
