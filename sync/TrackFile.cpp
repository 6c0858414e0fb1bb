// Reading and writing ".track" files, byte by byte so that the layout holds on any host.
#include "sync/TrackFile.h"

#include <cstring>

#include "platform/file/InputFile.h"
#include "platform/file/OutputFile.h"
#include "platform/notice/Notice.h"

namespace show::sync {
namespace {

constexpr size_t kRecordSize = 9;  // row (4), value (4), kind (1)

// Little-endian whatever the host's byte order: the bytes 01 00 00 00 read as 1.
uint32_t readU32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void writeU32(std::vector<uint8_t>& out, uint32_t value) {
    // Lowest byte first, matching readU32, so 258 is written as 02 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

TrackFileReport readTrackData(Track& track, const uint8_t* bytes, size_t size) {
    // Starts as Truncated with both counts 0, which is the answer for any image shorter than the
    // four bytes of the count.
    TrackFileReport report{TrackFileStatus::Truncated, 0, 0};
    if (size < 4) return report;
    report.declaredKeys = readU32(bytes);
    // The count is untrusted: records are stored only as far as the bytes reach.
    size_t offset = 4;
    while (report.keysRead < report.declaredKeys) {
        // offset never passes size, since it grows only after a whole record fits, so this
        // subtraction cannot wrap. Example: 22 bytes declaring 3 keys fit records at 4 and 13,
        // then 22 - 22 = 0 < 9 returns keysRead 2, Truncated.
        if (size - offset < kRecordSize) return report;
        const uint8_t* record = bytes + offset;
        uint32_t bits = readU32(record + 4);
        float value;
        // memcpy reinterprets the four bytes as a float without breaking aliasing rules.
        std::memcpy(&value, &bits, sizeof value);
        // The kind byte is read signed, so a stored 200 comes back as -56; both behave as Step. A
        // row seen twice keeps the later record.
        track.setKey(readU32(record), {value, static_cast<int8_t>(record[8])});
        ++report.keysRead;
        offset += kRecordSize;
    }
    // Reached only when every declared record fit; bytes after them are ignored, and a count of 0
    // gives Complete with no keys.
    report.status = TrackFileStatus::Complete;
    return report;
}

TrackFileReport readTrackFile(Track& track, const std::string& path) {
    std::vector<uint8_t> bytes;
    platform::file::InputResult input = platform::file::readInput(path, platform::file::kTrackFile, &bytes);
    switch (input.status) {
        case platform::file::InputStatus::Ok:
            return readTrackData(track, bytes.data(), bytes.size());
        case platform::file::InputStatus::CannotOpen:
            return {TrackFileStatus::Missing, 0, 0, input.error};
        case platform::file::InputStatus::Refused:
            return {TrackFileStatus::Refused, 0, 0, input.error};
        case platform::file::InputStatus::ReadError:
            // Falls out of the switch to the ReadError report, carrying the reader's error text.
            break;
    }
    return {TrackFileStatus::ReadError, 0, 0, input.error};
}

bool reportTrackFile(const TrackFileReport& report, const std::string& path) {
    switch (report.status) {
        case TrackFileStatus::Missing:
            platform::showNotice("viriverovir", path);
            return false;
        case TrackFileStatus::Truncated:
            // declaredKeys is 0 on Truncated only when the file is shorter than its count, because
            // a declared 0 never enters the record loop.
            if (report.declaredKeys == 0) {
                platform::showNotice("loadTrack", path + ": file ends inside its key count; no keys read");
            } else {
                platform::showNotice("loadTrack", path + ": file ends after " +
                                                      std::to_string(report.keysRead) + " of " +
                                                      std::to_string(report.declaredKeys) + " keys");
            }
            return true;
        case TrackFileStatus::Refused:
        case TrackFileStatus::ReadError:
            platform::showNotice("loadTrack", report.error);
            return true;
        case TrackFileStatus::Complete:
            break;
    }
    return true;
}

bool loadTrack(Track& track, const std::string& path) {
    return reportTrackFile(readTrackFile(track, path), path);
}

std::vector<uint8_t> encodeTrack(const Track& track) {
    std::vector<uint8_t> out;
    // Reserves the exact image size, 4 bytes plus 9 per key: 31 bytes for 3 keys.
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

bool writeTrackFile(const Track& track, const std::string& path, std::string* error) {
    std::vector<uint8_t> bytes = encodeTrack(track);
    std::string ignored;
    // A null error still gets a string to write into, so the writer always has one.
    return platform::file::writeWholeFile(path, bytes.data(), bytes.size(), error ? error : &ignored);
}

}  // namespace show::sync
