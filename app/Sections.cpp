// Reading the section table and finding sections by row.
#include "app/Sections.h"

#include <sstream>

#include "platform/file/InputFile.h"

namespace app {
namespace {

// Strips spaces, tabs and carriage returns at both ends; blank text gives "".
std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool wholeNumber(const std::string& text, uint32_t* out) {
    // At most nine digits keeps the value below the uint32_t limit, so stoul cannot throw and the
    // cast loses nothing.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *out = static_cast<uint32_t>(std::stoul(text));
    return true;
}

}  // namespace

bool readSections(const std::string& path, std::vector<Section>* out, std::string* error) {
    std::string text;
    platform::file::InputResult input = platform::file::readInputText(path, platform::file::kTextFile, &text);
    if (!input.ok()) {
        *error = input.error;
        return false;
    }
    std::istringstream in(text);
    std::vector<Section> sections;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        // Only lines that start with '|' once trimmed are table rows; all other lines are skipped.
        if (trimmed(line).rfind('|', 0) != 0) continue;
        std::vector<std::string> cells;
        // The leading '|' is dropped before splitting, so cells[0] is the name column and cells[4]
        // the row column; a trailing '|' makes no extra cell.
        std::istringstream row(trimmed(line).substr(1));
        for (std::string cell; std::getline(row, cell, '|');) cells.push_back(trimmed(cell));
        uint32_t start = 0;
        // The header and the rule under it have no number in the row column.
        if (cells.size() < 5 || cells[0].empty() || !wholeNumber(cells[4], &start)) continue;
        // Rows must rise strictly, which the linear lookups below rely on; the error names the
        // file and line.
        if (!sections.empty() && start <= sections.back().row) {
            *error = path + ":" + std::to_string(lineNumber) + ": section '" + cells[0] + "' at row " +
                     std::to_string(start) + " does not come after row " +
                     std::to_string(sections.back().row);
            return false;
        }
        sections.push_back({cells[0], start});
    }
    if (sections.empty()) {
        *error = path + ": no sections in the table";
        return false;
    }
    *out = std::move(sections);
    return true;
}

// The last section starting at or before row, or null while row lies before the first section.
const Section* sectionAt(const std::vector<Section>& sections, float row) {
    const Section* at = nullptr;
    for (const Section& s : sections)
        if (static_cast<float>(s.row) <= row) at = &s;
    return at;
}

// The first section start after row, or row itself when none is left.
float nextSectionRow(const std::vector<Section>& sections, float row) {
    for (const Section& s : sections)
        if (static_cast<float>(s.row) > row) return static_cast<float>(s.row);
    return row;
}

// Traced with sections at 0, 64 and 128 and grace 8: row 130 gives 64 because 128 + 8 is past it,
// row 140 gives 128, row 4 gives 0 through the fallback, and row 0 stays 0.
float previousSectionRow(const std::vector<Section>& sections, float row, float grace) {
    float target = row;
    for (const Section& s : sections)
        if (static_cast<float>(s.row) + grace <= row) target = static_cast<float>(s.row);
    // Before the first section's grace is over there is nothing further back than the first section.
    if (target == row && !sections.empty() && static_cast<float>(sections.front().row) < row)
        target = static_cast<float>(sections.front().row);
    return target;
}

}  // namespace app
