// The frame loop on the recording device: what the selector tracks choose, the gradient overlays' draws
// and parameters, and the rules that stop the show.
#include "app/FrameLoop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/ShowTracks.h"
#include "math/Camera.h"
#include "platform/audio/Channel.h"
#include "platform/image/Image.h"
#include "resources/EffectManager.h"
#include "resources/TextureStack.h"
#include "tests/post/PostFixture.h"

namespace {

using ::testing::ElementsAreArray;
using Lines = std::vector<std::string>;
using platform::window::InputEvent;

// Tracks set in code: each holds one step key at row 0, so it has that value at every row.
class ScriptedSyncDevice : public show::sync::Device {
  public:
    // The base name is only stored by Device; these tracks never come from files.
    ScriptedSyncDevice() : Device("synced") {}
    // operator[] makes an empty track on first request, which reads 0.0 until set() gives it a
    // key.
    show::sync::Track& getTrack(const std::string& name) override { return tracks_[name]; }
    // Records each row the loop reports and ends the show once keepGoing is false.
    bool update(float row) override {
        rows.push_back(row);
        return keepGoing;
    }
    // With a single Step key at row 0, getValue returns this value at every row, negative ones
    // included. Calling set again replaces the key, so a test can change a track between frames.
    void set(const std::string& name, float value) { tracks_[name].setKey(0, {value, show::sync::Step}); }

    std::vector<float> rows;  // every row the loop reported, in order
    bool keepGoing = true;

  private:
    std::map<std::string, show::sync::Track> tracks_;  // node-based: references stay valid
};

// A 44.1 kHz 16-bit stereo stream whose position the test moves: 176400 bytes a second.
class FakeStream : public platform::audio::Channel {
  public:
    // 44100 frames a second x 2 channels x 2 bytes = 176400.
    static constexpr double bytesPerSecond = 176400.0;
    uint64_t position() const override { return position_; }
    uint64_t length() const override { return length_; }
    // Divides in double and rounds once to float.
    float bytesToSeconds(uint64_t bytes) const override { return static_cast<float>(bytes / bytesPerSecond); }
    uint64_t secondsToBytes(float seconds) const override {
        // Rounds to the nearest byte, so a setRow lands on the byte closest to the seconds asked.
        return static_cast<uint64_t>(std::llround(seconds * bytesPerSecond));
    }
    // Accepts any position, even past the length, so seeks never fail here.
    bool setPosition(uint64_t bytes) override {
        position_ = bytes;
        return true;
    }
    bool play(bool) override { return true; }
    bool pause() override { return true; }
    // Always Playing, so BassTimer::isPlaying reads true throughout.
    platform::audio::ChannelState state() const override { return platform::audio::Playing; }

    // The only way the music moves in these tests: the loop's audio-update callbacks call it.
    void seek(double seconds) { position_ = static_cast<uint64_t>(std::llround(seconds * bytesPerSecond)); }
    // SetUp makes it 180 seconds, the length the music-end tests rely on.
    void setLength(double seconds) {
        length_ = static_cast<uint64_t>(std::llround(seconds * bytesPerSecond));
    }

  private:
    uint64_t position_ = 0;
    uint64_t length_ = 0;
};

// Events in batches, one batch per frame: the loop drains a batch, then finds the queue empty.
class ScriptedEvents : public platform::window::EventSource {
  public:
    explicit ScriptedEvents(std::vector<std::vector<InputEvent>> batches) : batches_(std::move(batches)) {}
    // Hands out the front batch's events one at a time and counts them in taken.
    bool poll(InputEvent* event) override {
        if (batches_.empty()) return false;
        // An empty front batch ends this frame's drain once and is dropped, so the next frame
        // starts on the following batch. With no batches left, every poll finds nothing.
        if (batches_.front().empty()) {
            batches_.erase(batches_.begin());
            return false;
        }
        *event = batches_.front().front();
        batches_.front().erase(batches_.front().begin());
        // Counts only events handed out, so a test sees how many the loop read before stopping.
        ++taken;
        return true;
    }
    int taken = 0;

