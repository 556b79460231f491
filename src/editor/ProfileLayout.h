#pragma once
// The primitives of a bottom-profile scene (PicProfile) as the Flume Dimensions
// window and the drawing page own them, with the water-surface lines and
// movable-crest gates of the two profiles drawn over it.
#include "editor/SketchWindow.h"

namespace trovalin {

void AddProfileParts(SketchScene& scene, SketchWindowKind kind, const SketchControlSizes& sizes);

// The controls that keep their layout places (the channel-depth caption and
// box at the upper left, the description along the top between the depth's
// unit and the units caption, the expansion options at the upper right), for
// the surface's width in force and the captions shown: again whenever the
// picture changes size or the values are shown.
void PlaceProfileTopRow(SketchScene& scene, SketchWindowKind kind);

}  // namespace trovalin
