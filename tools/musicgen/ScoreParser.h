// Reads the score's text format into a Score; every complaint names the file and the line.
#pragma once

#include <stdexcept>
#include <string>

#include "tools/musicgen/Score.h"

namespace musicgen {

class ScoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Parses score text; `file` only names the source in messages.
Score parseScore(const std::string& text, const std::string& file);

// Reads and parses a score file; a missing or unreadable file is a ScoreError too.
Score loadScore(const std::string& path);

// The MIDI number of a note name such as "A3", "C#4" or "Bb1"; false when the text is not a note.
bool parseNoteName(const std::string& text, double& midi);

}  // namespace musicgen
