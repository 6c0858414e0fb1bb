// musicgen: renders a score to a mastered 44.1 kHz stereo WAV file, or prints its section table.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file/InputFile.h"
#include "platform/text/CNumbers.h"
#include "tools/musicgen/Master.h"
#include "tools/musicgen/OnsetTable.h"
#include "tools/musicgen/Renderer.h"
#include "tools/musicgen/ScoreParser.h"
#include "tools/musicgen/SectionTable.h"
#include "tools/musicgen/WavFile.h"

namespace {

const char* const kUsage =
    "usage: musicgen SCORE [-o OUT.wav] [--from BAR] [--bars N] [--solo INSTRUMENT]\n"
    "       musicgen SCORE --sections\n"
    "       musicgen SCORE --onsets INSTRUMENT[,INSTRUMENT...]\n"
    "Renders the score (bars counted from 0) to a WAV file ('-' for standard output), prints the\n"
    "section table as Markdown, or prints the rows where the instruments strike (for flash keys).\n";

// Exit status 2 marks a command-line mistake; 1 marks a failure to read the score or write the
// output.
int usage(const std::string& complaint) {
    std::fprintf(stderr, "musicgen: %s\n%s", complaint.c_str(), kUsage);
    return 2;
}

// Takes only plain decimal text from 0 to 100000: "12x", an empty string and "-1" are all
// rejected.
bool wholeNumber(const char* text, int& value) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 0 || v > 100000) return false;
    value = int(v);
    return true;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace musicgen;
    std::string scorePath, outPath;
    bool sections = false;
    std::vector<std::string> onsetInstruments;
    Excerpt excerpt;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option that needs a value but comes last fails this test. It falls through to the
        // unknown-or-incomplete branch.
        bool hasValue = i + 1 < argc;
        if (arg == "--sections") {
            sections = true;
        } else if (arg == "--onsets" && hasValue) {
            std::string list = argv[++i];
            // Splits on commas and skips empty pieces: "kick,,snare," yields kick and snare. start
            // can reach size()+1, which ends the loop.
            for (size_t start = 0; start <= list.size();) {
                size_t comma = list.find(',', start);
                if (comma == std::string::npos) comma = list.size();
                if (comma > start) onsetInstruments.push_back(list.substr(start, comma - start));
                start = comma + 1;
            }
            if (onsetInstruments.empty()) return usage("--onsets needs instrument names");
        } else if (arg == "-o" && hasValue) {
            outPath = argv[++i];
        } else if (arg == "--from" && hasValue) {
            if (!wholeNumber(argv[++i], excerpt.firstBar)) return usage("--from needs a bar number");
        } else if (arg == "--bars" && hasValue) {
            if (!wholeNumber(argv[++i], excerpt.bars) || excerpt.bars == 0)
                return usage("--bars needs a count from 1");
        } else if (arg == "--solo" && hasValue) {
            excerpt.solo = argv[++i];
        } else if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg[0] == '-' && arg != "-") {
            return usage("unknown or incomplete option '" + arg + "'");
        } else if (scorePath.empty()) {
            scorePath = arg;
        } else {
            return usage("more than one score given");
        }
    }
    if (scorePath.empty()) return usage("no score given");
    // --sections and --onsets print to standard output, so only rendering needs -o.
    if (!sections && onsetInstruments.empty() && outPath.empty())
        return usage("no output given (-o OUT.wav)");

    Score score;
    try {
        score = loadScore(scorePath);
    } catch (const ScoreError& e) {
        std::fprintf(stderr, "musicgen: %s\n", e.what());
        return 1;
    }
    // --sections wins when both modes are given. Neither mode uses --from, --bars or --solo.
    if (sections) {
        std::fputs(sectionTable(score).c_str(), stdout);
        return 0;
    }
    if (!onsetInstruments.empty()) {
        std::string table, error;
        if (!onsetTable(score, onsetInstruments, &table, &error)) return usage("--onsets: " + error);
        std::fputs(table.c_str(), stdout);
        return 0;
    }
    // This check waits for the loaded score because it needs the bar count: with 32 bars, --from
    // 32 is refused and the message names 31 as the last bar.
    if (excerpt.firstBar >= score.totalBars())
        return usage("--from " + std::to_string(excerpt.firstBar) + " is past the last bar (" +
                     std::to_string(score.totalBars() - 1) + ")");
    if (!excerpt.solo.empty()) {
        bool known = false;
        // A solo name must match an instrument's name exactly.
        for (const Instrument& inst : score.instruments) known = known || inst.name == excerpt.solo;
        if (!known) return usage("--solo: the score has no instrument '" + excerpt.solo + "'");
    }

    // The score is read whole by now; an output that names it (or a link to it) would replace it.
    if (outPath != "-" && platform::file::isInputFile(outPath)) {
        std::fprintf(stderr, "musicgen: -o %s is the score being read; it would be overwritten\n",
                     outPath.c_str());
        return 2;
    }
    // Rendering and mastering are timed separately for the summary line.
    auto start = std::chrono::steady_clock::now();
    Audio audio = render(score, excerpt);
    double renderSeconds = secondsSince(start);
    start = std::chrono::steady_clock::now();
    // The report's figures are only used in the summary below.
    MasterReport report = master(audio, score);
    double masterSeconds = secondsSince(start);
    std::string error;
    if (!writeWav(audio, outPath, error)) {
        std::fprintf(stderr, "musicgen: %s\n", error.c_str());
        return 1;
    }
    // The summary goes to standard error, so it never mixes with WAV bytes sent to standard output
    // by "-o -".
    platform::text::fprintfC(stderr,
                             "musicgen: %zu frames (%.3f s) at %g BPM; render %.2f s, master %.2f s; "
                             "mix %.2f LUFS, gain %+.2f dB, loudness %.2f LUFS, peak %.2f dBFS\n",
                             audio.frames(), double(audio.frames()) / kSampleRate, score.tempo, renderSeconds,
                             masterSeconds, report.mixLoudness, report.gainDb, report.loudness,
                             report.peakDb);
    return 0;
}