  private:
    std::vector<std::vector<InputEvent>> batches_;
};

// The tests' cases name key code 27 the escape key.
InputEvent keyDown(int key) {
    return {InputEvent::KeyDown, key};
}
InputEvent keyUp(int key) {
    return {InputEvent::KeyUp, key};
}
// A quit request carries no key.
const InputEvent quit{InputEvent::Quit, 0};
// An ordinary key that must not stop the show.
constexpr int keyA = 'a';

// Passes 0 to 6 with the parameters the overlays set.
const char* const kTextureEffect = R"(
float4x4 matWorldViewProjection;
float inv;
float fade;
float alpha = 1.0;
texture tex0;
vertex { void vs() { gl_Position = matWorldViewProjection * inPosition; } }
fragment { void ps() { outColor = texture(tex0, vec2(0.5)) * alpha * inv * fade; } }
technique Texture {
    pass 0 { vertex = vs; fragment = ps; }  pass 1 { vertex = vs; fragment = ps; }
    pass 2 { vertex = vs; fragment = ps; }  pass 3 { vertex = vs; fragment = ps; }
    pass 4 { vertex = vs; fragment = ps; }  pass 5 { vertex = vs; fragment = ps; }
    pass 6 { vertex = vs; fragment = ps; }
}
)";

// The overlay textures' names, also used to turn bound handles back into names in overlayTrace.
const char* const kOverlayTextures[] = {"grad4", "grad2", "bluefilter"};

// A 1024 x 768 screen with a 1024 x 576 band: the filters' globals, the "texture" scene effect and the
// overlay textures on the recording device.
class FrameLoopTest : public posttest::PostFixture {
  protected:
    // PostFixture's SetUp runs first, so the filters and resources load onto its device.
    void SetUp() override {
        PostFixture::SetUp();
        post::InitFilters();
        loadOverlayResources(true, true);
        // Loading must show no notice; a missing resource here would change every frame drawn.
        ASSERT_THAT(shown(), ElementsAreArray(Lines{}));
        learnNames();
        // Binds the show's tracks to the scripted device, so set() on a track name changes what
        // each frame reads.
        tracks = app::bindShowTracks(sync);
        stream.setLength(180.0);
        // Clears the log so each test starts with only its own calls.
        log().clear();
    }
    void TearDown() override {
        // Releases what this fixture loaded before PostFixture::TearDown takes the device down.
        resources::SceneEffects.release();
        resources::textureStack.release();
        std::error_code ignored;
        // The error_code form: a folder already gone is no failure here.
        std::filesystem::remove_all(folder_, ignored);
        PostFixture::TearDown();
    }

    void loadOverlayResources(bool effect, bool textures) {
        // Drops whatever was loaded, so a test can reload with the effect or the textures left
        // out.
        resources::SceneEffects.release();
        resources::textureStack.release();
        std::filesystem::create_directories(folder_);
        if (effect) {
            // static keeps the string, and so the pointer placed in the list, alive after this
            // function returns.
            static std::string path;
            path = (folder_ / "texture.fx").string();
            std::ofstream(path) << kTextureEffect;
            // A null-terminated list of file and name pairs.
            const char* const list[] = {path.c_str(), "texture", nullptr};
            resources::SceneEffects.loadList(list);
        }
        if (textures) {
            static std::string paths[3];
            // A 2 x 2 picture of zero bytes: only that each name loads matters, not what it shows.
            const uint8_t pixels[4 * 4] = {};
            std::vector<const char*> list;
            for (int i = 0; i < 3; ++i) {
                paths[i] = (folder_ / (std::string(kOverlayTextures[i]) + ".png")).string();
                platform::image::writePng(paths[i].c_str(), 2, 2, pixels);
                list.push_back(paths[i].c_str());
                list.push_back(kOverlayTextures[i]);
            }
            list.push_back(nullptr);
            resources::textureStack.loadList(list.data());
        }
    }

    // Draws one frame at row 0 with the values set on the tracks.
    void frame() {
        // Row 0 and a clock reading 0 seconds, so what the frame draws depends only on the values
        // set on the tracks.
        app::drawFrame(tracks, 0.0f, [] { return 0.0f; });
    }

