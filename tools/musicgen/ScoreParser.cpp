// A line-oriented reader: top-level statements, with pattern lanes and section plays under their headers.
#include "tools/musicgen/ScoreParser.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <map>
#include <sstream>
#include <vector>

#include "platform/file/InputFile.h"
#include "platform/text/CNumbers.h"

namespace musicgen {

namespace {

// parse rejects scores longer than this many minutes.
constexpr int kMaxMinutes = 30;

struct SettingField {
    const char* name;
    double Settings::*field;
};

// Setting names map to members of Settings. The same table serves instrument lines and ramp/set
// lines, so any field listed here can be ramped. "wave" is not a number and is handled apart.
const SettingField kFields[] = {
    {"gain", &Settings::gain},       {"pan", &Settings::pan},         {"reverb", &Settings::reverb},
    {"delay", &Settings::delay},     {"duck", &Settings::duck},       {"sidechain", &Settings::sidechain},
    {"voices", &Settings::voices},   {"detune", &Settings::detune},   {"width", &Settings::width},
    {"sub", &Settings::sub},         {"attack", &Settings::attack},   {"decay", &Settings::decay},
    {"sustain", &Settings::sustain}, {"release", &Settings::release}, {"cutoff", &Settings::cutoff},
    {"reso", &Settings::reso},       {"envmod", &Settings::envmod},   {"fdecay", &Settings::fdecay},
    {"octave", &Settings::octave},   {"vibrato", &Settings::vibrato}, {"drive", &Settings::drive},
    {"pitch", &Settings::pitch},     {"punch", &Settings::punch},     {"click", &Settings::click},
    {"tone", &Settings::tone},       {"glide", &Settings::glide},
};

const std::map<std::string, InstrumentKind> kKinds = {{"synth", InstrumentKind::Synth},
                                                      {"kick", InstrumentKind::Kick},
                                                      {"snare", InstrumentKind::Snare},
                                                      {"clap", InstrumentKind::Clap},
                                                      {"hat", InstrumentKind::Hat}};

const std::map<std::string, Wave> kWaves = {{"saw", Wave::Saw},
                                            {"square", Wave::Square},
                                            {"triangle", Wave::Triangle},
                                            {"sine", Wave::Sine},
                                            {"noise", Wave::Noise}};

// A keyword ends an open pattern block, and none of these may be used as a name.
const char* const kKeywords[] = {"tempo", "loudness", "ceiling", "reverb", "delay", "instrument",
                                 "chord", "pattern",  "section", "play",   "ramp",  "set"};

// One lane of a pattern being filled: the instrument and how many steps it holds so far.
struct Lane {
    // Index into score_.instruments.
    int instrument;
    // Steps filled so far; a full lane has bars * kStepsPerBar.
    int steps;
    std::vector<size_t> held;  // indices into the pattern's notes of what a '-' extends
};

// Parses one score, line by line. pattern_ is at least 0 while a pattern block is open, and
// section_ is at least 0 after a section header until some other top-level statement. Both decide
// how the next line is read. parse moves the score out, so each Parser is used once.
class Parser {
  public:
    Parser(const std::string& file) : file_(file) { score_.file = file; }

    Score parse(const std::string& text) {
        std::istringstream in(text);
        std::string raw;
        while (std::getline(in, raw)) {
            ++line_;
            std::vector<std::string> words = split(raw);
            if (words.empty()) continue;
            statement(words);
        }
        // The last pattern has no statement after it to close it, so its lanes are checked here.
        closePattern();
        if (score_.sections.empty()) fail("the score has no sections");
        // A bound on what a render may allocate: a typo in a bar count must not exhaust memory.
        const double minutes = score_.totalBars() * kBeatsPerBar / score_.tempo;
        if (minutes > kMaxMinutes) {
            // The error points at the last section header, since the sections set the length.
            line_ = lastSectionLine_;
            fail("the score lasts " + std::to_string(int(minutes)) + " minutes; at most " +
                 std::to_string(kMaxMinutes) + " are allowed");
        }
        return std::move(score_);
    }

