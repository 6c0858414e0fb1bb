// The interface every instrument's sound source offers the mixer: start a note, add the next frames of sound.
#pragma once

#include <cstdint>
#include <memory>

#include "tools/musicgen/Score.h"

namespace musicgen {

struct NoteOn {
    double pitch = 0.0;  // MIDI note number
    double velocity = 1.0;
    long long gate = 0;  // frames until the note is released
    uint32_t seed = 1;   // for this note's oscillator phases and noise
};

class Sound {
  public:
    virtual ~Sound() = default;
    // Starts a note; the settings are the ones in force at its first frame.
    virtual void noteOn(const NoteOn& note, const Settings& settings) = 0;
    // Adds the next `frames` frames of every sounding note, before gain and pan.
    virtual void render(float* left, float* right, int frames, const Settings& settings) = 0;
};

std::unique_ptr<Sound> makeSound(InstrumentKind kind);

}  // namespace musicgen