    // The effect draws of the frame, as "<effect> <pass>: <parameters> -> <grid>".
    Lines draws(size_t from = 0) const {
        Lines out;
        for (const std::string& line : trace(from))
            if (line.find(" -> ") != std::string::npos) out.push_back(line);
        return out;
    }

    // The log from `from` on as the overlays see it: scenes, render states by name, the effect's setters
    // (a projection as its width and height), passes, the texture bound for a pass and the grid drawn.
    Lines overlayTrace(size_t from) {
        // Render-state numbers as the log writes them, mapped to the names the expected lines use;
        // any other shows as "state <number>".
        static const std::map<std::string, std::string> states = {
            {"7", "ZEnable"},   {"19", "SrcBlend"},         {"20", "DestBlend"},
            {"22", "CullMode"}, {"27", "AlphaBlendEnable"}, {"171", "BlendOp"}};
        // The log names a bound texture by the recording device's name for its handle; this maps
        // those names back to the overlay names.
        std::map<std::string, std::string> textures;
        for (const char* name : kOverlayTextures)
            textures[platform::device::RecordingDevice::nameOf(resources::textureStack.find(name))] = name;
        // Draws from this vertex buffer print as "draw OutputGrid", any other as "draw ?".
        const std::string outputGrid =
            platform::device::RecordingDevice::nameOf(post::OutputGrid.vertexBuffer);
        Lines out;
        std::string stream;
        const auto& entries = log().entries();
        for (size_t i = from; i < entries.size(); ++i) {
            std::istringstream in(entries[i]);
            std::vector<std::string> w;
            for (std::string word; in >> word;) w.push_back(word);
            const std::string& call = w[0];
            if (call == "beginScene") out.push_back("scene");
            if (call == "endScene") out.push_back("end scene");
            if (call == "setRenderState")
                out.push_back((states.count(w[1]) ? states.at(w[1]) : "state " + w[1]) + " " + w[2]);
            if (call == "Effect::setFloat") out.push_back("set " + w[1] + " " + w[2]);
            if (call == "Effect::setTexture") out.push_back("set " + w[1] + (w.size() > 2 ? " " + w[2] : ""));
            if (call == "Effect::setMatrix") {
                // The 1st and 6th logged matrix values hold 2 / width and 2 / height, so 2 /
                // 0.001953125 prints as 1024.
                long width = std::lround(2.0 / std::stod(w[2])), height = std::lround(2.0 / std::stod(w[7]));
                out.push_back("set " + w[1] + " " + std::to_string(width) + "x" + std::to_string(height));
            }
            if (call == "Effect::beginPass") out.push_back("pass " + w[1]);
            if (call == "setTexture" && textures.count(w[2])) out.push_back("bound " + textures[w[2]]);
            // Remembers the last stream source so the next indexed draw can be named by it.
            if (call == "setStreamSource") stream = w[2];
            if (call == "drawIndexedPrimitive")
                out.push_back(stream == outputGrid ? "draw OutputGrid" : "draw ?");
            if (call == "Effect::endPass") out.push_back("end pass");
        }
        return out;
    }

    // The overlay part of a frame: what follows the frame drawn without an overlay, which must come first.
    Lines overlayOfFrame() {
        // Draws the frame first with gradient 0, then with the test's gradient; the overlay is
        // whatever the second log adds past the first.
        sync.set("0_gradient", 0.0f);
        log().clear();
        frame();
        const Lines plain = log().entries();
        log().clear();
        sync.set("0_gradient", gradient_);
        frame();
        const Lines& all = log().entries();
        // The plain frame's calls must be a prefix of the overlay frame's, or the overlay was not
        // drawn after the filter.
        EXPECT_TRUE(all.size() >= plain.size() && std::equal(plain.begin(), plain.end(), all.begin()))
            << "the overlay comes after the filter";
        return overlayTrace(plain.size());
    }

    void setOverlay(float gradient, float strength, float flash, float fade) {
        // The gradient is kept back until overlayOfFrame, which first draws a frame with it at 0.
        gradient_ = gradient;
        sync.set("2_st7", strength);
        sync.set("0_flash", flash);
        sync.set("0_fade", fade);
    }

