// Track lookup by name, creation on first request, and loading from ".track" files.
#include "sync/PlayerDevice.h"

#include "sync/TrackFile.h"

namespace show::sync {

PlayerDevice::PlayerDevice(const std::string& baseName, Timer& timer) : Device(baseName), timer_(timer) {}

Track& PlayerDevice::getTrack(const std::string& name) {
    auto found = trackIndex_.find(name);
    if (found != trackIndex_.end()) return *tracks_[found->second];

    Track& track = *tracks_[createTrack(name)];
    // A missing file has already been shown to the viewer; the track then stays empty.
    loadTrack(track, trackFileName(name));
    return track;
}

bool PlayerDevice::update(float) {
    return true;
}

uint32_t PlayerDevice::createTrack(const std::string& name) {
    auto found = trackIndex_.find(name);
    if (found != trackIndex_.end()) return found->second;
    auto index = static_cast<uint32_t>(tracks_.size());
    tracks_.push_back(std::make_unique<Track>());
    trackIndex_.emplace(name, index);
    return index;
}

std::string PlayerDevice::trackFileName(const std::string& name) const {
    return baseName() + "_" + name + ".track";
}

std::unique_ptr<Device> createPlayerDevice(const std::string& baseName, Timer& timer) {
    return std::make_unique<PlayerDevice>(baseName, timer);
}

}  // namespace show::sync
