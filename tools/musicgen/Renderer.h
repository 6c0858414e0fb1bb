// Renders a score, or a stretch of it, into a stereo mix before mastering.
#pragma once

#include <string>
#include <vector>

#include "tools/musicgen/Score.h"

namespace musicgen {

struct Audio {
    std::vector<float> left, right;
    size_t frames() const { return left.size(); }
};

// Which part to render: bars counted from 0 over the whole score; bars 0 means up to the end.
// With `solo` set only that instrument sounds.
struct Excerpt {
    int firstBar = 0;
    int bars = 0;
    std::string solo;
};

// The frame range an excerpt covers in the whole piece.
struct FrameRange {
    long long first = 0, end = 0;
};
FrameRange excerptFrames(const Score& score, const Excerpt& excerpt);

// Notes that start before the excerpt are not heard in it.
Audio render(const Score& score, const Excerpt& excerpt = {});

}  // namespace musicgen
