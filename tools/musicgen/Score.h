// The parsed score: tempo, instruments and their settings, patterns of notes and the sections that play them.
#pragma once

#include <string>
#include <vector>

namespace musicgen {

constexpr int kSampleRate = 44100;
constexpr int kStepsPerBar = 16;  // a step is a sixteenth note
constexpr int kBeatsPerBar = 4;
constexpr int kStepsPerBeat = kStepsPerBar / kBeatsPerBar;

enum class InstrumentKind { Synth, Kick, Snare, Clap, Hat };
enum class Wave { Saw, Square, Triangle, Sine, Noise };

// Everything an instrument can be told; each kind reads the fields it needs. Sections may ramp any number.
struct Settings {
    double gain = 0.5;       // output level
    double pan = 0.0;        // -1 left .. 1 right
    double reverb = 0.0;     // send to the reverb
    double delay = 0.0;      // send to the echo
    double duck = 0.0;       // how far the kick pushes this instrument down
    double sidechain = 0.0;  // non-zero: this instrument's notes drive the ducking
    double voices = 1.0;     // unison oscillators per note
    double detune = 0.1;     // unison spread in semitones
    double width = 0.5;      // unison stereo spread
    double sub = 0.0;        // sine one octave below
    double attack = 0.005;   // envelope, seconds
    double decay = 0.3;
    double sustain = 0.7;
    double release = 0.1;
    double cutoff = 8000.0;  // filter, Hz
    double reso = 0.1;       // 0 .. 1
    double envmod = 0.0;     // filter envelope depth in octaves
    double fdecay = 0.2;     // filter envelope (and drum pitch sweep) decay, seconds
    double octave = 0.0;     // transposition in octaves
    double vibrato = 0.0;    // depth in semitones, after a short delay
    double glide = 0.0;      // time constant of the slide from the previous note's pitch, seconds
    double drive = 0.0;      // soft saturation
    double pitch = 50.0;     // drums: base frequency in Hz
    double punch = 150.0;    // kick: extra Hz at the start of the sweep
    double click = 0.2;      // kick: transient level
    double tone = 0.4;       // drums: tonal part against noise
    Wave wave = Wave::Saw;
};

struct Instrument {
    std::string name;
    InstrumentKind kind = InstrumentKind::Synth;
    Settings settings;
};

// A note inside a pattern, in steps from the pattern's start.
struct Note {
    int step = 0;
    int length = 1;
    int instrument = 0;
    double pitch = 0.0;  // MIDI note number; drums ignore it
    double velocity = 1.0;
};

struct Pattern {
    std::string name;
    int bars = 1;
    std::vector<Note> notes;
};

// A pattern looped from the first bar of its range to the last (bars counted from 0 within the section).
struct Play {
    int pattern = 0;
    int firstBar = 0;
    int lastBar = 0;
};

// A setting moved linearly from one value to another across a range of bars; held at the end value after.
struct Ramp {
    int instrument = 0;
    double Settings::*field = nullptr;
    double from = 0.0;
    double to = 0.0;
    int firstBar = 0;
    int lastBar = 0;
};

struct Section {
    std::string name;
    int bars = 0;
    std::vector<Play> plays;
    std::vector<Ramp> ramps;
};

struct Score {
    std::string file;
    double tempo = 120.0;
    double loudness = -14.0;   // target integrated loudness, LUFS
    double ceiling = -1.0;     // limiter ceiling, dBFS
    double reverbRoom = 0.85;  // reverb feedback
    double reverbDamp = 0.3;
    double delayBeats = 0.75;  // echo time
    double delayFeedback = 0.35;
    std::vector<Instrument> instruments;
    std::vector<Pattern> patterns;
    std::vector<Section> sections;

    int totalBars() const;
    int firstBarOf(int section) const;
    // Frames from the start to a position in beats, rounded on the absolute grid so nothing drifts.
    long long frameAtBeat(double beat) const;
    long long totalFrames() const { return frameAtBeat(double(totalBars()) * kBeatsPerBar); }
};

}  // namespace musicgen
