#pragma once
// The indicators of the cross-section editor's sketch: the dashed D1 and D2
// dimension lines at the right edge and the 1:Z slope triangles beside the
// sloped walls. The editor's sketch places them through these routines; each
// touches only the indicator lines and the value box it is given. Coordinates
// are those of the editor's scene (y up).
#include <cstdint>

#include "editor/SketchScene.h"

namespace trovalin {

void HideAllSlopeIndicators(SketchScene& scene);
void ShowD1Indicators(SketchScene& scene);
void ShowD2Indicator(SketchScene& scene);
void HideD1D2Indicators(SketchScene& scene);
// The D2 indicator alone, D1's staying shown. The sketch hides both at once
// (HideD1D2Indicators) before it places them again; this one is for a section
// that keeps D1 and loses D2.
void HideD2Indicator(SketchScene& scene);

// The vertical D1 dimension from baseY to d1Y at the right edge, extension
// lines from the two heights, and the value box beside it.
void PositionD1Indicator(SketchScene& scene, float baseX, float baseY, float d1X, float d1Y, float rightEdge,
                         PrimitiveKey dimTxt);
// The D2 dimension from d1Y up to d2Y (d1X is not used).
void PositionD2Indicator(SketchScene& scene, float d1X, float d1Y, float d2X, float d2Y, float rightEdge,
                         PrimitiveKey dimTxt);
// A 1:Z triangle against a sloped line (direction 0 right-hand wall, 1
// left-hand wall) with the "1" label and the Z box; a vertical line only
// centres the box on itself; a horizontal one changes nothing.
void PositionSlopeIndicator(SketchScene& scene, PrimitiveKey hLine, PrimitiveKey vLine, PrimitiveKey vText,
                            PrimitiveKey zText, PrimitiveKey slopeLine, int16_t direction);
void ShowSlopeIndicator(SketchScene& scene, PrimitiveKey hLine, PrimitiveKey vLine, PrimitiveKey vText, bool show);

}  // namespace trovalin
