// Drum onsets as rows: 5 rows a beat, so sixteenth notes fall on quarter rows.
#include "tools/musicgen/OnsetTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tools/musicgen/ScoreParser.h"

namespace {

using namespace musicgen;

// A 16-step, one-bar pattern gives 4 steps a beat, and at 5 rows a beat each step is 1.25 rows.
// The hat on step 2 lands on row 2.5, which is beat 1.50 when beats count from 1.
const char* const kDrums = R"(tempo 153
instrument kick kick
instrument clap clap
instrument hat hat
pattern beat 1
  kick x . . . x . . . x . . . x . . .
  clap . . . . x . . . . . . . x . . .
  hat  . . x . . . . . . . . . . . . x
section one 1
  play beat
section two 1
  play beat
)";

TEST(OnsetTable, ListsTheChosenInstrumentsAtTheirRows) {
    const Score score = parseScore(kDrums, "drums.score");
    std::string table, error;
    ASSERT_TRUE(onsetTable(score, {"clap", "hat"}, &table, &error)) << error;
    // Only clap and hat appear, in row order. Section two starts at bar 1, so its onsets lie 20
    // rows later: 2.5 becomes 22.5.
    EXPECT_EQ(table,
              "2.5 hat 1.00  # one, bar 0 beat 1.50\n"
              "5 clap 1.00  # one, bar 0 beat 2.00\n"
              "15 clap 1.00  # one, bar 0 beat 4.00\n"
              "18.75 hat 1.00  # one, bar 0 beat 4.75\n"
              "22.5 hat 1.00  # two, bar 1 beat 1.50\n"
              "25 clap 1.00  # two, bar 1 beat 2.00\n"
              "35 clap 1.00  # two, bar 1 beat 4.00\n"
              "38.75 hat 1.00  # two, bar 1 beat 4.75\n");
}

TEST(OnsetTable, AnUnknownInstrumentIsNamed) {
    const Score score = parseScore(kDrums, "drums.score");
    std::string table, error;
    // Asking for an unknown instrument fails, and the error names that instrument.
    EXPECT_FALSE(onsetTable(score, {"kick", "cowbell"}, &table, &error));
    EXPECT_EQ(error, "the score has no instrument 'cowbell'");
}

}  // namespace
