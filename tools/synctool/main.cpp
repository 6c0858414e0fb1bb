// synctool: compiles the show sheet into track files, and dumps, evaluates and plots tracks.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file/InputFile.h"
#include "platform/text/CNumbers.h"
#include "sync/TrackFile.h"
#include "tools/synctool/Plot.h"
#include "tools/synctool/Sheet.h"

namespace fs = std::filesystem;
using show::sync::Track;
using synctool::Sheet;
using synctool::SheetError;

namespace {

// Exit code 2 marks misuse, apart from 1 for failed work.
int usage() {
    std::fputs(
        "usage: synctool compile SHEET DIR        write DIR/synced_<name>.track for every track of SHEET\n"
        "       synctool dump FILE.track          print the keys in sheet syntax\n"
        "       synctool eval FILE.track ROW...   print the value at each (fractional) row\n"
        "       synctool plot SHEET_OR_DIR OUT.png  draw every track against time\n",
        stderr);
    return 2;
}

// An output that is one of the files read (by any name, links followed) would replace it.
class OutputRefused : public SheetError {
  public:
    using SheetError::SheetError;
};

void refuseInputAsOutput(const std::string& output) {
    // Thrown as OutputRefused, so main exits with 2.
    if (platform::file::isInputFile(output))
        throw OutputRefused("synctool: " + output + " is a file synctool reads; it would be overwritten");
}

// Tools are strict where the show is lenient: a short or missing file is an error here.
Track readTrack(const std::string& path) {
    Track track;
    show::sync::TrackFileReport report = show::sync::readTrackFile(track, path);
    switch (report.status) {
        case show::sync::TrackFileStatus::Complete:
            return track;
        case show::sync::TrackFileStatus::Missing:
            throw SheetError(path + ": cannot open the track file");
        case show::sync::TrackFileStatus::Truncated:
            throw SheetError(path + ": truncated after " + std::to_string(report.keysRead) + " of " +
                             std::to_string(report.declaredKeys) + " keys");
        case show::sync::TrackFileStatus::Refused:
        case show::sync::TrackFileStatus::ReadError:
            break;
    }
    throw SheetError(report.error);
}

// Every track is encoded and written under a temporary name first, so a failure leaves no new files.
void compile(const std::string& sheetPath, const std::string& dir) {
    Sheet sheet = synctool::readSheet(sheetPath);
    // Every output is checked before the folder is created or anything is written.
    for (const synctool::SheetTrack& t : sheet)
        refuseInputAsOutput((fs::path(dir) / synctool::fileNameOfTrack(t.name)).string());
    std::error_code error;
    // A folder that already exists is not an error.
    fs::create_directories(dir, error);
    if (error) throw SheetError(dir + ": cannot create the folder: " + error.message());

    std::vector<std::string> written;
    // Removes the ".part" files of the tracks in `written`. Removal errors are collected in
    // `error` and otherwise ignored.
    auto discard = [&] {
        for (const std::string& path : written) fs::remove(path + ".part", error);
    };
    for (const synctool::SheetTrack& t : sheet) {
        std::string path = (fs::path(dir) / synctool::fileNameOfTrack(t.name)).string();
        std::string why;
        if (!show::sync::writeTrackFile(t.track, path + ".part", &why)) {
            discard();
            throw SheetError(why);
        }
        // `written` holds the final paths; the ".part" names are derived from them.
        written.push_back(path);
    }
    // Renames start only after every track has been written.
    for (const std::string& path : written) {
        fs::rename(path + ".part", path, error);
        if (error) {
            discard();
            throw SheetError(path + ": cannot write the track file: " + error.message());
        }
    }
    std::printf("synctool: %zu tracks from %s into %s\n", sheet.size(), sheetPath.c_str(), dir.c_str());
}

void dump(const std::string& path) {
    // The name shown comes from the file name, with its folder, ".track" and the "synced_" prefix
    // removed.
    std::fputs(synctool::formatTrack(synctool::trackNameOfFile(path), readTrack(path)).c_str(), stdout);
}

// All arguments are parsed before the track is read, so a bad row fails without opening the file.
// An empty argument is refused, and fractional rows are allowed.
void eval(const std::string& path, const std::vector<std::string>& rows) {
    std::vector<float> times;
    for (const std::string& row : rows) {
        char* end = nullptr;
        times.push_back(platform::text::strtofC(row.c_str(), &end));
        if (row.empty() || end != row.c_str() + row.size())
            throw SheetError("'" + row + "' is not a row number");
    }
    Track track = readTrack(path);
    for (float time : times)
        platform::text::fprintfC(stdout, "%.9g\n", static_cast<double>(track.getValue(time)));
}

// A folder is read as every synced_*.track in it, in name order; anything else as a sheet.
void plot(const std::string& input, const std::string& pngPath) {
    Sheet tracks;
    if (fs::is_directory(input)) {
        std::vector<std::string> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(input)) {
            std::string name = entry.path().filename().string();
            // rfind at position 0 tests for the "synced_" prefix only.
            if (entry.is_regular_file() && name.rfind(std::string(synctool::kBaseName) + "_", 0) == 0 &&
                entry.path().extension() == ".track")
                files.push_back(entry.path().string());
        }
        // Sorted as plain strings of the full paths.
        std::sort(files.begin(), files.end());
        if (files.empty()) throw SheetError(input + ": no synced_*.track files in the folder");
        for (const std::string& file : files)
            tracks.push_back({synctool::trackNameOfFile(file), 0, readTrack(file)});
    } else {
        tracks = synctool::readSheet(input);
    }
    // Checked after the inputs are read and before anything is drawn.
    refuseInputAsOutput(pngPath);
    synctool::plotTracks(tracks, pngPath);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage();
    const std::string& command = args[0];
    try {
        // Each command needs an exact argument count, except eval, which needs one or more rows.
        if (command == "compile" && args.size() == 3) {
            compile(args[1], args[2]);
        } else if (command == "dump" && args.size() == 2) {
            dump(args[1]);
        } else if (command == "eval" && args.size() >= 3) {
            eval(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
        } else if (command == "plot" && args.size() == 3) {
            plot(args[1], args[2]);
        } else {
            return usage();
        }
    } catch (const OutputRefused& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    } catch (const SheetError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    } catch (const fs::filesystem_error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    // Dumps and values go to standard output: a full disk or a closed pipe there is a failure too.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "synctool: cannot write standard output (%s)\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
