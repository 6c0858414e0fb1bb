// The mixer: starts notes on their frames, runs each instrument block by block, applies gain, pan and the
// kick's ducking, and feeds the echo and reverb sends.
#include "tools/musicgen/Renderer.h"

#include <algorithm>
#include <memory>

#include "tools/musicgen/Arrangement.h"
#include "tools/musicgen/Echo.h"
#include "tools/musicgen/Reverb.h"
#include "tools/musicgen/Sound.h"

namespace musicgen {

namespace {

// Blocks are at most this long, and shorter where an event falls inside one, so settings and
// ducking are refreshed at least every 64 frames.
constexpr int kBlock = 64;

// How far down a ducked instrument is, `frames` after a kick: a quick dip, then a curved recovery.
double duckShape(long long frames, double recovery) {
    // The result is the duck amount from 0 to 1. It rises linearly to 1 over the first 4 ms, then
    // falls as a square to 0 after `recovery` seconds. With a recovery of 0.425 s, halfway through
    // the fall x is 0.5 and the result is 0.25.
    const double t = double(frames) / kSampleRate;
    const double attack = 0.004;
    if (t < attack) return t / attack;
    double x = 1.0 - (t - attack) / recovery;
    return x > 0.0 ? x * x : 0.0;
}

}  // namespace

// The first bar is clamped into the score, and a count running past the end is cut off: with 32
// bars, firstBar 30 and bars 8 cover bars 30 to 32.
FrameRange excerptFrames(const Score& score, const Excerpt& excerpt) {
    const int total = score.totalBars();
    const int first = std::clamp(excerpt.firstBar, 0, total);
    const int last = excerpt.bars > 0 ? std::min(total, first + excerpt.bars) : total;
    return {score.frameAtBeat(double(first) * kBeatsPerBar), score.frameAtBeat(double(last) * kBeatsPerBar)};
}

Audio render(const Score& score, const Excerpt& excerpt) {
    const FrameRange range = excerptFrames(score, excerpt);
    const std::vector<Event> events = arrange(score);
    const size_t count = score.instruments.size();

    std::vector<std::unique_ptr<Sound>> instruments;
    std::vector<bool> audible(count);
    for (size_t i = 0; i < count; ++i) {
        instruments.push_back(makeSound(score.instruments[i].kind));
        // An empty solo leaves every instrument audible; a solo name that matches no instrument
        // leaves none audible.
        audible[i] = excerpt.solo.empty() || excerpt.solo == score.instruments[i].name;
    }
    Reverb reverb(score.reverbRoom, score.reverbDamp);
    Echo echo(score.delayBeats * 60.0 / score.tempo, score.delayFeedback);
    // The recovery is 0.85 of a beat in seconds, so the ducking follows the tempo: 0.425 s at 120
    // beats per minute.
    const double duckRecovery = 0.85 * 60.0 / score.tempo;

    Audio out;
    out.left.assign(size_t(range.end - range.first), 0.0f);
    out.right.assign(out.left.size(), 0.0f);
    float dryL[kBlock], dryR[kBlock], revL[kBlock], revR[kBlock], echoL[kBlock], echoR[kBlock], duck[kBlock];

    // The search needs the events sorted by frame. It skips every event before the excerpt, so
    // notes struck earlier never start.
    auto next = std::lower_bound(events.begin(), events.end(), range.first,
                                 [](const Event& e, long long frame) { return e.frame < frame; });
    // A kick placed far in the past makes duckShape return 0 until the first sidechain note.
    long long lastKick = -(1LL << 40);
    for (long long frame = range.first; frame < range.end;) {
        // Every event on or before this frame is started, so `next` always points past the current
        // frame afterwards and the block length below is at least 1.
        for (; next != events.end() && next->frame <= frame; ++next) {
            const int i = next->instrument;
            if (audible[i]) instruments[i]->noteOn(next->note, settingsAt(score, i, frame));
            // The sidechain test does not depend on `audible`, so a silenced kick still ducks the
            // others in a solo render. Blocks stop at each event's frame, so `frame` is the
            // event's own frame here.
            if (score.instruments[i].settings.sidechain != 0.0) lastKick = frame;
        }
        long long stop = std::min(range.end, frame + kBlock);
        // The block ends at the next note so that note starts on its exact frame in the next pass.
        if (next != events.end()) stop = std::min(stop, next->frame);
        const int n = int(stop - frame);

        for (int f = 0; f < n; ++f) duck[f] = float(duckShape(frame + f - lastKick, duckRecovery));
        std::fill_n(revL, n, 0.0f);
        std::fill_n(revR, n, 0.0f);
        std::fill_n(echoL, n, 0.0f);
        std::fill_n(echoR, n, 0.0f);
        float* outL = out.left.data() + (frame - range.first);
        float* outR = out.right.data() + (frame - range.first);
        for (size_t i = 0; i < count; ++i) {
            if (!audible[i]) continue;
            // Settings, including ramps, are read once per block, so a ramp moves in steps of at
            // most one block.
            const Settings s = settingsAt(score, int(i), frame);
            std::fill_n(dryL, n, 0.0f);
            std::fill_n(dryR, n, 0.0f);
            instruments[i]->render(dryL, dryR, n, s);
            const double pan = std::clamp(s.pan, -1.0, 1.0);
            // The pan only turns down the far side: pan 0 keeps both at 1, while pan 0.5 gives
            // left 0.5 and right 1.
            const float panL = float(std::min(1.0, 1.0 - pan)), panR = float(std::min(1.0, 1.0 + pan));
            for (int f = 0; f < n; ++f) {
                // At the peak of a duck, a duck setting of 1 silences the instrument, and 0.5
                // halves it.
                float g = float(s.gain) * (1.0f - float(s.duck) * duck[f]);
                float l = dryL[f] * g * panL, r = dryR[f] * g * panR;
                outL[f] += l;
                outR[f] += r;
                revL[f] += l * float(s.reverb);
                revR[f] += r * float(s.reverb);
                echoL[f] += l * float(s.delay);
                echoR[f] += r * float(s.delay);
            }
        }
        // The echo replaces the summed sends with its wet output, which is then added to the mix.
        echo.process(echoL, echoR, n);
        for (int f = 0; f < n; ++f) {
            // The echoes go into the room too, so they sit in the same space as the rest.
            revL[f] += 0.3f * echoL[f];
            revR[f] += 0.3f * echoR[f];
            outL[f] += echoL[f];
            outR[f] += echoR[f];
        }
        // The reverb likewise replaces its send with the wet signal before it is added.
        reverb.process(revL, revR, n);
        for (int f = 0; f < n; ++f) {
            outL[f] += revL[f];
            outR[f] += revR[f];
        }
        frame = stop;
    }
    return out;
}

}  // namespace musicgen
