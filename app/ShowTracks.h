// The 23 tracks that script the show, bound once at start-up and read every frame.
#pragma once

#include "sync/Device.h"
#include "sync/Track.h"

namespace app {

using show::sync::Track;

// Handles into the sync device, which owns the tracks; valid while the device lives.
struct ShowTracks {
    const Track* part;      // "0_part": which scene is drawn
    const Track* filter;    // "0_filter": which filter pass runs
    const Track* fp;        // "0_fp": strength of the filter pass
    const Track* fp2;       // "0_fp2": second strength of the two-stage blur
    const Track* fade;      // "0_fade"
    const Track* flash;     // "0_flash"
    const Track* gradient;  // "0_gradient": which gradient overlay is blended
    const Track* camX;      // "1_cam.x"
    const Track* camY;      // "1_cam.y"
    const Track* camZ;      // "1_cam.z"
    const Track* camFov;    // "1_cam.fov"
    const Track* camRot;    // "1_cam.rot": camera mode of the wave scene
    const Track* viewX;     // "1_view.x"
    const Track* viewY;     // "1_view.y"
    const Track* viewZ;     // "1_view.z"
    const Track* st1;       // "2_st1" to "2_st7": shared scene parameters
    const Track* st2;
    const Track* st3;
    const Track* st4;
    const Track* st5;
    const Track* st6;
    const Track* st7;
    const Track* smile;  // "3_smile"
};

constexpr int showTrackCount = 23;

// The track names in the order they are requested from the sync device.
extern const char* const showTrackNames[showTrackCount];

// Requests every track from the device in order; requesting a track reads its file.
ShowTracks bindShowTracks(show::sync::Device& device);

}  // namespace app
