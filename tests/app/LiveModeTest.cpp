// The live mode in the frame loop on the recording device, with a music clock that moves only when a
// frame is done: sheet, effect and texture reloads, and the keys that pause and seek.
#include "app/LiveMode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/ShowTracks.h"
#include "platform/file/InputFile.h"
#include "platform/image/Image.h"
#include "resources/EffectManager.h"
#include "resources/TextureStack.h"
#include "sync/Seek.h"
#include "tests/app/SpecialFiles.h"
#include "tests/post/PostFixture.h"

namespace {

namespace fs = std::filesystem;
using platform::window::InputEvent;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Tracks created empty on request, as the live mode fills them; records the rows it is told.
class TestSyncDevice : public show::sync::Device {
  public:
    TestSyncDevice() : Device("synced") {}
    show::sync::Track& getTrack(const std::string& name) override { return tracks_[name]; }
    bool update(float row) override {
        rows.push_back(row);
        return true;
    }
    std::vector<float> rows;

  private:
    std::map<std::string, show::sync::Track> tracks_;  // node-based: references stay valid
};

// 44.1 kHz 16-bit stereo of 180 s. Seconds round down to whole audio frames, as the music stream does;
// the position moves only by `advance`, and only while playing.
class FakeClockStream : public platform::audio::Channel {
  public:
    uint64_t position() const override { return position_; }
    uint64_t length() const override { return 180 * 44100 * 4; }
    float bytesToSeconds(uint64_t bytes) const override {
        return static_cast<float>(static_cast<double>(bytes / 4) / 44100.0);
    }
    uint64_t secondsToBytes(float seconds) const override {
        return seconds > 0 ? static_cast<uint64_t>(std::floor(static_cast<double>(seconds) * 44100.0)) * 4
                           : 0;
    }
    bool setPosition(uint64_t bytes) override {
        if (bytes > length()) return false;
        position_ = bytes;
        return true;
    }
    bool play(bool) override {
        state_ = platform::audio::Playing;
        return true;
    }
    bool pause() override {
        state_ = platform::audio::Paused;
        return true;
    }
    platform::audio::ChannelState state() const override { return state_; }

    void advance(double seconds) {
        if (state_ == platform::audio::Playing) position_ += secondsToBytes(static_cast<float>(seconds));
    }

  private:
    uint64_t position_ = 0;
    platform::audio::ChannelState state_ = platform::audio::Playing;
};

// Events in batches, one batch drained at the end of each frame.
class ScriptedEvents : public platform::window::EventSource {
  public:
    explicit ScriptedEvents(std::vector<std::vector<InputEvent>> batches) : batches_(std::move(batches)) {}
    bool poll(InputEvent* event) override {
        if (batches_.empty()) return false;
        if (batches_.front().empty()) {
            batches_.erase(batches_.begin());
            return false;
        }
        *event = batches_.front().front();
        batches_.front().erase(batches_.front().begin());
        return true;
    }

  private:
    std::vector<std::vector<InputEvent>> batches_;
};

InputEvent keyDown(int key, bool repeat = false) {
    return {InputEvent::KeyDown, key, repeat};
}

const char* const kSheet = "track 0_part\n    0 0\ntrack 0_fade\n    0 0.25\n";

class LiveModeTest : public posttest::PostFixture {
  protected:
    void SetUp() override {
        PostFixture::SetUp();
        post::InitFilters();
        fs::create_directories(folder_);
        write("show.sheet", kSheet);
        tracks = app::bindShowTracks(sync);
    }
    void TearDown() override {
        resources::SceneEffects.release();
        resources::textureStack.release();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        PostFixture::TearDown();
    }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(path(name), std::ios::binary) << text;
    }

    // A live mode on the test's sheet and the real section table, recording the titles it sets.
    std::unique_ptr<app::LiveMode> start(std::vector<app::WatchedAsset> assets = {}) {
        app::LiveSetup setup;
        setup.sheetPath = path("show.sheet");
        setup.assets = std::move(assets);
        setup.setTitle = [this](const std::string& title) { titles.push_back(title); };
        return std::make_unique<app::LiveMode>(timer, sync, std::move(setup));
    }

