// Reading and writing ".track" files, byte by byte so that the layout holds on any host.
#include "sync/TrackFile.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/notice/Notice.h"

namespace show::sync {
namespace {

constexpr size_t kRecordSize = 9;  // row (4), value (4), kind (1)

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

uint32_t readU32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void writeU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

TrackFileReport readTrackFile(Track& track, const std::string& path) {
    TrackFileReport report{TrackFileStatus::Missing, 0, 0};
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return report;

    // Records are read one at a time: the count is untrusted, so nothing is sized from it.
    uint8_t bytes[kRecordSize];
    if (std::fread(bytes, 1, 4, file.get()) != 4) {
        report.status = std::ferror(file.get()) ? TrackFileStatus::ReadError : TrackFileStatus::Truncated;
        return report;
    }
    report.declaredKeys = readU32(bytes);
    while (report.keysRead < report.declaredKeys) {
        if (std::fread(bytes, 1, kRecordSize, file.get()) != kRecordSize) {
            report.status = std::ferror(file.get()) ? TrackFileStatus::ReadError : TrackFileStatus::Truncated;
            return report;
        }
        uint32_t bits = readU32(bytes + 4);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        track.setKey(readU32(bytes), {value, static_cast<int8_t>(bytes[8])});
        ++report.keysRead;
    }
    report.status = TrackFileStatus::Complete;
    return report;
}

bool loadTrack(Track& track, const std::string& path) {
    TrackFileReport report = readTrackFile(track, path);
    switch (report.status) {
        case TrackFileStatus::Missing:
            platform::showNotice("viriverovir", path);
            return false;
        case TrackFileStatus::Truncated:
            if (report.declaredKeys == 0) {
                platform::showNotice("loadTrack", path + ": file ends inside its key count; no keys read");
            } else {
                platform::showNotice("loadTrack", path + ": file ends after " +
                                                      std::to_string(report.keysRead) + " of " +
                                                      std::to_string(report.declaredKeys) + " keys");
            }
            return true;
        case TrackFileStatus::ReadError:
            platform::showNotice("loadTrack",
                                 path + ": read error after " + std::to_string(report.keysRead) + " keys");
            return true;
        case TrackFileStatus::Complete:
            break;
    }
    return true;
}

std::vector<uint8_t> encodeTrack(const Track& track) {
    std::vector<uint8_t> out;
    out.reserve(4 + kRecordSize * track.keyCount());
    writeU32(out, static_cast<uint32_t>(track.keyCount()));
    for (const auto& [row, key] : track.keys()) {
        uint32_t bits;
        std::memcpy(&bits, &key.value, sizeof bits);
        writeU32(out, row);
        writeU32(out, bits);
        out.push_back(static_cast<uint8_t>(key.interpolation));
    }
    return out;
}

bool writeTrackFile(const Track& track, const std::string& path) {
    std::vector<uint8_t> bytes = encodeTrack(track);
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    return std::fclose(file.release()) == 0 && written;
}

}  // namespace show::sync
