// The music's sections (intro, build, drop, ...) by row, read from the table that musicgen writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct Section {
    std::string name;
    uint32_t row;  // where the section starts
};

// The sections of a table in "music/sections.md" form: rows "| name | bars | bar | beat | row | ... |"
// whose fifth column is a whole number, in ascending row order. Other lines are skipped. False with a
// sentence naming the file when it cannot be read, holds no section, or its rows do not ascend.
bool readSections(const std::string& path, std::vector<Section>* out, std::string* error);

// The section playing at `row`: the last one starting at or before it; null before the first or when
// there are none.
const Section* sectionAt(const std::vector<Section>& sections, float row);

// Where the section keys move to from `row`. Next: the first section starting after it. Previous: the
// start of the section playing, or, within `grace` rows of that start, the start of the one before, so
// that pressing again keeps going back. Both give `row` itself when there is nowhere to go.
float nextSectionRow(const std::vector<Section>& sections, float row);
float previousSectionRow(const std::vector<Section>& sections, float row, float grace);

}  // namespace app
