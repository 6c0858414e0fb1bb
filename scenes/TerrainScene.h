// Scene 2: a tumbling box and a gradient band over a cyan sky, and rolling hills carrying the carved boxes.
#pragma once

namespace scenes {

// Refreshes FullTarget with the carved boxes, then draws into SceneTarget; `amplitude` is the hills'
// height.
void TerrainScene(float time, float amplitude);

}  // namespace scenes
