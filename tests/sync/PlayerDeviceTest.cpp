// The playback device: file names, one load per name, distinct names, and an update that never ends the show.
#include "sync/PlayerDevice.h"

#include <gtest/gtest.h>

#include "platform/notice/Notice.h"
#include "sync/TrackFile.h"
#include "tests/sync/StillTimer.h"
#include "tests/sync/TempDir.h"

namespace {

using namespace show;

using sync::StillTimer;

// A single Step key at row 0 makes the track hold that value at every later row.
sync::Track trackOf(float value) {
    sync::Track track;
    track.setKey(0, {value, sync::Step});
    return track;
}

// The still timer gives the device a clock, the temporary folder keeps each test's files apart,
// and the recorder collects notices so a test can require that there are none.
class PlayerDeviceTest : public testing::Test {
  protected:
    StillTimer timer;
    TempDir dir;
    platform::ScopedNoticeRecorder notices;
};

// ".track" is appended even when the name already holds a dot.
TEST_F(PlayerDeviceTest, FileNameIsBaseUnderscoreNameDotTrack) {
    sync::PlayerDevice device("synced", timer);
    EXPECT_EQ(device.trackFileName("2_st1"), "synced_2_st1.track");
    EXPECT_EQ(device.trackFileName("1_cam.fov"), "synced_1_cam.fov.track");
}

// No track file exists here, so any read would leave the missing-file notice; an empty notice list
// shows that nothing was read.
TEST_F(PlayerDeviceTest, CreatingFromTheFactoryReadsNothing) {
    auto device = sync::createPlayerDevice(dir.path("synced"), timer);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->baseName(), dir.path("synced"));
    EXPECT_TRUE(notices.notices.empty());
}

// The first request reads the file, so this track holds 3.
TEST_F(PlayerDeviceTest, ATrackIsLoadedOnceAndKeptUnderItsName) {
    ASSERT_TRUE(sync::writeTrackFile(trackOf(3.0f), dir.path("synced_0_part.track")));
    auto device = sync::createPlayerDevice(dir.path("synced"), timer);
    sync::Track& first = device->getTrack("0_part");
    EXPECT_EQ(first.getValue(10.0f), 3.0f);

    // A changed file is not read again: the second request is the same track.
    ASSERT_TRUE(sync::writeTrackFile(trackOf(9.0f), dir.path("synced_0_part.track")));
    // The device returns the track it already holds rather than rereading the file, which now says
    // 9.
    sync::Track& second = device->getTrack("0_part");
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(second.getValue(10.0f), 3.0f);
    EXPECT_TRUE(notices.notices.empty());
}

// The second request for the same name adds no second notice, because the missing file is not
// looked for again. The empty track reads 0 at any row.
TEST_F(PlayerDeviceTest, MissingFileIsShownOnceAndLeavesAnEmptyTrack) {
    auto device = sync::createPlayerDevice(dir.path("synced"), timer);
    sync::Track& track = device->getTrack("0_fade");
    device->getTrack("0_fade");
    EXPECT_EQ(track.getValue(4.0f), 0.0f);
    ASSERT_EQ(notices.notices.size(), 1u);
    EXPECT_EQ(notices.notices[0].caption, "viriverovir");
    EXPECT_EQ(notices.notices[0].text, dir.path("synced_0_fade.track"));
}

// createTrack returns an index: the new name in a different case gets 1, and the repeated name
// gets its old 0 back.
TEST_F(PlayerDeviceTest, NamesDifferingInCaseAreDistinctTracks) {
    sync::PlayerDevice device(dir.path("synced"), timer);
    EXPECT_EQ(device.createTrack("0_part"), 0u);
    EXPECT_EQ(device.createTrack("0_Part"), 1u);
    EXPECT_EQ(device.createTrack("0_part"), 0u);
    EXPECT_NE(&device.getTrack("0_part"), &device.getTrack("0_Part"));
}

// Negative, zero, ordinary and huge rows all give true.
TEST_F(PlayerDeviceTest, UpdateNeverEndsTheShow) {
    sync::PlayerDevice device("synced", timer);
    for (float row : {-1.0f, 0.0f, 127.5f, 1.0e9f}) EXPECT_TRUE(device.update(row));
}

}  // namespace