    app::FrameLoop loop(platform::window::EventSource& events, std::function<void()> updateAudio) {
        // Built from the fixture's timer, scripted device, tracks and graphics, with the given
        // events and audio callback; the last two members are left empty.
        return app::FrameLoop{timer, sync, tracks, graphics.holder, events, std::move(updateAudio), {}, {}};
    }

    ScriptedSyncDevice sync;
    app::ShowTracks tracks{};
    FakeStream stream;
    // 153 beats a minute at 5 rows a beat: 12.75 rows a second.
    show::sync::BassTimer timer{stream, 153.0f, 5};

  private:
    // A folder per process, so test binaries running side by side don't share files.
    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("show_frame_loop_" + std::to_string(getpid()));
    float gradient_ = 0.0f;
};

// What the scenes were called with, one line per call.
std::vector<std::string> sceneCalls;

std::string args(std::initializer_list<float> values) {
    std::ostringstream out;
    // Each value follows a space in the stream's default format: 12.5 prints as " 12.5", 1 as "
    // 1".
    for (float v : values) out << " " << v;
    return out.str();
}

// Scenes that record their arguments in sceneCalls and draw nothing. The wave entry prints its
// camera mode as an integer and adds "show" only when true.
const app::SceneCalls kRecordingScenes = {
    [](float time, float flash, float scaleA, float scaleB, int cameraMode, float fade, float frequency,
       float amplitude, float logoAlpha, float undressAlpha, bool show) {
        sceneCalls.push_back("wave" + args({time, flash, scaleA, scaleB}) + " " + std::to_string(cameraMode) +
                             args({fade, frequency, amplitude, logoAlpha, undressAlpha}) +
                             (show ? " show" : ""));
    },
    [](float time, float amplitude) {
        sceneCalls.push_back("terrain" + args({time, amplitude}));
    },
    [](float time, float alpha, float spin, float smile) {
        sceneCalls.push_back("particles" + args({time, alpha, spin, smile}));
    },
    [](float time) { sceneCalls.push_back("googly" + args({time})); },
    [](float time) { sceneCalls.push_back("sphere" + args({time})); },
};

