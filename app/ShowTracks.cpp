// Binding of the show's tracks by name.
#include "app/ShowTracks.h"

namespace app {

// Position i pairs with trackFields[i], so the two arrays must be reordered together.
const char* const showTrackNames[showTrackCount] = {
    "0_part",  "0_filter", "0_fp",      "0_fp2",     "0_fade",   "0_flash",  "0_gradient", "1_cam.x",
    "1_cam.y", "1_cam.z",  "1_cam.fov", "1_cam.rot", "1_view.x", "1_view.y", "1_view.z",   "2_st1",
    "2_st2",   "2_st3",    "2_st4",     "2_st5",     "2_st6",    "2_st7",    "3_smile",
};

namespace {

// The struct's fields in the order of showTrackNames.
constexpr const Track* ShowTracks::*trackFields[showTrackCount] = {
    &ShowTracks::part,   &ShowTracks::filter,   &ShowTracks::fp,    &ShowTracks::fp2,   &ShowTracks::fade,
    &ShowTracks::flash,  &ShowTracks::gradient, &ShowTracks::camX,  &ShowTracks::camY,  &ShowTracks::camZ,
    &ShowTracks::camFov, &ShowTracks::camRot,   &ShowTracks::viewX, &ShowTracks::viewY, &ShowTracks::viewZ,
    &ShowTracks::st1,    &ShowTracks::st2,      &ShowTracks::st3,   &ShowTracks::st4,   &ShowTracks::st5,
    &ShowTracks::st6,    &ShowTracks::st7,      &ShowTracks::smile,
};

}  // namespace

ShowTracks bindShowTracks(show::sync::Device& device) {
    // Value-initialised, so every handle starts null until the loop below assigns it; the loop
    // assigns all showTrackCount handles.
    ShowTracks tracks{};
    // Each name is requested in array order and the address of the device's track is kept, so each
    // handle stays valid only as long as the device does.
    for (int i = 0; i < showTrackCount; ++i) tracks.*trackFields[i] = &device.getTrack(showTrackNames[i]);
    return tracks;
}

}  // namespace app
