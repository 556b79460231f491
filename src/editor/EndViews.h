#pragma once
// The end views: the approach (or tailwater) section and the control section
// overlaid at their true elevations above the tailwater bed, with grey
// connectors between corresponding corners of the two outlines.
#include "editor/SketchWindow.h"

namespace trovalin {

// Fits the three sections to the upstream picture and draws both views with
// their stacking order and connectors.
void DrawEndViews(SketchWindow& window, const FlumeRecord& flume);

// The lower block of the two goes to the back, then the connectors.
void ArrangeEndViewSections(SketchWindow& window, int blockA, int blockB);

// Connectors of view v (3 upstream, 5 downstream) between the outline of the
// outer section (block v) and that of the control section (block v + 1).
void DrawEndViewConnectors(SketchWindow& window, int view, const CrossSection& outer, const CrossSection& control,
                           const FlumeRecord& flume);

// P1..P4 of a drawn section outline (index 0 unused), read back in the scene's
// current frame; clears `levelTops` for outlines whose upper point is not an
// ordinary wall top.
struct OutlinePoints {
  float X[5] = {};
  float Y[5] = {};
};
void GetSectionOutlinePoints(SketchWindow& window, int block, const CrossSection& section, OutlinePoints& points,
                             bool& levelTops);

}  // namespace trovalin
