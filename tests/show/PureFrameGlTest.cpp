// A frame depends on its time alone: at moments inside every scene and just after every scene change,
// the show played from the start draws the same pixels as a run started there (at 2 and at 60 frames a
// second) and as a seek onto the moment from elsewhere in the show.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "platform/image/Image.h"
#include "tests/show/ShowGlFixture.h"

namespace {

constexpr uint32_t Width = 160;
constexpr uint32_t Height = 90;

// Seconds on a grid of half a second, so that the show played at 2 frames a second draws them. "After"
// moments are the first such frame of a new scene (its change in beats in brackets).
struct Moment {
    double seconds;
    const char* what;
};
const Moment kMoments[] = {
    {10.0, "waves"},
    {15.5, "waves, highlight glow"},
    {25.5, "after the change to terrain (64)"},
    {30.0, "terrain, soft focus"},
    {38.0, "after the change to particles (96)"},
    {45.0, "particles, dreamy glow"},
    {50.5, "after the change to googly (128)"},
    {57.0, "googly, outlines"},
    {63.0, "after the change to the sphere (160)"},
    {70.0, "sphere, depth of field"},
    {75.5, "after the change to waves (192)"},
    {80.0, "waves, highlight glow"},
    {88.0, "after the change to terrain (224)"},
    {94.0, "terrain, neon outlines"},
    {100.5, "after the change to googly (256)"},
    {107.0, "googly, soft focus"},
    {113.0, "after the change to particles (288)"},
    {120.0, "particles, dreamy glow"},
    {125.5, "after the change to waves (320)"},
    {132.0, "waves, highlight glow"},
    {138.5, "after the change to the sphere (352)"},
    {145.0, "sphere"},
    {151.0, "after the change to particles (384)"},
    {157.0, "particles, highlight glow"},
    {163.5, "after the change to waves (416)"},
    {170.0, "waves"},
};

constexpr double kLater = 0.5;  // a run started at a moment is also compared this much later

class PureFrames : public ShowGl {
  protected:
    PureFrames() : ShowGl(Width, Height) {}

    // The show played from the start at 2 frames a second: every frame at a moment or kLater after one.
    std::map<double, std::vector<uint8_t>> playedFromTheStart() {
        std::map<double, std::vector<uint8_t>> frames;
        const double last = kMoments[std::size(kMoments) - 1].seconds + kLater;
        for (int n = 0; n * 0.5 <= last; ++n) {
            const double t = n * 0.5;
            platform::device::Pixels frame = frameAt(t);
            for (const Moment& m : kMoments)
                if (t == m.seconds || t == m.seconds + kLater) frames[t] = frame.rgba;
        }
        return frames;
    }

    // A run started afresh at `start` and played at `fps` for kLater seconds: its first and last frames.
    std::pair<std::vector<uint8_t>, std::vector<uint8_t>> runFrom(double start, int fps) {
        stop();
        this->start();
        std::vector<uint8_t> first = frameAt(start).rgba, last;
        for (int n = 1; n <= kLater * fps; ++n) last = frameAt(start + double(n) / fps).rgba;
        return {first, last};
    }
};

// Where two frames differ: the count of differing bytes and the mean channel difference, for the message.
std::string difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return "sizes differ";
    size_t bytes = 0;
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        ++bytes;
        sum += std::abs(int(a[i]) - int(b[i]));
    }
    char text[96];
    std::snprintf(text, sizeof text, "%zu bytes differ, mean difference %.3f", bytes, sum / double(a.size()));
    return text;
}

TEST_F(PureFrames, EveryMomentIsTheSameHoweverTheShowGotThere) {
    const std::map<double, std::vector<uint8_t>> played = playedFromTheStart();

    // A seek: each moment drawn straight after the one after it, from the end of the show back.
    for (auto m = std::rbegin(kMoments); m != std::rend(kMoments); ++m) {
        std::vector<uint8_t> frame = frameAt(m->seconds).rgba;
        EXPECT_TRUE(frame == played.at(m->seconds)) << "seek to " << m->seconds << " s (" << m->what
                                                    << "): " << difference(frame, played.at(m->seconds));
    }

    for (const Moment& m : kMoments) {
        for (int fps : {2, 60}) {
            auto [first, last] = runFrom(m.seconds, fps);
            const double later = m.seconds + kLater;
            EXPECT_TRUE(first == played.at(m.seconds))
                << "started at " << m.seconds << " s (" << m.what << ") at " << fps
                << " frames a second: " << difference(first, played.at(m.seconds));
            EXPECT_TRUE(last == played.at(later))
                << "started at " << m.seconds << " s (" << m.what << ") at " << fps << " frames a second, "
                << "frame at " << later << " s: " << difference(last, played.at(later));
        }
    }
}

}  // namespace