// "0_part" truncated toward zero picks the scene; each scene gets the seconds and its own tracks in its
// own order, "1_cam.rot" truncated as the wave scene's camera mode.
TEST_F(FrameLoopTest, PartTrackCallsItsSceneWithItsTracks) {
    // Distinct values, so each argument in an expected line shows which track it came from.
    const std::pair<const char*, float> values[] = {
        {"0_flash", 0.5f}, {"2_st1", 1.5f}, {"2_st2", 2.5f}, {"0_fade", 0.25f}, {"2_st3", 3.5f},
        {"2_st4", 4.5f},   {"2_st5", 5.5f}, {"2_st6", 6.5f}, {"3_smile", 7.5f}, {"2_st7", 8.5f}};
    for (const auto& [name, value] : values) sync.set(name, value);
    struct Case {
        float part, cameraRotation;
        const char* call;  // empty: the green clear
    };
    // 0.99 and -0.5 truncate to 0, and 6.0 is 6: none calls a scene, so all three get the green
    // clear. 1.99 truncates to 1 and still picks the wave scene, and camera rotation -1.5
    // truncates to -1.
    const Case cases[] = {
        {0.99f, 1.0f, ""},
        {1.0f, 1.7f, "wave 12.5 0.5 1.5 2.5 1 0.25 3.5 4.5 5.5 6.5 show"},
        {1.99f, -1.5f, "wave 12.5 0.5 1.5 2.5 -1 0.25 3.5 4.5 5.5 6.5 show"},
        {1.5f, 2.0f, "wave 12.5 0.5 1.5 2.5 2 0.25 3.5 4.5 5.5 6.5 show"},
        {2.0f, 1.0f, "terrain 12.5 1.5"},
        {3.7f, 1.0f, "particles 12.5 0.5 1.5 7.5"},
        {4.0f, 1.0f, "googly 12.5"},
        {5.2f, 1.0f, "sphere 12.5"},
        {-0.5f, 1.0f, ""},
        {6.0f, 1.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        sync.set("0_part", c.part);
        sync.set("1_cam.rot", c.cameraRotation);
        sceneCalls.clear();
        log().clear();
        // A clock reading 12.5 seconds, which shows up as the first argument of every scene call.
        app::drawFrame(
            tracks, 0.0f, [] { return 12.5f; }, kRecordingScenes);
        Lines t = trace();
        // The green clear as the recording device logs it; expected exactly when no scene was
        // called.
        const bool cleared = std::find(t.begin(), t.end(), "clear 1 0x0000FF00 1 0") != t.end();
        if (*c.call) {
            EXPECT_THAT(sceneCalls, ElementsAreArray({c.call}));
            EXPECT_FALSE(cleared);
        } else {
            EXPECT_THAT(sceneCalls, ElementsAreArray(Lines{}));
            EXPECT_TRUE(cleared) << testing::PrintToString(t);
        }
    }
}

// Eye from the "1_cam" tracks, target from the "1_view" tracks, then the field of view.
TEST_F(FrameLoopTest, CameraTracksSetEyeTargetAndFieldOfView) {
    const std::pair<const char*, float> values[] = {{"1_cam.x", 1},     {"1_cam.y", 2},  {"1_cam.z", 3},
                                                    {"1_view.x", 4},    {"1_view.y", 5}, {"1_view.z", 6},
                                                    {"1_cam.fov", 0.7f}};
    for (const auto& [name, value] : values) sync.set(name, value);
    // Part 0 calls no scene; the camera is still set from the tracks.
    sync.set("0_part", 0.0f);
    frame();
    EXPECT_EQ(math::camera.eye, math::Vector3(1, 2, 3));
    EXPECT_EQ(math::camera.target, math::Vector3(4, 5, 6));
    EXPECT_FLOAT_EQ(math::camera.fov, 0.7f);
}

// A frame starts with the depth states the stencil carve leaves, as every frame of the show after its
// first finds them, whatever drew before it (here, the device's defaults and a stencil pass).
TEST_F(FrameLoopTest, EveryFrameStartsWithTheDepthStatesTheCarveLeaves) {
    using namespace platform::device;
    // States a stencil pass would leave: depth test less-or-equal, depth and colour writes off,
    // stencil on.
    const std::pair<RenderState, uint32_t> before[] = {{RenderStateZFunc, CompareLessEqual},
                                                       {RenderStateZWriteEnable, 0},
                                                       {RenderStateColorWriteEnable, 0},
                                                       {RenderStateStencilEnable, 1}};
    for (auto [state, value] : before) device()->setRenderState(state, value);
    // Part 5 picks the sphere scene.
    sync.set("0_part", 5.0f);
    frame();
    // After the frame the states are those the carve leaves: depth less, depth writes and all
    // colour channels on, stencil off.
    EXPECT_EQ(device()->renderState(RenderStateZFunc), uint32_t(CompareLess));
    EXPECT_EQ(device()->renderState(RenderStateZWriteEnable), 1u);
    EXPECT_EQ(device()->renderState(RenderStateColorWriteEnable), uint32_t(ColorWriteAll));
    EXPECT_EQ(device()->renderState(RenderStateStencilEnable), 0u);
}

TEST_F(FrameLoopTest, FilterTrackPicksTheFilterWithItsStrengths) {
    const Lines plain = {"DefaultFilter 0: matProjection tex0=SceneTarget -> OutputGrid",
                         "color 0: matProjection -> EdgeStrip"};
    struct Case {
        float filter;
        Lines expected;
    };
    // 0.9 truncates to 0 and 7 and -1 pick nothing known, so all draw the plain chain. 5.5 and 6.7
    // pick filters 5 and 6.
    const Case cases[] = {
        {0.0f, plain},
        {7.0f, plain},
        {-1.0f, plain},
        {0.9f, plain},
        {5.5f,
         {"Guassian 0: matProjection radius=2 tex0=SceneTarget -> TargetGrid",
          "Guassian 0: matProjection radius=2 tex0=HalfTargetA -> TargetGrid",
          "Blur 0: matProjection tex0=SceneTarget tex1=HalfTargetB radius=0.5 -> TargetGrid",
          "Guassian 0: matProjection radius=0.5 tex0=HalfTargetA -> TargetGrid",
          "Blur 2: matProjection tex0=FullTarget tex1=QuarterTarget radius=0.25 -> OutputGrid",
          "color 0: matProjection -> EdgeStrip"}},
        {6.7f,
         {"NearestEgde 0: matProjection power=0.5 tex0=SceneTarget -> TargetGrid",
          "Guassian 0: matProjection radius=0.5 tex0=FullTarget -> TargetGrid",
          "Blur 2: matProjection tex0=FullTarget tex1=QuarterTarget radius=0.5 -> OutputGrid",
          "color 0: matProjection -> EdgeStrip"}},
    };
    // These two values appear in the expected lines as the filters' radius and power; filter 5
    // uses both 0.5 and 0.25.
    sync.set("0_fp", 0.5f);
    sync.set("0_fp2", 0.25f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        sync.set("0_filter", c.filter);
        log().clear();
        frame();
        EXPECT_THAT(draws(), ElementsAreArray(c.expected));
    }
}

TEST_F(FrameLoopTest, GradientTrackPicksTheOverlay) {
    struct Case {
        float gradient;
        Lines bound;
    };
    // Gradient 1 up to just under 2 binds all three textures, 2 up to just under 3 binds only
    // grad2 and bluefilter, and 3, 0.99 and -1.5 draw no overlay.
    const Case cases[] = {
        {1.7f, {"bound grad4", "bound grad2", "bound bluefilter"}},
        {1.0f, {"bound grad4", "bound grad2", "bound bluefilter"}},
        {2.2f, {"bound grad2", "bound bluefilter"}},
        {3.0f, {}},
        {0.99f, {}},
        {-1.5f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gradient);
        setOverlay(c.gradient, 1.0f, 0.0f, 1.0f);
        Lines bound;
        // Only the bound-texture lines are compared, in order.
        for (const std::string& line : overlayOfFrame())
            if (line.rfind("bound ", 0) == 0) bound.push_back(line);
        EXPECT_THAT(bound, ElementsAreArray(c.bound));
    }
}

// One overlay layer as overlayTrace prints it: render states, parameters, then a pass that binds
// one texture and draws the output grid.
Lines layer(const Lines& states, const Lines& parameters, int pass, const std::string& texture) {
    Lines out = states;
    out.insert(out.end(), parameters.begin(), parameters.end());
    out.insert(out.end(),
               {"pass " + std::to_string(pass), "bound " + texture, "draw OutputGrid", "end pass"});
    return out;
}

// Blending on with blend op 1 and the given factors, as numbers from the log.
Lines blend(int src, int dest) {
    return {"AlphaBlendEnable 1", "BlendOp 1", "SrcBlend " + std::to_string(src),
            "DestBlend " + std::to_string(dest)};
}
const Lines noCullNoDepth = {"CullMode 1", "ZEnable 0"};

Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The last layer of every overlay, pass 0 at 800 x 450, unlike the 1024 x 768 of the gradient
// layers.
const Lines blueFilterLayer =
    layer(blend(5, 6), {"set tex0", "set matWorldViewProjection 800x450", "set alpha 1"}, 0, "bluefilter");

// Strength 0.5, flash 0.25 (inv 0.75), fade 0.75.
TEST_F(FrameLoopTest, FirstOverlayDrawsThreeLayersInOrder) {
    // inv = 1 - 0.25 = 0.75, which the first layer scales by strength 0.5 to 0.375; fade 0.75 goes
    // unchanged to both gradient layers.
    setOverlay(1.0f, 0.5f, 0.25f, 0.75f);
    const Lines expected =
        Lines{"scene"} +
        layer(blend(2, 9) + noCullNoDepth,
              {"set matWorldViewProjection 1024x768", "set tex0", "set inv 0.375", "set fade 0.75"}, 6,
              "grad4") +
        layer(blend(2, 10) + noCullNoDepth,
              {"set matWorldViewProjection 1024x768", "set tex0", "set inv 0.75", "set fade 0.75"}, 6,
              "grad2") +
        blueFilterLayer + Lines{"end scene"};
    // The frame ends its scene and shows no notice.
    EXPECT_THAT(overlayOfFrame(), ElementsAreArray(expected));
    EXPECT_FALSE(device()->inScene());
    EXPECT_THAT(shown(), ElementsAreArray(Lines{}));
}

TEST_F(FrameLoopTest, SecondOverlayScalesInvAndFadeByTheStrength) {
    // Here both are scaled by the strength: inv 0.75 x 0.5 = 0.375 and fade 0.75 x 0.5 = 0.375.
    setOverlay(2.0f, 0.5f, 0.25f, 0.75f);
    const Lines expected =
        Lines{"scene"} +
        layer(blend(9, 10) + noCullNoDepth,
              {"set matWorldViewProjection 1024x768", "set tex0", "set inv 0.375", "set fade 0.375"}, 6,
              "grad2") +
        blueFilterLayer + Lines{"end scene"};
    EXPECT_THAT(overlayOfFrame(), ElementsAreArray(expected));
    // Blending stays on with source alpha and its inverse.
    EXPECT_EQ(device()->renderState(platform::device::RenderStateAlphaBlendEnable), 1u);
    EXPECT_EQ(device()->renderState(platform::device::RenderStateSrcBlend), 5u);
    EXPECT_EQ(device()->renderState(platform::device::RenderStateDestBlend), 6u);
}

// inv = 1 - clamp(flash, 0, 1) and fade = clamp(fade, 0, 1); the first layer's inv is scaled by the strength
// 0.5.
TEST_F(FrameLoopTest, FlashAndFadeAreClamped) {
    struct Case {
        float flash, fade;
        Lines floats;
    };
    // flash 3 gives inv 0 and -2 gives inv 1. A NaN flash also gives inv 1 (0.5 after the first
    // layer's scaling), and a NaN fade gives 0.
    const Case cases[] = {
        {1.0f, 0.5f, {"set inv 0", "set fade 0.5", "set inv 0", "set fade 0.5"}},
        {3.0f, 0.5f, {"set inv 0", "set fade 0.5", "set inv 0", "set fade 0.5"}},
        {-2.0f, 0.5f, {"set inv 0.5", "set fade 0.5", "set inv 1", "set fade 0.5"}},
        {0.0f, 1.5f, {"set inv 0.5", "set fade 1", "set inv 1", "set fade 1"}},
        {0.0f, -1.0f, {"set inv 0.5", "set fade 0", "set inv 1", "set fade 0"}},
        {NAN, NAN, {"set inv 0.5", "set fade 0", "set inv 1", "set fade 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flash " << c.flash << " fade " << c.fade);
        setOverlay(1.0f, 0.5f, c.flash, c.fade);
        Lines floats;
        for (const std::string& line : overlayOfFrame())
            if (line.rfind("set inv", 0) == 0 || line.rfind("set fade", 0) == 0) floats.push_back(line);
        EXPECT_THAT(floats, ElementsAreArray(c.floats));
    }
}

// Without the overlay's textures each name is reported, "tex0" is emptied, no layer draws (the texture
// bound last would show instead) and the frame still ends.
TEST_F(FrameLoopTest, MissingOverlayTexturesAreReported) {
    // The effect loads but the textures don't. A frame without overlay first counts the draws the
    // filter makes alone.
    loadOverlayResources(true, false);
    log().clear();
    frame();
    const size_t filterDraws = log().entriesOf("drawIndexedPrimitive").size();

    sync.set("0_gradient", 2.0f);
    log().clear();
    frame();
    // Gradient 2 uses grad2 and bluefilter, so exactly those two names are reported.
    EXPECT_THAT(shown(), ElementsAreArray({"No Match|grad2", "No Match|bluefilter"}));
    Lines textures = log().entriesOf("Effect::setTexture");
    // tex0 is set to null once for each layer whose texture is missing.
    EXPECT_EQ(std::count(textures.begin(), textures.end(), "Effect::setTexture tex0 null"), 2);
    EXPECT_EQ(log().entriesOf("drawIndexedPrimitive").size(), filterDraws);
    // The last call is still endScene: missing textures don't cut the frame short.
    EXPECT_EQ(log().calls().back(), "endScene");
    EXPECT_FALSE(device()->inScene());
}

TEST_F(FrameLoopTest, MissingTextureEffectIsReportedAndSetsNothing) {
    // The textures load but the effect doesn't.
    loadOverlayResources(false, true);
    log().clear();
    frame();
    const size_t filterDraws = log().entriesOf("drawIndexedPrimitive").size();

    sync.set("0_gradient", 1.0f);
    log().clear();
    frame();
    ASSERT_FALSE(shown().empty());
    // Each notice names the effect "texture", however many times it is looked up.
    for (const std::string& n : shown()) EXPECT_EQ(n, "No Match|texture");
    EXPECT_TRUE(log().entriesOf("Effect::setFloat").empty());
    // No layer is drawn: without its effect no program is bound for it.
    EXPECT_EQ(log().entriesOf("drawIndexedPrimitive").size(), filterDraws);
    EXPECT_FALSE(device()->inScene());
}

// The loop: the music position at the end-of-music test of each frame, and what the sync device heard.
TEST_F(FrameLoopTest, MusicEndStopsInTheFirstFramePast179_95Seconds) {
    // The positions the audio update seeks to, one per frame, after starting at 178 seconds.
    std::deque<double> positions = {179.0, 179.9, 179.95, 179.96, 200.0};
    stream.seek(178.0);
    ScriptedEvents none({});
    long frames = app::runFrameLoop(loop(none, [&] {
        stream.seek(positions.front());
        positions.pop_front();
    }));
    // After each update the music reads 179, 179.9, 179.95, then 179.96. Only the last is past
    // 179.95, so the loop stops after frame 4 and 200 is never used.
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(log().entriesOf("present").size(), 4u);
    // Each frame's row is read before its audio update: 12.75 rows a second.
    const float rowsPerSecond = 12.75f;
    // Each row is seconds x 12.75 in float, read before that frame's update moves the music: the
    // first frame's row is 178 x 12.75 = 2269.5.
    EXPECT_THAT(sync.rows,
                ElementsAreArray(
                    {static_cast<float>(178.0) * rowsPerSecond, static_cast<float>(179.0) * rowsPerSecond,
                     static_cast<float>(179.9) * rowsPerSecond, static_cast<float>(179.95) * rowsPerSecond}));
}

// Each case lists the events waiting in each frame; the music ends by itself in frame 5 at the latest.
TEST_F(FrameLoopTest, EscapeDownAndQuitStopAfterTheCurrentFrame) {
    struct Case {
        const char* name;
        std::vector<std::vector<InputEvent>> batches;
        long frames;
        int taken;
    };
    // Updates move the music to 179.2, 179.4 and so on, so frame 5 reaches 180.0, past 179.95.
    // Escape up, other keys and Other events with code 27 don't stop the loop. Escape down or quit
    // stops after its frame, yet the rest of that frame's batch is still read: 4 events taken.
    const Case cases[] = {
        {"nothing", {}, 5, 0},
        {"escape down in frame 2", {{}, {keyDown(27)}}, 2, 1},
        {"escape up, other keys",
         {{keyUp(27)}, {keyDown(keyA), keyUp(keyA)}, {{InputEvent::Other, 27}}},
         5,
         4},
        {"quit in frame 1", {{quit}}, 1, 1},
        {"queue drained after escape",
         {{keyDown(27), keyUp(27), keyDown(keyA), quit}, {keyDown(keyA)}},
         1,
         4},
        {"quit after key up", {{keyUp(27)}, {}, {quit}}, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log().clear();
        stream.seek(179.0);
        int frame = 0;
        ScriptedEvents events(c.batches);
        long frames = app::runFrameLoop(loop(events, [&] { stream.seek(179.0 + 0.2 * ++frame); }));
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(events.taken, c.taken);
        // The frame in which the rule fired was presented.
        EXPECT_EQ(log().entriesOf("present").size(), static_cast<size_t>(c.frames));
    }
}

TEST_F(FrameLoopTest, SyncDeviceCanEndTheShowAfterTheFrame) {
    // update refuses on the first frame; that frame still gets its audio update and is presented,
    // and the loop returns 1.
    sync.keepGoing = false;
    ScriptedEvents none({});
    int audioUpdates = 0;
    EXPECT_EQ(app::runFrameLoop(loop(none, [&] { ++audioUpdates; })), 1);
    EXPECT_EQ(audioUpdates, 1);
    EXPECT_EQ(log().entriesOf("present").size(), 1u);
}

}  // namespace