    // Runs `frames` frames at 60 frames a second of music; `afterFrame` runs once frame n is presented.
    void run(app::LiveMode& live, long frames, std::function<void(long)> afterFrame,
             std::vector<std::vector<InputEvent>> events = {}) {
        ScriptedEvents input(std::move(events));
        app::FrameLoop loop{timer,
                            sync,
                            tracks,
                            graphics.holder,
                            live.wrapEvents(input),
                            [this] { stream.advance(1.0 / 60.0); },
                            {},
                            {}};
        loop.afterPresent = [&](long frame) {
            afterFrame(frame);
            return frame + 1 < frames;
        };
        live.attach(loop);
        EXPECT_EQ(app::runFrameLoop(loop), frames);
    }

    // The file each draw of the frames from `from` on took its program from, in order.
    std::vector<std::string> programFiles(size_t from) const {
        std::map<std::string, std::string> files;  // "createProgram FILE pass N -> programM"
        for (const std::string& entry : graphics.adapter->log().entries()) {
            std::istringstream words(entry);
            std::string call, file, pass, index, arrow, program;
            words >> call >> file >> pass >> index >> arrow >> program;
            if (call == "createProgram") files[program] = file;
        }
        std::vector<std::string> out;
        const auto& entries = graphics.adapter->log().entries();
        for (size_t i = from; i < entries.size(); ++i) {
            std::istringstream words(entries[i]);
            std::string call, program;
            words >> call >> program;
            if (call == "setProgram") out.push_back(files[program]);
        }
        return out;
    }

    TestSyncDevice sync;
    app::ShowTracks tracks{};
    FakeClockStream stream;
    show::sync::BassTimer timer{stream, 153.0f, 5};
    std::vector<std::string> titles;

  private:
    fs::path folder_ = fs::temp_directory_path() / ("show_live_" + std::to_string(getpid()));
};

