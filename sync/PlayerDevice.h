// The playback device: creates each track on its first request and fills it from its track file.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sync/Device.h"
#include "sync/Timer.h"

namespace show::sync {

class PlayerDevice : public Device {
  public:
    PlayerDevice(const std::string& baseName, Timer& timer);

    Track& getTrack(const std::string& name) override;
    bool update(float row) override;  // playback never ends the show: always true

    Timer& timer() const { return timer_; }

    // The index of the track of a name, creating an empty track on first use.
    uint32_t createTrack(const std::string& name);
    // "<base>_<name>.track", relative to the working folder.
    std::string trackFileName(const std::string& name) const;

  private:
    std::map<std::string, uint32_t> trackIndex_;  // name -> position in tracks_
    std::vector<std::unique_ptr<Track>> tracks_;  // in order of creation
    Timer& timer_;                                // held for the device's lifetime; playback ignores it
};

// A new playback device with the given base name; the caller owns it.
std::unique_ptr<Device> createPlayerDevice(const std::string& baseName, Timer& timer);

}  // namespace show::sync
