// Parsing and writing show sheets.
#include "tools/synctool/Sheet.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "platform/file/InputFile.h"
#include "platform/text/CNumbers.h"

namespace synctool {
namespace {

using show::sync::Track;

// Indexed by interpolation kind 0 to 3; parseKind and formatTrack both depend on this order.
const char* const kKindNames[] = {"step", "linear", "cosine", "quadratic"};

// Carries only the message; parseSheet catches it and puts the file name and line number in front.
class LineError {
  public:
    explicit LineError(std::string what) : what(std::move(what)) {}
    std::string what;
};

std::vector<std::string> tokensOf(const std::string& line) {
    // Everything from the first '#' on is dropped. A blank or comment-only line gives no tokens.
    std::string content = line.substr(0, line.find('#'));
    std::istringstream in(content);
    std::vector<std::string> tokens;
    for (std::string token; in >> token;) tokens.push_back(token);
    return tokens;
}

bool allDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Decimal digits to a number, or false past the limit.
bool digitsValue(const std::string& digits, uint64_t limit, uint64_t& value) {
    value = 0;
    for (char c : digits) {
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > limit) return false;
    }
    return true;
}

// A row, or a beat with a trailing "b" that must land on a whole row. Exact: no floating point.
uint32_t parseTime(const std::string& token) {
    const uint64_t maxRow = 0xFFFFFFFFu;
    const std::string notATime = "'" + token + "' is not a time: write a row (160) or beats (32b)";
    uint64_t row = 0;
    if (allDigits(token)) {
        if (!digitsValue(token, maxRow, row))
            throw LineError("row " + token + " is beyond the last row 4294967295");
        return static_cast<uint32_t>(row);
    }
    // A lone "b" is rejected here, since it is shorter than two characters.
    if (token.size() < 2 || token.back() != 'b') throw LineError(notATime);

    std::string beats = token.substr(0, token.size() - 1);
    size_t point = beats.find('.');
    std::string whole = beats.substr(0, point);
    // Without a point the fraction counts as "0". "2.b" leaves an empty fraction and ".4b" an
    // empty whole part, and allDigits rejects both.
    std::string fraction = point == std::string::npos ? "0" : beats.substr(point + 1);
    // At most nine fraction digits keep scale at or below 1e9, so fractionDigits * kRowsPerBeat
    // cannot overflow.
    if (!allDigits(whole) || !allDigits(fraction) || fraction.size() > 9) throw LineError(notATime);

    // beats = whole + fractionDigits / scale; rows = beats * kRowsPerBeat.
    uint64_t wholeBeats = 0, fractionDigits = 0, scale = 1;
    for (size_t i = 0; i < fraction.size(); ++i) scale *= 10;
    // The result can be ignored: a fraction with fewer digits than scale has is always below
    // scale.
    digitsValue(fraction, scale, fractionDigits);
    // "2.4b": 4 * 5 = 20 is divisible by 10, so the row is 2 * 5 + 20 / 10 = 12. For "2.3b", 15 %
    // 10 = 5, so it is refused.
    if (fractionDigits * kRowsPerBeat % scale != 0)
        throw LineError("beat " + beats + " does not fall on a whole row (" + std::to_string(kRowsPerBeat) +
                        " rows per beat)");
    if (!digitsValue(whole, maxRow, wholeBeats) ||
        (row = wholeBeats * kRowsPerBeat + fractionDigits * kRowsPerBeat / scale) > maxRow)
        throw LineError("beat " + beats + " is beyond the last row 4294967295");
    return static_cast<uint32_t>(row);
}

float parseValue(const std::string& token) {
    errno = 0;
    char* end = nullptr;
    float value = platform::text::strtofC(token.c_str(), &end);
    // The whole token must be consumed. A value that overflows to infinity, or is inf or nan, is
    // refused.
    if (end != token.c_str() + token.size() || !std::isfinite(value))
        throw LineError("'" + token + "' is not a finite number");
    return value;
}

int32_t parseKind(const std::string& token) {
    // The match is exact and case-sensitive.
    for (int32_t kind = 0; kind < 4; ++kind)
        if (token == kKindNames[kind]) return kind;
    throw LineError("unknown interpolation '" + token + "' (step, linear, cosine or quadratic)");
}

// Track names become file names: no folders, no spaces, nothing unprintable.
void checkName(const std::string& name) {
    // Only bytes 0x21 to 0x7E pass, and slash and backslash are excluded from those.
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x21 ||
            static_cast<unsigned char>(c) > 0x7E)
            throw LineError("track name '" + name + "' may not hold '/', '\\' or unprintable characters");
}