  private:
    [[noreturn]] void fail(const std::string& what) const {
        // Messages read "file:line: what". The line is left out only when no line was read, as
        // when the text is empty.
        throw ScoreError(file_ + (line_ > 0 ? ":" + std::to_string(line_) : std::string()) + ": " + what);
    }

    static std::vector<std::string> split(const std::string& raw) {
        // A comment starts with a '#' at the start of a word, so C#4 stays a note.
        size_t hash = raw.find('#');
        while (hash != std::string::npos && hash > 0 && !std::isspace((unsigned char)raw[hash - 1]))
            hash = raw.find('#', hash + 1);
        // With no comment, substr up to npos keeps the whole line.
        std::string text = raw.substr(0, hash);
        std::istringstream words(text);
        std::vector<std::string> out;
        for (std::string w; words >> w;) out.push_back(w);
        return out;
    }

    double number(const std::string& text) const {
        char* end = nullptr;
        errno = 0;
        const double value = platform::text::strtodC(text.c_str(), &end);
        // The whole word must be consumed, so "1.5x" fails. Out-of-range and infinite or NaN
        // results are rejected as well.
        if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value))
            fail("'" + text + "' is not a number");
        return value;
    }

    int count(const std::string& text, const char* what) const {
        double value = number(text);
        // Whole values from 1 to 100000 pass, and "2.0" counts as 2.
        if (value != std::floor(value) || value < 1 || value > 100000)
            fail(std::string(what) + " must be a whole number from 1, got '" + text + "'");
        return int(value);
    }

    void expectWords(const std::vector<std::string>& words, size_t least, size_t most, const char* usage) {
        if (words.size() < least || words.size() > most) fail(std::string("expected: ") + usage);
    }

    void statement(const std::vector<std::string>& w) {
        const std::string& key = w[0];
        // These three always go to the current section, and inside a pattern they close it first.
        if (key == "play" || key == "ramp" || key == "set") {
            sectionLine(w);
            return;
        }
        // Names cannot be keywords, so inside a pattern a line that starts with an instrument name
        // is always a lane.
        if (pattern_ >= 0 && findInstrument(key) >= 0) {
            laneLine(w);
            return;
        }
        // Inside a pattern, an unknown first word is reported as a wrong instrument rather than an
        // unknown statement.
        if (pattern_ >= 0 && !isKeyword(key)) fail("'" + key + "' is not an instrument");
        closePattern();
        // Any other top-level statement ends the current section, so a later play/ramp/set needs a
        // new section header.
        section_ = -1;
        if (key == "tempo") {
            expectWords(w, 2, 2, "tempo <beats per minute>");
            score_.tempo = number(w[1]);
            if (score_.tempo < 20 || score_.tempo > 400) fail("tempo must lie between 20 and 400");
        } else if (key == "loudness") {
            expectWords(w, 2, 2, "loudness <LUFS>");
            score_.loudness = number(w[1]);
            if (score_.loudness < -40 || score_.loudness > -5) fail("loudness must lie between -40 and -5");
        } else if (key == "ceiling") {
            expectWords(w, 2, 2, "ceiling <dBFS>");
            score_.ceiling = number(w[1]);
            if (score_.ceiling < -20 || score_.ceiling > 0) fail("ceiling must lie between -20 and 0");
        } else if (key == "reverb" || key == "delay") {
            effect(w);
        } else if (key == "instrument") {
            instrument(w);
        } else if (key == "chord") {
            chord(w);
        } else if (key == "pattern") {
            pattern(w);
        } else if (key == "section") {
            section(w);
        } else {
            fail("unknown statement '" + key + "'");
        }
    }

    // The key of a "key=value" word.
    std::string keyOf(const std::string& text) const {
        size_t eq = text.find('=');
        if (eq == std::string::npos || eq == 0) fail("expected key=value, got '" + text + "'");
        return text.substr(0, eq);
    }

