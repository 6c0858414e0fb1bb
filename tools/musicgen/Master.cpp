// Mastering: a gentle high-pass against DC, then gain and limiting, repeated until the limited result
// meets the loudness target (the limiter takes back a little of every gain step).
#include "tools/musicgen/Master.h"

#include <cmath>

#include "tools/musicgen/Filter.h"
#include "tools/musicgen/Limiter.h"
#include "tools/musicgen/Loudness.h"

namespace musicgen {

namespace {

void removeDc(std::vector<float>& channel) {
    OnePole first, second;
    first.set(12.0);
    second.set(12.0);
    for (float& x : channel) x = float(second.high(first.high(x)));
}

double toDb(double linear) {
    return linear > 0.0 ? 20.0 * std::log10(linear) : -200.0;
}

}  // namespace

MasterReport master(Audio& audio, const Score& score) {
    removeDc(audio.left);
    removeDc(audio.right);
    MasterReport report;
    const double measured = integratedLoudness(audio.left.data(), audio.right.data(), audio.frames());
    report.mixLoudness = measured;
    if (measured <= -199.0) return report;  // silence stays silence

    const double ceiling = std::pow(10.0, score.ceiling / 20.0);
    report.gainDb = score.loudness - measured;
    Audio result;
    for (int attempt = 0; attempt < 6; ++attempt) {
        const float gain = float(std::pow(10.0, report.gainDb / 20.0));
        result = audio;
        for (float& x : result.left) x *= gain;
        for (float& x : result.right) x *= gain;
        limit(result.left, result.right, ceiling);
        report.loudness = integratedLoudness(result.left.data(), result.right.data(), result.frames());
        const double miss = score.loudness - report.loudness;
        if (std::fabs(miss) < 0.05) break;
        report.gainDb += miss;
    }
    audio = std::move(result);
    report.peakDb = toDb(samplePeak(audio.left.data(), audio.right.data(), audio.frames()));
    return report;
}

}  // namespace musicgen
