// The show sheet parser: times in rows and beats, defaults, and the text a dump gives back.
#include "tools/synctool/Sheet.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace show;

// Builds a one-track sheet with a single key of value 1 at the given time and returns that key's
// row. A malformed time makes parseSheet throw.
uint32_t rowOfTime(const std::string& time) {
    synctool::Sheet sheet = synctool::parseSheet("track t\n" + time + " 1\n", "s.sheet");
    return sheet.at(0).track.keys().begin()->first;
}

// A beat is 5 rows: 32b is 160, 2.4b is 12, 0.2b is 1, 7.60b is 38. 858993459 × 5 = 4294967295,
// the largest row a uint32_t holds.
TEST(Sheet, TimesAreRowsOrBeatsOnWholeRows) {
    const std::pair<const char*, uint32_t> cases[] = {
        {"0", 0},
        {"160", 160},
        {"32b", 160},
        {"2.4b", 12},
        {"0.2b", 1},
        {"7.60b", 38},
        {"4294967295", 4294967295u},
        {"858993459b", 4294967295u},
    };
    for (const auto& [time, row] : cases) EXPECT_EQ(rowOfTime(time), row) << time;
}

// 2.3b is 11.5 rows and 0.1b is 0.5 rows, so neither falls on a whole row. 858993460b is
// 4294967300 rows, which is past the last row. A bare "b", a dangling or doubled point, exponents,
// hex and a sign are all refused.
TEST(Sheet, MalformedTimesAreRejected) {
    for (const char* time : {"b", "32.b", ".5b", "3.2.1b", "1e3", "0x10", "-0", "2.3b", "0.1b", "858993460b"})
        EXPECT_THROW(rowOfTime(time), synctool::SheetError) << time;
}

TEST(Sheet, KeysTakeTheirKindAndDefaultToStep) {
    synctool::Sheet sheet = synctool::parseSheet(
        "# comment\n\ntrack 0_fade   # trailing comment\r\n  0 -1.5e-3 cosine\n  4 2\n"
        "track 1_cam.x\n  0 0 quadratic\n  1 1 linear\n",
        "s.sheet");
    ASSERT_EQ(sheet.size(), 2u);
    EXPECT_EQ(sheet[0].name, "0_fade");
    EXPECT_EQ(sheet[0].line, 3);
    EXPECT_EQ(sheet[0].track.keys().at(0).value, -1.5e-3f);
    EXPECT_EQ(sheet[0].track.keys().at(0).interpolation, sync::Cosine);
    EXPECT_EQ(sheet[0].track.keys().at(4).interpolation, sync::Step);
    EXPECT_EQ(sheet[1].track.keys().at(0).interpolation, sync::Quadratic);
    EXPECT_EQ(sheet[1].track.keys().at(1).interpolation, sync::Linear);
}

TEST(Sheet, FormattedTrackParsesBackToTheSameKeys) {
    sync::Track track;
    track.setKey(0, {0.1f, sync::Linear});
    track.setKey(13, {-0.0f, sync::Cosine});
    // A kind of -1 has no name, so the dump must fall back to step.
    track.setKey(4294967295u, {3.40282347e38f, -1});  // an unnamed kind is written as step
    std::string text = synctool::formatTrack("2_st3", track);
    // Only the header line and the first key line are compared; that key line carries the beat and
    // the seconds as a trailing comment.
    EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1)),
              "track 2_st3\n    0          0.100000001     linear     # beat 0, 0.00 s");

    synctool::Sheet back = synctool::parseSheet(text, "dump");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].name, "2_st3");
    ASSERT_EQ(back[0].track.keyCount(), 3u);
    EXPECT_EQ(back[0].track.keys().at(0).value, 0.1f);
    // -0.0f compares equal to 0.0f, so only signbit shows that the sign survived the text.
    EXPECT_TRUE(std::signbit(back[0].track.keys().at(13).value));
    EXPECT_EQ(back[0].track.keys().at(4294967295u).value, 3.40282347e38f);
    EXPECT_EQ(back[0].track.keys().at(4294967295u).interpolation, sync::Step);
}

// trackNameOfFile drops the folder, the "synced_" prefix and ".track"; a name without the prefix
// loses only the extension.
TEST(Sheet, TrackFileNamesFollowTheBaseName) {
    EXPECT_EQ(synctool::fileNameOfTrack("1_cam.fov"), "synced_1_cam.fov.track");
    EXPECT_EQ(synctool::trackNameOfFile("data/synced_1_cam.fov.track"), "1_cam.fov");
    EXPECT_EQ(synctool::trackNameOfFile("other.track"), "other");
}

}  // namespace
