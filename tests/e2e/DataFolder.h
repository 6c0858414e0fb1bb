// A data folder of the show's own for one test: the filter effects, a short tone as the music, and
// optionally the track files; removed afterwards.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "app/ShowTracks.h"
#include "sync/TrackFile.h"
#include "tests/audio/Mp3Fixture.h"

namespace e2e {

class DataFolder {
  public:
    DataFolder() {
        std::random_device random;
        root_ = std::filesystem::temp_directory_path() /
                ("show_e2e_" + std::to_string(getpid()) + "_" + std::to_string(random()));
        linkData(SHOW_DATA_DIR, root_);
        std::filesystem::create_directories(root_ / "brumvale");
    }
    ~DataFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    // A tone of `seconds` as the show's music; false when lame could not make it.
    bool addMusic(double seconds) {
        std::string mp3 = audiotest::makeMp3("music_" + std::to_string(seconds), 44100, 2,
                                             static_cast<uint32_t>(seconds * 44100));
        if (mp3.empty()) return false;
        std::filesystem::copy_file(mp3, root_ / "brumvale/orvel-tuv-kx2008.mp3",
                                   std::filesystem::copy_options::overwrite_existing);
        return true;
    }

    // A track file without keys for every track: each evaluates to 0, and no file is reported missing.
    void addEmptyTracks() {
        for (const char* name : app::showTrackNames)
            show::sync::writeTrackFile(show::sync::Track{}, path("synced_" + std::string(name) + ".track"));
    }

    std::string path(const std::string& name = "") const { return (root_ / name).string(); }

  private:
    // Links every file and folder of `from` into `to`, leaving out what each test decides for itself. The
    // music's folder is made anew, with its other files linked.
    static void linkData(const std::filesystem::path& from, const std::filesystem::path& to) {
        std::filesystem::create_directories(to);
        for (const auto& entry : std::filesystem::directory_iterator(from)) {
            const std::string name = entry.path().filename().string();
            if (name == "lol.txt" || name.rfind("synced_", 0) == 0 || name == "orvel-tuv-kx2008.mp3")
                continue;
            if (name == "brumvale" && entry.is_directory())
                linkData(entry.path(), to / name);
            else
                std::filesystem::create_symlink(entry.path(), to / name);
        }
    }

    std::filesystem::path root_;
};

}  // namespace e2e
