// The show's own frames at chosen moments, from the real data, against reference pictures that the
// show's code rendered and that were reviewed by eye: every scene, every filter and both overlays
// appear among them. Work on the effects, the passes or the device for speed must leave these
// pictures as they are, within the tolerance below. SHOW_WRITE_REFERENCES=1 rewrites the references.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/image/Image.h"
#include "tests/show/ShowGlFixture.h"

namespace {

constexpr uint32_t Width = 320;
constexpr uint32_t Height = 180;

// The moments, in beats of the music (153 a minute), in the order the show reaches them.
struct Moment {
    int beat;
    const char* what;  // scene, filter and overlay there
};
const Moment kMoments[] = {
    {8, "wave, plain filter, overlay 2"},
    {40, "wave, highlight glow"},
    {80, "terrain, soft focus"},
    {110, "particles, dreamy glow"},
    {136, "googly, plain, overlay 2"},
    {150, "googly, outlines, overlay 2"},
    {176, "sphere, depth of field"},
    {240, "terrain, neon outlines"},
    {254, "terrain, neon outlines, overlay 1"},
    {280, "googly, soft focus, overlay 2"},
    {300, "particles, dreamy glow"},
    {328, "wave, outlines"},
    {360, "sphere, plain"},
    {400, "particles, highlight glow"},
    {440, "wave, plain, overlay 2"},
};

// How far a picture may drift from its reference: rounding in reordered arithmetic moves a channel by
// a step or two; a real change of the look moves many pixels far.
struct Difference {
    double meanChannel = 0.0;  // mean absolute difference over every channel
    double farFraction = 0.0;  // share of pixels with a channel more than 24 steps off
};
constexpr double kMeanChannel = 0.75;
constexpr double kFarFraction = 0.002;

Difference compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    Difference d;
    uint64_t sum = 0, far = 0, pixels = a.size() / 4;
    for (size_t i = 0; i < a.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            int delta = std::abs(int(a[i + c]) - int(b[i + c]));
            sum += uint64_t(delta);
            worst = std::max(worst, delta);
        }
        if (worst > 24) ++far;
    }
    d.meanChannel = double(sum) / double(pixels * 3);
    d.farFraction = double(far) / double(pixels);
    return d;
}

std::string referencePath(int beat) {
    char name[64];
    std::snprintf(name, sizeof name, "/tests/show/reference/beat%03d.png", beat);
    return std::string(SHOW_SOURCE_DIR) + name;
}

class ShowPictures : public ShowGl {
  protected:
    ShowPictures() : ShowGl(Width, Height) {}
};

TEST_F(ShowPictures, EveryMomentMatchesItsReference) {
    const bool write = std::getenv("SHOW_WRITE_REFERENCES") != nullptr;
    for (const Moment& m : kMoments) {
        platform::device::Pixels frame = frameAt(m.beat * 60.0 / 153.0);
        ASSERT_EQ(frame.width, Width);
        const std::string reference = referencePath(m.beat);
        if (write) {
            ASSERT_EQ(platform::image::writePng(reference.c_str(), Width, Height, frame.rgba.data()),
                      platform::device::ResultOk);
            continue;
        }
        platform::image::Image expected;
        ASSERT_EQ(platform::image::loadImage(reference.c_str(), &expected), platform::device::ResultOk)
            << reference << " is missing; SHOW_WRITE_REFERENCES=1 writes it";
        ASSERT_EQ(expected.rgba.size(), frame.rgba.size());
        Difference d = compare(frame.rgba, expected.rgba);
        if (d.meanChannel > kMeanChannel || d.farFraction > kFarFraction) {
            char name[48];
            std::snprintf(name, sizeof name, "/tmp/show-beat%03d.png", m.beat);
            platform::image::writePng(name, Width, Height, frame.rgba.data());
            ADD_FAILURE() << "beat " << m.beat << " (" << m.what << "): mean channel difference "
                          << d.meanChannel << ", far pixels " << d.farFraction * 100.0
                          << " %; the frame is in " << name << ", the reference " << reference;
        }
    }
}

}  // namespace
