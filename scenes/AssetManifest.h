// The one place that names every scene resource: grids, particles, meshes, textures and scene effects.
#pragma once

namespace scenes {

// Runs once at start-up, after the filter set-up: makes WaveGrid, BumpGrid and BackdropGrid and the 4,000
// scene particles, then loads the meshes, the textures and the scene effects, in that order. A failure in
// one list is shown by its loader and stops that list only (meshes go on, registered empty).
void LoadAssets();

// Gives back what LoadAssets made on the device (scene effects, meshes, textures, particles), while the
// device is still there; the grids go with the filters (post::ReleaseFilters).
void ReleaseAssets();

}  // namespace scenes
