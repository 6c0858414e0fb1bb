// Renders excerpts of the show's score: the kick keeps the tempo grid, the master never clips, renders
// repeat.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tools/musicgen/Master.h"
#include "tools/musicgen/Renderer.h"
#include "tools/musicgen/ScoreParser.h"
#include "tools/musicgen/SectionTable.h"

namespace musicgen {
namespace {

const std::string kScore = std::string(SHOW_DATA_DIR) + "/music/orvel.score";

// An unknown section name records a failure but returns bar 0, so the test keeps running.
int firstBarOf(const Score& score, const std::string& name) {
    for (size_t i = 0; i < score.sections.size(); ++i)
        if (score.sections[i].name == name) return score.firstBarOf(int(i));
    ADD_FAILURE() << "no section " << name;
    return 0;
}

// Frames where the level jumps: the peak of a 1 ms window clearly above the 3 ms before it (silence
// before the start).
std::vector<long long> onsets(const Audio& audio) {
    // The window is one millisecond of frames; a partial window at the end is dropped.
    const int window = kSampleRate / 1000;
    std::vector<double> peaks;
    double loudest = 0.0;
    for (size_t start = 0; start + window <= audio.frames(); start += window) {
        double peak = 0.0;
        for (int f = 0; f < window; ++f) peak = std::max(peak, double(std::fabs(audio.left[start + f])));
        peaks.push_back(peak);
        loudest = std::max(loudest, peak);
    }
    std::vector<long long> found;
    for (size_t w = 0; w < peaks.size(); ++w) {
        double before = 0.0;
        // A window is compared with the loudest of up to three windows before it. Near the start
        // there are fewer of those, and none for the first window, which counts as silence before
        // it.
        for (size_t b = w >= 3 ? w - 3 : 0; b < w; ++b) before = std::max(before, peaks[b]);
        // For 100 ms after an onset, further jumps are ignored, so the decay of one hit is not
        // counted again.
        bool refractory =
            !found.empty() && static_cast<long long>(w * window) - found.back() < kSampleRate / 10;
        if (peaks[w] > 0.2 * loudest && peaks[w] > 1.8 * before && !refractory)
            found.push_back(static_cast<long long>(w) * window);
    }
    return found;
}

TEST(Render, KickOnsetsLieOnTheBeatGrid) {
    const Score score = loadScore(kScore);
    ASSERT_DOUBLE_EQ(score.tempo, 153.0);
    Excerpt excerpt;
    excerpt.firstBar = firstBarOf(score, "drop");
    excerpt.bars = 4;
    excerpt.solo = "kick";
    const Audio audio = render(score, excerpt);
    const long long start = excerptFrames(score, excerpt).first;

    const std::vector<long long> found = onsets(audio);
    ASSERT_EQ(found.size(), 16u) << "four on the floor over four bars";
    // One beat at 153 BPM lasts 60 / 153 s of frames.
    const double beatFrames = 60.0 / 153.0 * kSampleRate;
    for (size_t k = 0; k < found.size(); ++k) {
        // The excerpt's start need not fall on a beat. Rounding its position in beats, plus k,
        // gives the k-th beat's absolute frame, and subtracting the start makes that frame
        // relative to the excerpt. The tolerance is 2 ms.
        const double expected = std::round(double(start) / beatFrames + k) * beatFrames - double(start);
        EXPECT_NEAR(double(found[k]), expected, 0.002 * kSampleRate) << "kick " << k;
    }
    // The tempo is measured from 15 intervals spanning the first to the last kick.
    const double measuredBpm = 60.0 * kSampleRate * (found.size() - 1) / double(found.back() - found.front());
    EXPECT_NEAR(measuredBpm, 153.0, 0.2);
}

TEST(Render, MasteredExcerptStaysBelowTheCeilingWithoutDc) {
    const Score score = loadScore(kScore);
    Excerpt excerpt;
    excerpt.firstBar = firstBarOf(score, "main") + 14;  // the fill into the second half: the densest bars
    excerpt.bars = 2;
    Audio audio = render(score, excerpt);
    const MasterReport report = master(audio, score);

    // The report's peak may exceed the score's ceiling by at most 0.01 dB and must stay below -0.3
    // dBFS. Loudness must be within 0.5 of the score's target.
    EXPECT_LE(report.peakDb, score.ceiling + 0.01);
    EXPECT_LT(report.peakDb, -0.3);
    EXPECT_NEAR(report.loudness, score.loudness, 0.5);
    double sumL = 0.0, sumR = 0.0;
    for (size_t f = 0; f < audio.frames(); ++f) {
        ASSERT_LT(std::fabs(audio.left[f]), 1.0f);
        ASSERT_LT(std::fabs(audio.right[f]), 1.0f);
        sumL += audio.left[f];
        sumR += audio.right[f];
    }
    // A mean level under 1e-3 in each channel means no DC offset survives mastering.
    EXPECT_LT(std::fabs(sumL / audio.frames()), 1e-3);
    EXPECT_LT(std::fabs(sumR / audio.frames()), 1e-3);
}

TEST(Render, SameScoreGivesTheSameSamples) {
    const Score score = loadScore(kScore);
    Excerpt excerpt;
    excerpt.firstBar = firstBarOf(score, "build2") + 6;  // riser noise, snare roll, arpeggio, lead
    excerpt.bars = 2;
    // Two renders of the same bars, each mastered, must match sample for sample, noise included.
    Audio first = render(score, excerpt);
    Audio second = render(score, excerpt);
    master(first, score);
    master(second, score);
    ASSERT_EQ(first.frames(), second.frames());
    EXPECT_TRUE(first.left == second.left);
    EXPECT_TRUE(first.right == second.right);
}

TEST(Render, CommittedSectionTableMatchesTheScore) {
    std::ifstream in(std::string(SHOW_DATA_DIR) + "/music/sections.md");
    ASSERT_TRUE(in) << "data/music/sections.md is missing";
    std::stringstream committed;
    committed << in.rdbuf();
    // The committed table must equal a fresh one built from the score, and the failure message
    // gives the command that rebuilds it.
    EXPECT_EQ(committed.str(), sectionTable(loadScore(kScore)))
        << "regenerate it: musicgen data/music/orvel.score --sections > data/music/sections.md";
}

}  // namespace
}  // namespace musicgen
