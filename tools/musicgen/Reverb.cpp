// The comb and all-pass network of the reverb.
#include "tools/musicgen/Reverb.h"

namespace musicgen {

namespace {

// Mutually prime lengths in frames at 44.1 kHz; the right side is a little longer for width.
constexpr int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllPasses[] = {556, 441, 341, 225};
constexpr int kSpread = 23;

}  // namespace

Reverb::Reverb(double room, double damp) : feedback_(float(room)), damp_(float(damp)) {
    for (int side = 0; side < 2; ++side) {
        Side& s = side ? right_ : left_;
        for (int n : kCombs) s.combs.push_back({std::vector<float>(n + side * kSpread, 0.0f)});
        for (int n : kAllPasses) s.allPasses.push_back({std::vector<float>(n + side * kSpread, 0.0f)});
    }
    // Keeps the bass out of the tail, where it only muddies.
    lowCutLeft_.set(250.0);
    lowCutRight_.set(250.0);
}

float Reverb::run(Side& side, float in) {
    float out = 0.0f;
    for (Comb& c : side.combs) {
        float y = c.buffer[c.at];
        c.store = y * (1.0f - damp_) + c.store * damp_;
        c.buffer[c.at] = in + c.store * feedback_;
        if (++c.at == c.buffer.size()) c.at = 0;
        out += y;
    }
    for (AllPass& a : side.allPasses) {
        float delayed = a.buffer[a.at];
        a.buffer[a.at] = out + delayed * 0.5f;
        out = delayed - out;
        if (++a.at == a.buffer.size()) a.at = 0;
    }
    return out;
}

void Reverb::process(float* left, float* right, int frames) {
    for (int f = 0; f < frames; ++f) {
        float in = float(0.5 * (lowCutLeft_.high(left[f]) + lowCutRight_.high(right[f]))) * 0.03f;
        float l = run(left_, in);
        float r = run(right_, in);
        left[f] = l;
        right[f] = r;
    }
}

}  // namespace musicgen
