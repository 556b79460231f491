#pragma once
// The primitives of a bottom-profile scene (PicProfile) as the Flume Dimensions
// window and the drawing page own them, with the water-surface lines and
// movable-crest gates of the two profiles drawn over it.
#include "editor/SketchWindow.h"

namespace trovalin {

void AddProfileParts(SketchScene& scene, SketchWindowKind kind, const SketchControlSizes& sizes);

}  // namespace trovalin