    void effect(const std::vector<std::string>& w) {
        bool reverb = w[0] == "reverb";
        for (size_t i = 1; i < w.size(); ++i) {
            std::string name = keyOf(w[i]);
            double value = number(w[i].substr(name.size() + 1));
            // Allowed ranges are room [0, 1), damp [0, 1], beats (0, 4] and feedback [0, 1). A
            // value out of range gets the same message as an unknown key.
            if (reverb && name == "room" && value >= 0 && value < 1) {
                score_.reverbRoom = value;
            } else if (reverb && name == "damp" && value >= 0 && value <= 1) {
                score_.reverbDamp = value;
            } else if (!reverb && name == "beats" && value > 0 && value <= 4) {
                score_.delayBeats = value;
            } else if (!reverb && name == "feedback" && value >= 0 && value < 1) {
                score_.delayFeedback = value;
            } else {
                fail("'" + w[i] + "' is not a " + w[0] + " setting (" +
                     (reverb ? "room 0..1, damp 0..1" : "beats 0..4, feedback 0..1") + ")");
            }
        }
    }

    static bool isKeyword(const std::string& name) {
        for (const char* k : kKeywords)
            if (name == k) return true;
        return false;
    }

    void newName(const std::string& name) const {
        // These are the lane tokens, and a name equal to one would be read as that token.
        if (isKeyword(name) || name == "x" || name == "o" || name == "." || name == "-" || name == "|")
            fail("'" + name + "' cannot be used as a name");
        double midi = 0;
        // Lane tokens are looked up as chords before notes, so a chord named like a note would
        // hide that note.
        if (parseNoteName(name, midi)) fail("'" + name + "' is a note and cannot be used as a name");
    }

    int findInstrument(const std::string& name) const {
        for (size_t i = 0; i < score_.instruments.size(); ++i)
            if (score_.instruments[i].name == name) return int(i);
        return -1;
    }

    int findPattern(const std::string& name) const {
        for (size_t i = 0; i < score_.patterns.size(); ++i)
            if (score_.patterns[i].name == name) return int(i);
        return -1;
    }

    static double Settings::*findField(const std::string& name) {
        for (const SettingField& f : kFields)
            if (name == f.name) return f.field;
        return nullptr;
    }

    void instrument(const std::vector<std::string>& w) {
        if (w.size() < 3) fail("expected: instrument <name> <kind> [key=value ...]");
        newName(w[1]);
        // Instrument names are unique, because findInstrument returns the first match.
        if (findInstrument(w[1]) >= 0) fail("instrument '" + w[1] + "' is defined twice");
        auto kind = kKinds.find(w[2]);
        if (kind == kKinds.end())
            fail("unknown instrument kind '" + w[2] + "' (synth, kick, snare, clap, hat)");
        Instrument inst;
        inst.name = w[1];
        inst.kind = kind->second;
        // Later key=value words override earlier ones for the same key.
        for (size_t i = 3; i < w.size(); ++i) {
            std::string name = keyOf(w[i]);
            std::string value = w[i].substr(name.size() + 1);
            if (name == "wave") {
                auto wave = kWaves.find(value);
                if (wave == kWaves.end())
                    fail("unknown wave '" + value + "' (saw, square, triangle, sine, noise)");
                inst.settings.wave = wave->second;
                continue;
            }
            double Settings::*field = findField(name);
            if (!field) fail("unknown instrument setting '" + name + "'");
            inst.settings.*field = number(value);
        }
        // The check runs after all settings are applied, so voices may be given in any position,
        // and fractions such as 2.5 pass.
        if (inst.settings.voices < 1 || inst.settings.voices > 16) fail("voices must lie between 1 and 16");
        score_.instruments.push_back(inst);
    }

    void chord(const std::vector<std::string>& w) {
        if (w.size() < 3) fail("expected: chord <name> <note> [note ...]");
        newName(w[1]);
        // Duplicates are checked only among chords; chords live in their own map.
        if (chords_.count(w[1])) fail("chord '" + w[1] + "' is defined twice");
        std::vector<double> notes;
        for (size_t i = 2; i < w.size(); ++i) {
            double midi = 0;
            if (!parseNoteName(w[i], midi)) fail("'" + w[i] + "' is not a note such as A3, C#4 or Bb2");
            notes.push_back(midi);
        }
        chords_[w[1]] = notes;
    }

