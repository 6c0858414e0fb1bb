// Fuzz target for the ".track" reader: any bytes as a track file, read back and checked for sanity.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/notice/Notice.h"
#include "sync/TrackFile.h"

namespace {

// The reader takes a path, so every input goes through one scratch file of this process, in memory
// when the system offers a memory file system. It is removed when the process exits normally.
char scratch[64];

const char* scratchPath() {
    if (!scratch[0]) {
        std::snprintf(scratch, sizeof scratch, "%s/track_fuzz_XXXXXX",
                      access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
        int fd = mkstemp(scratch);
        if (fd < 0) std::abort();
        close(fd);
        std::atexit([] { std::remove(scratch); });
    }
    return scratch;
}

bool writeScratch(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(scratchPath(), "wb");
    if (!file) return false;
    bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace show::sync;
    static platform::RecordingNoticeSink notices;
    platform::setNoticeSink(&notices);
    notices.notices.clear();
    if (!writeScratch(data, size)) return 0;

    Track track;
    TrackFileReport report = readTrackFile(track, scratchPath());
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
    if (writeScratch(image.data(), image.size())) {
        check(readTrackFile(again, scratchPath()).status == TrackFileStatus::Complete);
        check(encodeTrack(again) == image);
    }

    // The engine's loader on the same bytes: a notice at most, never a crash.
    writeScratch(data, size);
    Track loaded;
    check(loadTrack(loaded, scratchPath()));
    check(notices.notices.size() <= 1);
    return 0;
}
