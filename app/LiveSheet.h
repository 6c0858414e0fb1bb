// The show sheet compiled in memory, its keys given to the show's tracks while the show plays.
#pragma once

#include <string>
#include <vector>

#include "sync/Device.h"

namespace app {

class LiveSheet {
  public:
    // The show's tracks are taken from `device`, which must already hold them (bound at start-up), so no
    // track file is read again.
    LiveSheet(std::string path, show::sync::Device& device);

    struct Outcome {
        int showTracks = 0;                // show tracks the sheet holds
        std::vector<std::string> unknown;  // sheet tracks the show does not read (a misspelt name?)
        std::string error;                 // "FILE:LINE: what is wrong" when it failed
    };

    // Reads and compiles the sheet. On success every show track takes the sheet's keys at once; a track
    // the sheet leaves out becomes empty, as a fresh compile would leave it. On an error nothing changes.
    bool reload(Outcome* outcome);

    const std::string& path() const { return path_; }

  private:
    std::string path_;
    show::sync::Device& device_;
};

}  // namespace app