    void pattern(const std::vector<std::string>& w) {
        expectWords(w, 3, 3, "pattern <name> <bars>");
        newName(w[1]);
        if (findPattern(w[1]) >= 0) fail("pattern '" + w[1] + "' is defined twice");
        Pattern p;
        p.name = w[1];
        p.bars = count(w[2], "bars");
        score_.patterns.push_back(p);
        // Opening a pattern makes it the target of the lane lines that follow. statement has
        // already closed any previous one.
        pattern_ = int(score_.patterns.size()) - 1;
        patternLine_ = line_;
        lanes_.clear();
    }

    // A lane line adds steps to the instrument's unfinished lane, or opens a new lane when all are full.
    void laneLine(const std::vector<std::string>& w) {
        Pattern& p = score_.patterns[pattern_];
        // Two bars give 32 steps.
        const int total = p.bars * kStepsPerBar;
        int instrument = findInstrument(w[0]);
        Lane* lane = nullptr;
        // The last unfinished lane of this instrument is taken, so consecutive lines for one
        // instrument continue a lane until it is full. The next line then opens a second lane,
        // which layers more notes over the same steps.
        for (Lane& l : lanes_)
            if (l.instrument == instrument && l.steps < total) lane = &l;
        if (!lane) {
            lanes_.push_back({instrument, 0, {}});
            lane = &lanes_.back();
        }
        std::vector<std::string> tokens;
        for (size_t i = 1; i < w.size(); ++i) {
            // "T*N" stands for N copies of the token T.
            size_t star = w[i].find('*');
            // "x*4" gives four "x" tokens. Without a '*', substr up to npos keeps the whole word.
            int times = star == std::string::npos ? 1 : count(w[i].substr(star + 1), "repeat count");
            for (int k = 0; k < times; ++k) tokens.push_back(w[i].substr(0, star));
        }
        for (const std::string& t : tokens) {
            if (t == "|") {
                // A bar line takes no step and must fall where a bar starts, including step 0.
                if (lane->steps % kStepsPerBar != 0)
                    fail("bar line after " + std::to_string(lane->steps % kStepsPerBar) + " steps of a bar");
                continue;
            }
            // Checking before each step token stops a lane from running past the pattern.
            if (lane->steps >= total)
                fail("lane of '" + w[0] + "' is longer than the pattern's " + std::to_string(total) +
                     " steps");
            if (t == "-") {
                if (lane->held.empty()) fail("'-' holds nothing");
                // A hold lengthens every note of the last onset, so a chord is held as a whole.
                for (size_t n : lane->held) ++p.notes[n].length;
            } else if (t == ".") {
                // A rest ends the hold, so a '-' right after it fails.
                lane->held.clear();
            } else {
                addNotes(p, *lane, t);
            }
            ++lane->steps;
        }
    }

    void addNotes(Pattern& p, Lane& lane, const std::string& t) {
        std::vector<double> pitches;
        double velocity = 1.0;
        double midi = 0;
        if (t == "x") {
            // Drum hits carry pitch 0; "x" is full velocity and "o" a softer 0.55.
            pitches.push_back(0);
        } else if (t == "o") {
            pitches.push_back(0);
            velocity = 0.55;
        } else if (chords_.count(t)) {
            pitches = chords_[t];
        } else if (parseNoteName(t, midi)) {
            pitches.push_back(midi);
        } else {
            fail("'" + t + "' is neither a note, a chord, x, o, '.', '-' nor '|'");
        }
        // The new onset replaces what '-' extends. Indices stay valid as p.notes grows, unlike
        // pointers.
        lane.held.clear();
        for (double pitch : pitches) {
            lane.held.push_back(p.notes.size());
            // The note starts at the lane's current step, before the caller advances it.
            p.notes.push_back({lane.steps, 1, lane.instrument, pitch, velocity});
        }
    }

    void closePattern() {
        if (pattern_ < 0) return;
        const Pattern& p = score_.patterns[pattern_];
        for (const Lane& l : lanes_)
            if (l.steps != p.bars * kStepsPerBar) {
                // The error is reported at the pattern header, since the lane may have ended on
                // any line.
                line_ = patternLine_;
                fail("pattern '" + p.name + "': a lane of '" + score_.instruments[l.instrument].name +
                     "' has " + std::to_string(l.steps) + " steps, the pattern needs " +
                     std::to_string(p.bars * kStepsPerBar));
            }
        pattern_ = -1;
    }

