// Reading and writing ".track" files: the byte layout, short files, missing files.
#include "sync/TrackFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/notice/Notice.h"
#include "tests/sync/TempDir.h"

namespace {

using namespace show;

using Bytes = std::vector<uint8_t>;

// Writes low byte first, which is the little-endian layout the reader expects.
void appendU32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A record is 9 bytes: the row, the float's raw bits and one kind byte.
void appendRecord(Bytes& out, uint32_t row, float value, uint8_t kind) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    appendU32(out, row);
    appendU32(out, bits);
    out.push_back(kind);
}

// The count is written separately from the records, so a test can claim more keys than follow.
Bytes fileWith(uint32_t count, std::initializer_list<std::tuple<uint32_t, float, uint8_t>> records) {
    Bytes out;
    appendU32(out, count);
    for (auto [row, value, kind] : records) appendRecord(out, row, value, kind);
    return out;
}

class TrackFile : public testing::Test {
  protected:
    // Every call overwrites the same t.track in the temporary folder.
    std::string write(const Bytes& bytes) {
        std::string path = dir.path("t.track");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }
    TempDir dir;
    platform::ScopedNoticeRecorder notices;
};

// 0x01020304 is row 16909060. Kind byte 0xFF is read as signed, -1. Row 9 appears twice, and its
// later record, 8.0 with kind 3 (Quadratic), replaces 7.0, so four records leave three keys. Row 5
// lies between row 2 and row 9 and takes the -1 key's value, -2.
TEST_F(TrackFile, ReadsLittleEndianRecordsWithSignExtendedKinds) {
    // Out of row order, a repeated row (the later record wins) and a kind byte of 0xFF.
    std::string path =
        write(fileWith(4, {{0x01020304u, 1.5f, 1}, {2, -2.0f, 0xFF}, {9, 7.0f, 2}, {9, 8.0f, 3}}));
    sync::Track track;
    EXPECT_TRUE(sync::loadTrack(track, path));
    EXPECT_TRUE(notices.notices.empty());
    ASSERT_EQ(track.keyCount(), 3u);
    EXPECT_EQ(track.keys().at(2).value, -2.0f);
    EXPECT_EQ(track.keys().at(2).interpolation, -1);
    EXPECT_EQ(track.keys().at(9).value, 8.0f);
    EXPECT_EQ(track.keys().at(9).interpolation, sync::Quadratic);
    EXPECT_EQ(track.keys().at(16909060u).value, 1.5f);
    EXPECT_EQ(track.getValue(5.0f), -2.0f);  // kind -1 holds like Step
}

// A count of 0 with no records is a complete file: success, no keys, no notice.
TEST_F(TrackFile, ZeroKeysIsAnEmptyTrackAndNoNotice) {
    sync::Track track;
    EXPECT_TRUE(sync::loadTrack(track, write(fileWith(0, {}))));
    EXPECT_EQ(track.keyCount(), 0u);
    EXPECT_TRUE(notices.notices.empty());
}

// Only a missing file makes loadTrack return false; its notice text is the bare path.
TEST_F(TrackFile, MissingFileShowsThePathUnderViriverovir) {
    sync::Track track;
    std::string path = dir.path("synced_nothing.track");
    EXPECT_FALSE(sync::loadTrack(track, path));
    EXPECT_EQ(track.keyCount(), 0u);
    ASSERT_EQ(notices.notices.size(), 1u);
    EXPECT_EQ(notices.notices[0].caption, "viriverovir");
    EXPECT_EQ(notices.notices[0].text, path);
}

struct ShortCase {
    const char* what;
    Bytes bytes;
    size_t keysKept;
    const char* noticeEnd;
};