std::string beatsOf(uint32_t row) {
    std::string text = std::to_string(row / kRowsPerBeat);
    // One decimal digit, truncated; with 5 rows per beat the remainder is an exact tenth. Row 12
    // gives "2.4" and row 7 gives "1.4".
    if (row % kRowsPerBeat) text += "." + std::to_string(row % kRowsPerBeat * 10 / kRowsPerBeat);
    return text;
}

}  // namespace

Sheet parseSheet(const std::string& text, const std::string& fileName) {
    Sheet sheet;
    // Maps each track name to its "track" line, which the duplicate-name message quotes.
    std::map<std::string, int> trackLines;
    // lastKeyLine 0 means the current track has no key yet. It is reset at each "track" line, so
    // rows ascend only within a track.
    int lastKeyLine = 0;
    uint32_t lastRow = 0;
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        try {
            std::vector<std::string> tokens = tokensOf(line);
            if (tokens.empty()) continue;
            if (tokens[0] == "track") {
                if (tokens.size() < 2) throw LineError("'track' needs a name");
                if (tokens.size() > 2) throw LineError("unexpected '" + tokens[2] + "' after the track name");
                checkName(tokens[1]);
                auto [previous, added] = trackLines.emplace(tokens[1], lineNumber);
                if (!added)
                    throw LineError("track '" + tokens[1] + "' is already defined at line " +
                                    std::to_string(previous->second));
                sheet.push_back({tokens[1], lineNumber, Track()});
                lastKeyLine = 0;
                continue;
            }
            if (sheet.empty()) throw LineError("a key before any 'track' line");
            if (tokens.size() < 2) throw LineError("a key needs a time and a value");
            if (tokens.size() > 3)
                throw LineError("unexpected '" + tokens[3] + "' after the interpolation kind");
            uint32_t row = parseTime(tokens[0]);
            float value = parseValue(tokens[1]);
            int32_t kind = tokens.size() == 3 ? parseKind(tokens[2]) : show::sync::Step;
            // The rule is strictly ascending, so a repeated row is an error too.
            if (lastKeyLine != 0 && row <= lastRow)
                throw LineError("row " + std::to_string(row) + " does not come after row " +
                                std::to_string(lastRow) + " of line " + std::to_string(lastKeyLine) +
                                "; rows must ascend");
            sheet.back().track.setKey(row, {value, kind});
            lastKeyLine = lineNumber;
            lastRow = row;
        } catch (const LineError& error) {
            // The first bad line stops the parse; nothing of the sheet is returned.
            throw SheetError(fileName + ":" + std::to_string(lineNumber) + ": " + error.what);
        }
    }
    // A sheet that is empty or holds only comments is an error.
    if (sheet.empty()) throw SheetError(fileName + ": no tracks in the sheet");
    return sheet;
}

Sheet readSheet(const std::string& path) {
    std::string text;
    platform::file::InputResult input =
        platform::file::readInputText(path, platform::file::kSheetFile, &text);
    // A read error keeps the reader's own message.
    if (!input.ok()) throw SheetError(input.error);
    return parseSheet(text, path);
}

std::string formatTrack(const std::string& name, const Track& track) {
    std::string out = "track " + name + "\n";
    char line[160];
    for (const auto& [row, key] : track.keys()) {
        // Kinds outside 0 to 3 are written as "step", with a note giving the stored number.
        bool named = key.interpolation >= 0 && key.interpolation < 4;
        // %.9g keeps enough digits for a float to read back as the same value. Row 12 comments as
        // "beat 2.4, 0.94 s".
        platform::text::snprintfC(
            line, sizeof line, "    %-10u %-15.9g %-9s  # beat %s, %.2f s%s\n", row,
            static_cast<double>(key.value), named ? kKindNames[key.interpolation] : "step",
            beatsOf(row).c_str(), row / kRowsPerSecond,
            named ? "" : (", kind " + std::to_string(key.interpolation) + " holds as step").c_str());
        out += line;
    }
    return out;
}

std::string trackNameOfFile(const std::string& path) {
    // With no '/', find_last_of gives npos and npos + 1 is 0, so the whole path is kept.
    std::string name = path.substr(path.find_last_of('/') + 1);
    const std::string suffix = ".track";
    // Each strip needs something left over: "synced_.track" loses ".track" but keeps "synced_".
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.erase(name.size() - suffix.size());
    const std::string prefix = std::string(kBaseName) + "_";
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0)
        name.erase(0, prefix.size());
    return name;
}

std::string fileNameOfTrack(const std::string& name) {
    // For names that checkName accepts, trackNameOfFile reverses this.
    return std::string(kBaseName) + "_" + name + ".track";
}

}  // namespace synctool