    void section(const std::vector<std::string>& w) {
        expectWords(w, 3, 3, "section <name> <bars>");
        Section s;
        // Section names are not checked against other names and may repeat.
        s.name = w[1];
        s.bars = count(w[2], "bars");
        score_.sections.push_back(s);
        section_ = int(score_.sections.size()) - 1;
        lastSectionLine_ = line_;
    }

    // "5-8" or "5": bars counted from 1 within the section; absent means the whole section.
    void barRange(const std::vector<std::string>& w, size_t at, int& first, int& last) const {
        const Section& s = score_.sections[section_];
        first = 0;
        last = s.bars - 1;
        if (at >= w.size()) return;
        const std::string& t = w[at];
        size_t dash = t.find('-');
        // Bars are given from 1 and stored from 0: "5-8" becomes 4 to 7, and "5" becomes 4 to 4.
        first = count(t.substr(0, dash), "bar") - 1;
        last = dash == std::string::npos ? first : count(t.substr(dash + 1), "bar") - 1;
        if (first > last || last >= s.bars)
            fail("bars '" + t + "' lie outside section '" + s.name + "' of " + std::to_string(s.bars) +
                 " bars");
    }

    void sectionLine(const std::vector<std::string>& w) {
        // Closing first validates a pattern block that a play/ramp/set line ends.
        closePattern();
        if (section_ < 0) fail("'" + w[0] + "' belongs under a section");
        Section& s = score_.sections[section_];
        if (w[0] == "play") {
            expectWords(w, 2, 3, "play <pattern> [first-last bar]");
            Play play;
            play.pattern = findPattern(w[1]);
            if (play.pattern < 0) fail("unknown pattern '" + w[1] + "'");
            barRange(w, 2, play.firstBar, play.lastBar);
            s.plays.push_back(play);
            return;
        }
        bool ramp = w[0] == "ramp";
        if (ramp)
            expectWords(w, 5, 6, "ramp <instrument> <setting> <from> <to> [first-last bar]");
        else
            expectWords(w, 4, 5, "set <instrument> <setting> <value> [first-last bar]");
        Ramp r;
        r.instrument = findInstrument(w[1]);
        if (r.instrument < 0) fail("unknown instrument '" + w[1] + "'");
        r.field = findField(w[2]);
        if (!r.field) fail("unknown setting '" + w[2] + "'");
        r.from = number(w[3]);
        // A set is a ramp whose start and end are equal, so the value holds across its bars and
        // after them.
        r.to = ramp ? number(w[4]) : r.from;
        barRange(w, ramp ? 5 : 4, r.firstBar, r.lastBar);
        s.ramps.push_back(r);
    }

    std::string file_;
    Score score_;
    int line_ = 0;
    int pattern_ = -1;
    int patternLine_ = 0;
    int section_ = -1;
    int lastSectionLine_ = 0;
    std::vector<Lane> lanes_;
    std::map<std::string, std::vector<double>> chords_;
};

}  // namespace

bool parseNoteName(const std::string& text, double& midi) {
    // Semitones above C for each letter, indexed from 'A'.
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') return false;
    int semitone = kSemitone[text[0] - 'A'];
    size_t at = 1;
    if (text[at] == '#') {
        ++semitone;
        ++at;
    } else if (text[at] == 'b') {
        --semitone;
        ++at;
    }
    // Exactly one octave digit from 0 to 8 must follow the letter and optional accidental.
    if (at + 1 != text.size() || text[at] < '0' || text[at] > '8') return false;
    // C4 is 60: 12 * (4 + 1) + 0. A4 is 69, Cb4 is 59 and B#3 is 60, since an accidental may cross
    // the octave.
    midi = 12 * (text[at] - '0' + 1) + semitone;
    return true;
}

Score parseScore(const std::string& text, const std::string& file) {
    // A fresh parser per call, since parse moves its score out.
    return Parser(file).parse(text);
}

Score loadScore(const std::string& path) {
    std::string text;
    platform::file::InputResult input = platform::file::readInputText(path, platform::file::kTextFile, &text);
    // A read failure is raised as a ScoreError carrying the input's own message.
    if (!input.ok()) throw ScoreError(input.error);
    return parseScore(text, path);
}

}  // namespace musicgen
