#pragma once
// The water-surface profiles over the bottom profile: profile 0 at Qmax and
// profile 1 at Qmin of the window's current flume, each computed with QtoH and
// drawn as a chain of lines (pool with its water-level symbol, drawdown, flow
// over the crest, the passage into the tailwater as a roller, a jet down the
// ramp or a falling jet, and the tailwater surface); for a movable crest also
// the gate at the height that holds the operating depth.
//
// The Flume Dimensions window's check boxes ShowWSPChk(p) show 0 with the
// profile switched off, 1 on and drawn, 2 on but not drawable.
#include "editor/SketchWindow.h"
#include "model/FlumeRecord.h"

namespace trovalin {

// Computes and draws both profiles of the window's current flume; `flume` (a
// working copy whose bottom was just drawn) is not read. A profile that has no
// positive discharge, has fatal conditions or fails while drawn is hidden and,
// on the Flume Dimensions window with its menu item checked, greyed.
void DrawWaterSurfaceProfiles(const FlumeRecord& flume, SketchWindow& window);

// Profile p of a stationary crest (u: the upstream level above the approach
// bed); with show false it hides profile p for either crest type.
void DrawWaterSurfaceFixedCrest(SketchWindow& window, bool show, const FlumeRecord& flume, int p, float u, float yc,
                                float y2, float Q);
// Profile p of a movable crest (c: the crest height above the approach bed, o
// the upstream level above it).
void DrawWaterSurfaceMovableCrest(SketchWindow& window, bool show, const FlumeRecord& flume, int p, float c, float o,
                                  float yc, float y2, float Q);
// The gate of one profile: crest line, nose circle, upstream face and the two masks.
void DrawMovableCrest(SketchScene& scene, PrimitiveKey crestLine, PrimitiveKey circle, PrimitiveKey faceLine,
                      PrimitiveKey maskRight, PrimitiveKey maskLow, float x, float y, float R, float length, float yb);

}  // namespace trovalin