// halfRecord claims 3 keys but holds one record and then 5 bytes of a second, fewer than 9, so 1
// key is kept. missingKind loses the last byte, the kind of its second record. The absurd count is
// followed by only two records.
TEST_F(TrackFile, ShortFilesKeepTheCompleteRecordsAndNameTheFile) {
    Bytes halfRecord = fileWith(3, {{1, 1.0f, 1}});
    halfRecord.insert(halfRecord.end(), {5, 0, 0, 0, 0});
    Bytes missingKind = fileWith(2, {{1, 1.0f, 1}, {4, 2.0f, 0}});
    missingKind.pop_back();
    const ShortCase cases[] = {
        {"empty file", {}, 0, "file ends inside its key count; no keys read"},
        {"partial count", {1, 0, 0}, 0, "file ends inside its key count; no keys read"},
        {"half a record", halfRecord, 1, "file ends after 1 of 3 keys"},
        {"no kind byte", missingKind, 1, "file ends after 1 of 2 keys"},
        {"absurd count", fileWith(0xFFFFFFFFu, {{1, 1.0f, 0}, {2, 2.0f, 0}}), 2,
         "file ends after 2 of 4294967295 keys"},
    };
    // Notices are cleared for each case. A short file still loads as success, keeping every
    // complete record and leaving one notice.
    for (const ShortCase& c : cases) {
        SCOPED_TRACE(c.what);
        notices.notices.clear();
        std::string path = write(c.bytes);
        sync::Track track;
        EXPECT_TRUE(sync::loadTrack(track, path));
        EXPECT_EQ(track.keyCount(), c.keysKept);
        ASSERT_EQ(notices.notices.size(), 1u);
        EXPECT_EQ(notices.notices[0].caption, "loadTrack");
        EXPECT_EQ(notices.notices[0].text, path + ": " + c.noticeEnd);
    }
}

// What is not a regular file of a sane size is refused before any byte is read: reading a FIFO would
// block start-up, a device such as /dev/zero or /dev/urandom would never end.
TEST_F(TrackFile, SpecialAndRunawayFilesAreRefusedWithANoticeNamingThem) {
    ASSERT_EQ(mkfifo(dir.path("fifo.track").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/urandom", dir.path("random.track"));
    // 17u << 20 is 17825792 bytes, one MiB over the 16 MiB limit. resize_file fills it with zeros
    // without writing them.
    std::filesystem::resize_file(write(fileWith(0, {})), 17u << 20);  // sparse: 17 MiB of zero keys
    const struct {
        std::string path, noticeEnd;
    } cases[] = {
        {dir.path(), ": is a folder, not a regular file; not read"},
        {dir.path("fifo.track"), ": is a FIFO, not a regular file; not read"},
        {dir.path("random.track"), ": is a character device, not a regular file; not read"},
        {dir.path("t.track"), ": 17 MiB, more than a track file may hold (16 MiB); not read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        notices.notices.clear();
        sync::Track track;
        // A refused file still counts as success, but no keys are loaded.
        EXPECT_TRUE(sync::loadTrack(track, c.path));
        EXPECT_EQ(track.keyCount(), 0u);
        ASSERT_EQ(notices.notices.size(), 1u);
        EXPECT_EQ(notices.notices[0].caption, "loadTrack");
        EXPECT_EQ(notices.notices[0].text, c.path + c.noticeEnd);
    }
}

// Three trailing bytes after the one counted record are neither read nor reported.
TEST_F(TrackFile, BytesAfterTheLastRecordAreIgnored) {
    Bytes bytes = fileWith(1, {{3, 4.0f, 0}});
    bytes.insert(bytes.end(), {1, 2, 3});
    sync::Track track;
    EXPECT_TRUE(sync::loadTrack(track, write(bytes)));
    EXPECT_EQ(track.keyCount(), 1u);
    EXPECT_TRUE(notices.notices.empty());
}

// encodeTrack writes records in ascending row order whatever the order of setKey, writes kind -1
// as 0xFF and keeps the bits of -0.0f.
TEST_F(TrackFile, WriterProducesTheLayoutAndReadsBackTheSameTrack) {
    sync::Track track;
    track.setKey(0xFFFFFFFFu, {-0.0f, sync::Step});
    track.setKey(7, {3.25f, sync::Cosine});
    track.setKey(0, {-1.0e-30f, -1});
    EXPECT_EQ(sync::encodeTrack(track),
              fileWith(3, {{0, -1.0e-30f, 0xFF}, {7, 3.25f, 2}, {0xFFFFFFFFu, -0.0f, 0}}));

    std::string path = dir.path("w.track");
    ASSERT_TRUE(sync::writeTrackFile(track, path));
    sync::Track back;
    // readTrackFile, unlike loadTrack, returns a report whose status tells a complete read from a
    // short one.
    sync::TrackFileReport report = sync::readTrackFile(back, path);
    EXPECT_EQ(report.status, sync::TrackFileStatus::Complete);
    EXPECT_EQ(sync::encodeTrack(back), sync::encodeTrack(track));
    EXPECT_TRUE(std::signbit(back.keys().at(0xFFFFFFFFu).value));
}

// The writer does not create missing folders, so it returns false.
TEST_F(TrackFile, WriterReportsAnUnwritablePath) {
    EXPECT_FALSE(sync::writeTrackFile(sync::Track(), dir.path("no/such/folder.track")));
}

}  // namespace
