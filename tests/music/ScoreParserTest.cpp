// The score format: a small score laid out in time, and the messages malformed scores get.
#include <gtest/gtest.h>

#include "tools/musicgen/Arrangement.h"
#include "tools/musicgen/ScoreParser.h"

namespace musicgen {
namespace {

// The keys lane stops after 9 steps and goes on in its next keys line (`-` then `.*6`, 16 in all).
// The second kick line is a full 16-step lane of its own.
const char* const kSmall = R"(tempo 150   # a comment
instrument kick kick sidechain=1
instrument keys synth wave=square cutoff=1000
chord Am A3 C4 E4
pattern p 1
  kick x . . . o . . . x . . . x . . .
  keys Am - - . C#4 -*3 Bb2
  kick . . . . . . . . x .*7
  keys - .*6 |
section one 2
  play p 2
  ramp keys cutoff 1000 3000
)";

TEST(ScoreParser, LaysNotesOutOnTheStepGrid) {
    // Instruments keep their declared order, so index 0 is kick and index 1 is keys.
    const Score score = parseScore(kSmall, "small.score");
    ASSERT_EQ(score.sections.size(), 1u);
    // The section lasts 2 bars and `play p 2` places the one-bar pattern in bar 2 only, so bar 1
    // is silent.
    EXPECT_EQ(score.totalBars(), 2);
    EXPECT_EQ(score.instruments[1].settings.wave, Wave::Square);

    const std::vector<Event> events = arrange(score);
    // Bar 2 only: 5 kicks (two lanes), a three-note chord, C#4 and Bb2.
    ASSERT_EQ(events.size(), 10u);
    // At 150 beats a minute a beat lasts 0.4 s, so a bar of 4 beats lasts 1.6 s; 70560 frames over
    // 1.6 s is 44100 frames a second.
    const long long bar = score.frameAtBeat(4.0);
    EXPECT_EQ(bar, 70560);  // 4 beats at 150 per minute
    EXPECT_EQ(events[0].frame, bar);
    // The first event is a kick at the start of bar 2, since the keys chord starts on the same
    // frame.
    EXPECT_EQ(events[0].instrument, 0);

    // Finds the keys event with the given pitch, or null if there is none.
    auto noteAt = [&](double pitch) -> const Event* {
        for (const Event& e : events)
            if (e.instrument == 1 && e.note.pitch == pitch) return &e;
        return nullptr;
    };
    // 16 steps a bar: 70560 / 16 = 4410 frames a step.
    const long long step = bar / 16;
    // Am was declared as A3 C4 E4, which are pitches 57, 60 and 64. `Am - -` covers steps 0 to 2.
    for (double pitch : {57.0, 60.0, 64.0}) {  // the chord held three steps
        const Event* e = noteAt(pitch);
        ASSERT_NE(e, nullptr) << pitch;
        EXPECT_EQ(e->frame, bar);
        EXPECT_EQ(e->note.gate, 3 * step);
    }
    // C#4 is pitch 61 at step 4, held by `-*3` through step 7, so it lasts 4 steps.
    const Event* sharp = noteAt(61.0);
    ASSERT_NE(sharp, nullptr);
    EXPECT_EQ(sharp->frame, bar + 4 * step);
    EXPECT_EQ(sharp->note.gate, 4 * step);
    // Bb2 is pitch 46 at step 8. The `-` that opens the next keys line is step 9, which gives 2
    // steps.
    const Event* flat = noteAt(46.0);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->frame, bar + 8 * step);
    EXPECT_EQ(flat->note.gate, 2 * step) << "a lane's line holds across another lane's line";
    for (const Event& e : events) {
        if (e.instrument != 0) continue;
        EXPECT_EQ(e.note.gate, step) << "a kick was held by the keys' hold";
        // Kick hits fall on steps 0, 4, 8 and 12, plus step 8 of the second lane. Only step 4 is
        // written `o`.
        EXPECT_DOUBLE_EQ(e.note.velocity, e.frame == bar + 4 * step ? 0.55 : 1.0) << "o is a soft hit";
    }

    // The ramp runs across the section: halfway through it is halfway there.
    EXPECT_NEAR(settingsAt(score, 1, bar).cutoff, 2000.0, 1e-6);
    // The ramp names only keys, so the kick keeps the default cutoff.
    EXPECT_DOUBLE_EQ(settingsAt(score, 0, bar).cutoff, Settings().cutoff);
}

TEST(ScoreParser, MalformedScoresNameFileAndLine) {
    const std::string head = "instrument k kick\npattern p 1\n";
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"tempo fast\n", "bad.score:1: 'fast' is not a number"},
        {"tempo 0\n", "bad.score:1: tempo must lie between"},
        {"instrument k drum\n", "bad.score:1: unknown instrument kind 'drum'"},
        {"instrument k kick gain\n", "bad.score:1: expected key=value, got 'gain'"},
        {"instrument k kick loud=2\n", "bad.score:1: unknown instrument setting 'loud'"},
        {"instrument A3 kick\n", "bad.score:1: 'A3' is a note"},
        {head + "  k x . . . x\n",
         "bad.score:2: pattern 'p': a lane of 'k' has 5 steps, the pattern needs 16"},
        {head + "  k x*17\n", "bad.score:3: lane of 'k' is longer than the pattern's 16 steps"},
        {head + "  k x . | x*14\n", "bad.score:3: bar line after 2 steps"},
        {head + "  k . - x*14\n", "bad.score:3: '-' holds nothing"},
        {head + "  k H4 x*15\n", "bad.score:3: 'H4' is neither a note"},
        {head + "  q x*16\n", "bad.score:3: 'q' is not an instrument"},
        {head + "  k x*16\nsection s 4\n  play nope\n", "bad.score:5: unknown pattern 'nope'"},
        {head + "  k x*16\nsection s 4\n  play p 3-5\n", "bad.score:5: bars '3-5' lie outside section 's'"},
        {head + "  k x*16\nsection s 4\n  ramp k gain 1\n", "bad.score:5: expected: ramp"},
        {"play p\n", "bad.score:1: 'play' belongs under a section"},
        {"tempo 150\n", "bad.score:1: the score has no sections"},
        {"", "bad.score: the score has no sections"},
        {"tempo 150\nsection a 8\nsection b 90000\n",
         "bad.score:3: the score lasts 2400 minutes; at most 30"},
        {"reverb room=2\n", "bad.score:1: 'room=2' is not a reverb setting"},
    };
    // parseScore's result is dropped on purpose: only whether it throws matters.
    for (const Case& c : cases) {
        try {
            parseScore(c.text, "bad.score");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ScoreError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << "got: " << e.what() << "\nwanted: " << c.message;
        }
    }
}

// These paths fail before any parsing. The message is compared whole: the path, then the reason.
TEST(ScoreParser, UnreadableFilesAreNamed) {
    // SHOW_DATA_DIR is a folder that exists, so this path names a folder, not a file.
    const std::string folder = std::string(SHOW_DATA_DIR) + "/music";
    const std::pair<std::string, std::string> cases[] = {
        {"/nonexistent/music.score",
         "/nonexistent/music.score: cannot open the file (No such file or directory)"},
        {folder, folder + ": is a folder, not a regular file; not read"},
        {"/dev/zero", "/dev/zero: is a character device, not a regular file; not read"},
    };
    for (const auto& [path, message] : cases) {
        try {
            loadScore(path);
            ADD_FAILURE() << "no error for " << path;
        } catch (const ScoreError& e) {
            EXPECT_EQ(e.what(), message);
        }
    }
}

}  // namespace
}  // namespace musicgen
