// The mastering stage: removes DC, sets the loudness and limits the peaks of a finished mix.
#pragma once

#include "tools/musicgen/Renderer.h"
#include "tools/musicgen/Score.h"

namespace musicgen {

struct MasterReport {
    double mixLoudness = -200.0;  // integrated loudness of the mix as rendered, LUFS
    double gainDb = 0.0;          // gain applied before the limiter
    double loudness = 0.0;        // integrated loudness of the result, LUFS
    double peakDb = 0.0;          // sample peak of the result, dBFS
};

MasterReport master(Audio& audio, const Score& score);

}  // namespace musicgen
