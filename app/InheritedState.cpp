// The state a frame inherits, derived from the tracks.
#include "app/InheritedState.h"

#include "app/Selection.h"
#include "app/SelectorHistory.h"
#include "math/Camera.h"
#include "post/FilterPasses.h"
#include "post/RenderStates.h"

namespace app {

math::Vector3 inheritedCameraUp(const ShowTracks& t, float row) {
    constexpr int terrain = 2, googly = 4, sphere = 5, none = 0;
    // Only terrain, googly and sphere are looked at; waves and particles keep the up left by an
    // earlier scene.
    switch (lastSelectorBefore(*t.part, row, {terrain, googly, sphere}, none)) {
        case terrain:
        case sphere:
            return {0.0f, -1.0f, 0.0f};
        case googly:
            return {0.0f, 1.0f, 0.0f};
        default:
            // With none of them before the row, this is the up a freshly made camera has.
            return math::Camera().up;  // as a run starts
    }
}

void restoreInheritedState(const ShowTracks& t, float row) {
    math::camera.up = inheritedCameraUp(t, row);
    post::SetPlainDepthStates();
    constexpr int softFocus = 1, outlines = 2, none = 0;
    post::OffsetsShown shown;
    // With a single candidate each, both tests ask whether that filter was selected at any row
    // before this one, whatever came after it.
    shown.gaussian = lastSelectorBefore(*t.filter, row, {softFocus}, none) == softFocus;
    shown.edges = lastSelectorBefore(*t.filter, row, {outlines}, none) == outlines;
    // The current filter and that history together decide which stage offsets are put back.
    post::RestoreStageOffsets(selectorValue(t.filter->getValue(row)), shown);
}

}  // namespace app
