// The sync device: the one place the show gets its tracks from, by name.
#pragma once

#include <string>
#include <utility>

#include "sync/Track.h"

namespace show::sync {

class Device {
  public:
    explicit Device(std::string baseName) : baseName_(std::move(baseName)) {}
    virtual ~Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The track of a name; the reference stays valid for the device's lifetime.
    virtual Track& getTrack(const std::string& name) = 0;
    // Told the current row once per frame; false would end the show.
    virtual bool update(float row) = 0;

    // The common prefix of all track file names.
    const std::string& baseName() const { return baseName_; }

  private:
    std::string baseName_;
};

}  // namespace show::sync