// The sheet is compiled at start; a rewrite takes effect in the next frame; a broken sheet keeps the keys
// and is shown once, with its file and line, however often it is saved broken.
TEST_F(LiveModeTest, SheetRewrittenWhileThePlayingShowRunsChangesTracksAtTheNextFrame) {
    auto live = start();
    std::vector<float> fades;
    run(*live, 6, [&](long frame) {
        fades.push_back(tracks.fade->getValue(sync.rows.back()));
        if (frame == 1) write("show.sheet", "track 0_part\n    0 0\ntrack 0_fade\n    0 0.5\n");
        if (frame == 2 || frame == 3) write("show.sheet", "track 0_fade\n    0 zero\n");
    });
    EXPECT_THAT(fades, ElementsAre(0.25f, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_THAT(shown(),
                ElementsAre("Show Sheet|" + path("show.sheet") + ":2: 'zero' is not a finite number"));
    EXPECT_EQ(tracks.part->keyCount(), 1u);
}

// A sheet saved as a link to a device, a FIFO, a folder or a runaway file is refused in the frame that sees
// it, with the reader's message, and the tracks keep their keys.
TEST_F(LiveModeTest, ASheetThatIsNoRegularFileOfASaneSizeIsRefusedAndTheKeysKept) {
    auto live = start();
    ASSERT_EQ(tracks.fade->getValue(0.0f), 0.25f);
    for (const apptest::SpecialFile& special : apptest::specialFiles()) {
        SCOPED_TRACE(special.kind);
        ASSERT_TRUE(
            apptest::makeSpecialFile(special, path("show.sheet"), platform::file::kSheetFile.maxBytes));
        EXPECT_THAT(live->applyChanges(), ElementsAre());
        EXPECT_EQ(tracks.fade->getValue(0.0f), 0.25f);
        ASSERT_FALSE(notices.notices.empty());
        EXPECT_EQ(notices.notices.back().caption, "Show Sheet");
        EXPECT_THAT(notices.notices.back().text, ::testing::StartsWith(path("show.sheet")));
        EXPECT_THAT(notices.notices.back().text, HasSubstr(special.refusal));
    }
}

// A filter effect reloaded from its file is the one the next frame draws with; a file that does not
// compile keeps the program drawn before and is shown once.
TEST_F(LiveModeTest, ChangedEffectIsRecompiledAndABrokenOneKeepsTheOldProgram) {
    std::string text;
    {
        std::ifstream in("DefaultFilters/DefaultFilter.fx");
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_FALSE(text.empty());
    const std::string file = path("DefaultFilter.fx");
    write("DefaultFilter.fx", text);
    auto live = start(app::effectAssets(
        std::vector<const char*>{file.c_str(), "DefaultFilter", nullptr}.data(), resources::FilterEffects));
    std::vector<std::string> drawnWith;  // the first program of each frame: the filter's
    size_t mark = 0;
    run(*live, 4, [&](long frame) {
        std::vector<std::string> files = programFiles(mark);
        drawnWith.push_back(files.empty() ? "" : files.front());
        mark = graphics.adapter->log().entries().size();
        if (frame == 0) write("DefaultFilter.fx", "// saved again\n" + text);
        if (frame >= 1) write("DefaultFilter.fx", "technique A { }\ntechnique B { }\n");
    });
    EXPECT_THAT(drawnWith, ElementsAre("DefaultFilters/DefaultFilter.fx", file, file, file));
    ASSERT_EQ(notices.notices.size(), 1u);
    EXPECT_EQ(notices.notices[0].caption, "Shader Compilation Error In [" + file + "]");
    EXPECT_THAT(notices.notices[0].text, HasSubstr(file + ":2:"));
}

// A load list stops at its first failure; once that file is fixed, the files after it load too, up to the
// next failure, as a restart would load them.
TEST_F(LiveModeTest, FixingTheFileThatStoppedALoadListLoadsTheRestOfIt) {
    const std::string good =
        "technique T { pass 0 { vertex = v; fragment = f; } }\n"
        "vertex { void v() { gl_Position = inPosition; } }\n"
        "fragment { void f() { outColor = vec4(1.0); } }\n";
    const std::string broken = "technique A { }\ntechnique B { }\n";
    std::vector<std::string> files;
    for (const char* name : {"a.fx", "b.fx", "c.fx", "d.fx"}) files.push_back(path(name));
    write("a.fx", broken);
    write("b.fx", good);
    write("c.fx", broken);
    write("d.fx", good);
    const char* const list[] = {files[0].c_str(), "a", files[1].c_str(), "b", files[2].c_str(), "c",
                                files[3].c_str(), "d", nullptr};
    resources::SceneEffects.loadList(list);
    ASSERT_EQ(resources::SceneEffects.size(), 0u);
    auto live = start(app::effectAssets(list, resources::SceneEffects));

    write("a.fx", good);
    EXPECT_THAT(live->applyChanges(), ElementsAre(files[0]));
    std::vector<std::string> loaded;
    for (size_t i = 0; i < resources::SceneEffects.size(); ++i)
        loaded.push_back(resources::SceneEffects.nameAt(i));
    EXPECT_THAT(loaded, ElementsAre("a", "b"));
    // The start-up failure of a.fx, then c.fx where the list stops again.
    ASSERT_EQ(notices.notices.size(), 2u);
    EXPECT_EQ(notices.notices[1].caption, "Shader Compilation Error In [" + files[2] + "]");
}

TEST_F(LiveModeTest, ChangedTextureIsReloadedUnderItsNameAndABrokenOneKeepsTheOld) {
    const std::string file = path("grad2.png");
    const uint8_t pixels[4 * 4 * 4] = {};
    platform::image::writePng(file.c_str(), 2, 2, pixels);
    const char* const list[] = {file.c_str(), "grad2", nullptr};
    resources::textureStack.loadList(list);
    auto live = start(app::textureAssets(list, resources::textureStack));

    platform::image::writePng(file.c_str(), 4, 4, pixels);
    EXPECT_THAT(live->applyChanges(), ElementsAre(file));
    platform::device::Texture* reloaded = resources::textureStack.find("grad2");
    EXPECT_EQ(reloaded->width(), 4u);
    EXPECT_EQ(resources::textureStack.size(), 1u);

    write("grad2.png", "not a picture");
    EXPECT_THAT(live->applyChanges(), ElementsAre());
    EXPECT_EQ(resources::textureStack.find("grad2"), reloaded);
    ASSERT_EQ(notices.notices.size(), 1u);
    EXPECT_EQ(notices.notices[0].caption, "TextureStack");
    EXPECT_THAT(notices.notices[0].text, HasSubstr(file));

    // A header promising 16384 x 16384 pixels is refused before anything is decoded.
    const std::string signature = "\x89PNG\r\n\x1a\n";
    const std::string header = std::string("\0\0\0\x0dIHDR\0\0\x40\0\0\0\x40\0\x08\x06\0\0\0", 21);
    write("grad2.png", signature + header + std::string(64, '\0'));
    EXPECT_THAT(live->applyChanges(), ElementsAre());
    EXPECT_EQ(resources::textureStack.find("grad2"), reloaded);
    ASSERT_EQ(notices.notices.size(), 2u);
    EXPECT_EQ(notices.notices[1].text,
              file +
                  ": 16384 x 16384 pixels are more than a live reload takes (4096 x 4096); restart the show "
                  "to load it");
}

// Space pauses the music and so the rows, across frames, and resumes where it stopped; a held Space
// (the system's repeats) changes nothing. The title says so.
TEST_F(LiveModeTest, PauseKeepsTheRowFixedAcrossFrames) {
    auto live = start();
    const InputEvent space = keyDown(platform::window::keySpace);
    run(*live, 7, [](long) {}, {{}, {space}, {keyDown(platform::window::keySpace, true)}, {}, {space}});
    const float step = static_cast<float>(1.0 / 60.0 * 12.75);
    ASSERT_EQ(sync.rows.size(), 7u);
    const std::vector<float> expected = {0, step, 2 * step, 2 * step, 2 * step, 2 * step, 3 * step};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(sync.rows[i], expected[i], 1e-3f) << "frame " << i;
    EXPECT_FALSE(live->transport().paused());
    ASSERT_FALSE(titles.empty());
    EXPECT_THAT(titles.back(), HasSubstr("intro"));
    EXPECT_THAT(std::count_if(titles.begin(), titles.end(),
                              [](const std::string& t) { return t.find("paused") != std::string::npos; }),
                testing::Gt(0));
}

// Bars are 20 rows; sections come from the music's table (build 320, drop 480, ..., end 2240, and the
// music ends at 180 s, row 2295). Each case starts paused at a row and presses one key.
TEST_F(LiveModeTest, SeeksMoveByBarsAndLandOnSectionRows) {
    using namespace platform::window;
    auto live = start();
    live->transport().onKey(keyDown(keySpace));  // paused, so rows stay where the keys put them
    struct Case {
        float from;
        int key;
        float to;
    };
    const Case cases[] = {
        {100.25f, keyRight, 120.25f},    {100.25f, keyLeft, 80.25f},    {12.0f, keyLeft, 0.0f},
        {2280.0f, keyRight, 2280.0f},  // the next bar would end the show: no move
        {1500.5f, keyHome, 0.0f},        {330.0f, keyPageDown, 480.0f}, {0.0f, keyPageDown, 320.0f},
        {2250.0f, keyPageDown, 2250.0f}, {400.0f, keyPageUp, 320.0f},   {330.0f, keyPageUp, 0.0f},
        {5.0f, keyPageUp, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " key " << std::hex << c.key);
        show::sync::seekToRow(timer, c.from);
        ASSERT_TRUE(live->transport().onKey(keyDown(c.key)));
        const float row = timer.getRow();
        EXPECT_EQ(std::floor(row), std::floor(c.to));
        EXPECT_NEAR(row, c.to, 1e-3f);
        EXPECT_GE(row, c.to);
    }
    EXPECT_FALSE(live->transport().onKey(keyDown('a')));
    EXPECT_TRUE(live->transport().paused());
}

TEST(LiveTitle, TellsTimeRowBeatSectionAndRate) {
    app::Section drop{"drop", 480};
    EXPECT_EQ(app::liveTitle(62.76f, 800.2f, &drop, 59.6, false),
              "BIG  1:02.7  row 800  beat 160  drop  60 fps");
    EXPECT_EQ(app::liveTitle(0.0f, 0.0f, nullptr, 0.0, true), "BIG  0:00.0  row 0  beat 0  -  0 fps  paused");
}

}  // namespace
