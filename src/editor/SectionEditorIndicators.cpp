/*
 * Places and shows the editor sketch's D1, D2 and slope indicators, and hides them again. Each
 * placement routine reads the size of the value box it is given, scales its offsets from that
 * box's width, places the indicator lines, moves the box beside them and only then makes the lines
 * visible. The hide routines change visibility alone, so lines hidden before a redraw keep their
 * last ends until they are placed again.
 */
#include "editor/SectionEditorIndicators.h"

#include <algorithm>
#include <cmath>

#include "platform/CheckedMath.h"

namespace trovalin {

namespace {
// The D1 and D2 parts use index 0 only; the slope parts exist once for each index 0..2.
PrimitiveKey K(Part p, int i = 0) { return {p, i}; }
}  // namespace

void ShowSlopeIndicator(SketchScene& scene, PrimitiveKey hLine, PrimitiveKey vLine, PrimitiveKey vText, bool show) {
  scene.SetVisible(hLine, show);
  scene.SetVisible(vLine, show);
  scene.SetVisible(vText, show);
}

void HideAllSlopeIndicators(SketchScene& scene) {
  // Slope indicators 0..2, one for each slope box the shapes can label.
  for (int i = 0; i < 3; ++i)
    ShowSlopeIndicator(scene, K(Part::SlopeExtLineH, i), K(Part::SlopeExtLineV, i), K(Part::SlopeText1, i), false);
}

void ShowD1Indicators(SketchScene& scene) {
  for (Part p : {Part::BaseExtLine, Part::D1ExtLine, Part::D1DimLine}) scene.SetVisible(K(p), true);
}

void ShowD2Indicator(SketchScene& scene) {
  for (Part p : {Part::D2ExtLine, Part::D2DimLine}) scene.SetVisible(K(p), true);
}

void HideD1D2Indicators(SketchScene& scene) {
  for (Part p : {Part::BaseExtLine, Part::D1ExtLine, Part::D2ExtLine, Part::D1DimLine, Part::D2DimLine})
    scene.SetVisible(K(p), false);
}

void HideD2Indicator(SketchScene& scene) {
  for (Part p : {Part::D2ExtLine, Part::D2DimLine}) scene.SetVisible(K(p), false);
}

void PositionD1Indicator(SketchScene& scene, float baseX, float baseY, float d1X, float d1Y, float rightEdge,
                         PrimitiveKey dimTxt) {
  const BoxPlace box = scene.Box(dimTxt);
  // Offsets scale with the box width: extension lines start 0.1 widths right of the outline point,
  // and the dimension line stands half a width in from the right edge.
  const float w = box.Width;
  scene.PlaceLine(K(Part::BaseExtLine), baseX + 0.1f * w, baseY, rightEdge, baseY);
  scene.PlaceLine(K(Part::D1ExtLine), d1X + 0.1f * w, d1Y, rightEdge, d1Y);
  scene.PlaceLine(K(Part::D1DimLine), rightEdge - w / 2, baseY, rightEdge - w / 2, d1Y);
  // Move takes the top edge with y up, so mid plus half the height centres the box on the
  // dimension.
  scene.Move(dimTxt, rightEdge - 1.55f * w, (baseY + d1Y) / 2 + box.Height / 2);
  ShowD1Indicators(scene);
}

void PositionD2Indicator(SketchScene& scene, float /*d1X*/, float d1Y, float d2X, float d2Y, float rightEdge,
                         PrimitiveKey dimTxt) {
  const BoxPlace box = scene.Box(dimTxt);
  const float w = box.Width;
  scene.PlaceLine(K(Part::D2ExtLine), d2X + 0.1f * w, d2Y, rightEdge, d2Y);
  // The box spans rightEdge - 0.4w to rightEdge + 0.6w.
  scene.PlaceLine(K(Part::D2DimLine), rightEdge - w / 2.3f, d1Y, rightEdge - w / 2.3f, d2Y);
  scene.Move(dimTxt, rightEdge - w / 2.5f, (d1Y + d2Y) / 2 + box.Height / 2);
  ShowD2Indicator(scene);
}

void PositionSlopeIndicator(SketchScene& scene, PrimitiveKey hLine, PrimitiveKey vLine, PrimitiveKey vText,
                            PrimitiveKey zText, PrimitiveKey slopeLine, int16_t direction) {
  const LineEnds s = scene.Line(slopeLine);
  const BoxPlace z = scene.Box(zText);
  const float w = z.Width;
  const float m = 0.1f * w;
  // Only a line sloped on both axes gets a triangle.
  if (s.X1 != s.X2 && s.Y1 != s.Y2) {
    // Z is the run per unit rise. For ends (1,0) and (3,1), Z = 2/1 = 2.
    const float Z = static_cast<float>(checked::Div(s.X2 - s.X1, s.Y2 - s.Y1));
    const float ytop = std::max(s.Y1, s.Y2);
    // The horizontal leg is at most one box wide and never longer than the line's horizontal
    // extent.
    const float L = std::min(w, std::fabs(s.X2 - s.X1));
    float xa = 0, xb = 0;
    if (direction == 1) {
      xa = std::min(s.X1, s.X2) + m;
      xb = xa + L;
    } else {
      xa = std::max(s.X1, s.X2) - m;
      xb = xa - L;
    }
    scene.PlaceLine(hLine, xa, ytop, xb, ytop);
    // Dividing by Z gives the triangle the wall's slope. A left wall has a negative run and Z, so
    // the leg still points down. For a leg of 0.4 and Z = 2, legDown is 0.2.
    const float legDown = static_cast<float>(checked::Div(xa - xb, Z));
    scene.PlaceLine(vLine, xb, ytop, xb, ytop - legDown);
    const BoxPlace one = scene.Box(vText);
    const float vMid = ytop - legDown / 2;
    if (direction == 1) {
      scene.Move(vText, xb + m, vMid + one.Height / 2);
      scene.Move(zText, xa, ytop + z.Height + m);
    } else {
      scene.Move(vText, xb - one.Width - m, vMid + one.Height / 2);
      scene.Move(zText, xb, ytop + z.Height + m);
    }
    ShowSlopeIndicator(scene, hLine, vLine, vText, true);
  } else if (s.X1 == s.X2 && s.Y1 != s.Y2) {
    scene.Move(zText, s.X1 - w / 2, (s.Y1 + s.Y2) / 2);
  }
}

}  // namespace trovalin
