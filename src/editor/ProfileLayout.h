#pragma once
// The primitives of a bottom-profile scene (PicProfile) as the Flume Dimensions
// window and the drawing page own them, with the water-surface lines and
// movable-crest gates of the two profiles drawn over it.
#include "editor/SketchWindow.h"

namespace trovalin {

void AddProfileParts(SketchScene& scene, SketchWindowKind kind, const SketchControlSizes& sizes);

// The controls that keep their layout places (the channel-depth caption and
// box at the upper left, the description along the top between the depth's
// unit and the units caption, the expansion options at the upper right, the
// left edge of the water-surface boxes), for the surface's width in force and
// the captions shown: again whenever the picture changes size or the values
// are shown, so that no drawing starts from where an earlier one moved them.
void PlaceProfileTopRow(SketchScene& scene, SketchWindowKind kind);

// The slope box with "Slope" over it (on the crest level at the end of the
// slope triangle's horizontal leg) and the bed-drop box with "Bed Drop" beside
// it (on the tailwater bed at its downstream end) stand where the water
// surfaces run. Each pair takes its own place when that is clear of every
// line and of the other captions and boxes; else it rises just above the
// highest water line over it, or hangs just below the lowest line under it,
// whichever is clear and inside the picture. Run again whenever the bottom
// or the water surfaces are drawn.
void PlaceCaptionsClearOfWater(SketchScene& scene);

// Every caption and value that the profile's drawing places (all but the top
// row, which keeps its layout place, and a page's title) stands inside the
// picture, clear of every line and of every other caption and box: one that
// is not moves, with its value, to the nearest place that is. The gage's
// caption comes first, then the sill height or operating depth, the row
// under the bed, the bed drop, the slope, the slope triangle's "1", the
// converging slope and the crest radius. Runs last whenever the profile or
// its water surfaces are drawn.
void PlaceProfileCaptionsClear(SketchScene& scene);

}  // namespace trovalin
