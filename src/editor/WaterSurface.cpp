#include "editor/WaterSurface.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "editor/ProfileLayout.h"
#include "hydraulics/Conditions.h"
#include "hydraulics/Geometry.h"
#include "hydraulics/HydraulicConstants.h"
#include "hydraulics/RatingEngine.h"
#include "platform/CheckedMath.h"

namespace trovalin {

namespace {

PrimitiveKey K(Part p, int i = 0) { return {p, i}; }
PrimitiveKey Water(int p, int k) { return {Part::WaterLine, 11 * p + k}; }

constexpr Part kCrestParts[] = {Part::MovingCrest, Part::MovingCrestRadius, Part::MovingCrestVertical,
                                Part::MovingCrestBlankBoxVertical, Part::MovingCrestBlankBoxHorizontal};

bool OnDimensionsWindow(const SketchWindow& w) { return w.Kind == SketchWindowKind::FlumeDimensions; }

// Visibility of profile p's lines (and of its gate, for the movable crest);
// false when there is nothing more to draw.
bool StartProfile(SketchWindow& window, bool& show, int p, bool movable) {
  SketchScene& sc = window.Scene(PicProfile);
  show = show && window.WaterSurfaceChecked(p);
  // Show is narrowed by the menu check, so an unchecked profile has all its lines hidden too. The
  // crest parts show only for a movable crest, so a call with movable false also hides any gate
  // left from an earlier movable draw.
  for (int k = 0; k <= 10; ++k) sc.SetVisible(Water(p, k), show);
  for (Part part : kCrestParts) sc.SetVisible(K(part, p), movable && show);
  return show;
}

// Depth at the entrance of the crest: one step from the mean of h1 and yc,
// never below critical depth. A zero flow area fails the profile.
float EntranceDepth(const FlumeRecord& f, float h1, float yc, float Q) {
  // One step of the energy equation. For example, h1 = 0.5 and yc = 0.3 give y0 = 0.4; the
  // velocity at that depth in the control section lowers h1 by v²/2g, and the max keeps the result
  // at or above yc.
  const float y0 = (h1 + yc) / 2;
  int16_t flag = 0;
  const float A = ComputeFlowArea(y0, f.Sections[ControlSection], flag);
  const float v = static_cast<float>(checked::Div(Q, A));
  const float y = h1 - v * v / (2 * static_cast<float>(Gravity));
  return std::max(y, yc);
}

// Where the pool begins: right of the check boxes on the Flume Dimensions
// window (whose box p then shows "drawn").
float PoolStart(SketchWindow& window, int p) {
  SketchScene& sc = window.Scene(PicProfile);
  const float x = sc.Line(K(Part::Line1, 0)).X1;
  if (!OnDimensionsWindow(window)) return x;
  // Every profile starts right of box 0's right edge, so both pools begin at the same x; setting
  // box p to 1 marks that profile as drawn.
  const BoxPlace check = sc.Box(K(Part::ShowWSPChk, 0));
  sc.SetValue(K(Part::ShowWSPChk, p), 1);
  return std::max(x, check.Left + check.Width);
}

// The four short lines of the water-level symbol, the first at (x0, yw - 0.4 w).
void LevelSymbol(SketchScene& sc, int p, float x0, float yw, float w) {
  sc.PlaceLine(Water(p, 7), x0, yw - 0.4f * w, x0 + w, yw - 0.4f * w);
  sc.PlaceLine(Water(p, 8), x0 + 1.5f * w, yw - 0.4f * w, x0 + 2.5f * w, yw - 0.4f * w);
  sc.PlaceLine(Water(p, 9), x0 + 0.5f * w, yw - 0.8f * w, x0 + 2 * w, yw - 0.8f * w);
  sc.PlaceLine(Water(p, 10), x0 + w, yw - 1.2f * w, x0 + 1.5f * w, yw - 1.2f * w);
}

// The passage from the crest into the tailwater: L3 to L5 from the end of L2.
// `clip` limits their end x (not their starts, nor the growth of L2); jetRun
// is the horizontal run per unit of drop of a falling jet.
void Passage(SketchScene& sc, int p, float Dt, float xN, bool clip, bool ramp, float a, float s, float rampLast,
             float tailLevel, float jetRun) {
  const PrimitiveKey L2 = Water(p, 2);
  LineEnds l2 = sc.Line(L2);
  const float ye = l2.Y2;
  auto end = [&](float x) { return clip ? std::min(x, xN) : x; };
  float x = 0, y = 0;
  auto chain = [&](int k, float dx, float yTo) {
    const float x2 = end(x + dx);
    sc.PlaceLine(Water(p, k), x, y, x2, yTo);
    x = x2;
    y = yTo;
  };
  if (Dt > 0) {
    // A roller: the flow runs on under it to where it meets the tailwater.
    const float grown = l2.X2 + 0.2f * (l2.X2 - l2.X1);
    const float x3 = grown + 0.25f * Dt;
    x = x3;
    y = ye + 0.1f * Dt;
    const float x3end = end(grown + 1.25f * Dt);
    sc.PlaceLine(Water(p, 3), x3, y, x3end, ye + 0.55f * Dt);
    x = x3end;
    y = ye + 0.55f * Dt;
    sc.PlaceLine(L2, l2.X1, l2.Y1, grown + 1.25f * Dt, l2.Y2);
    chain(4, Dt, ye + 0.85f * Dt);
    chain(5, Dt, ye + Dt);
  } else if (ramp) {
    // The drop a is split into three equal steps, each a*s/3 wide; the last step also takes
    // rampLast and ends at tailLevel.
    const float b = a * s / 3;
    x = l2.X2;
    y = ye;
    chain(3, b, ye - a / 3);
    chain(4, b, ye - 2 * a / 3);
    chain(5, b + rampLast, tailLevel);
  } else {
    // D is the jet's drop; each of the three segments is jetRun*D wide, reaching 20%, 55% and then
    // all of D below ye.
    const float D = -Dt;
    x = l2.X2;
    y = ye;
    chain(3, jetRun * D, ye - 0.2f * D);
    chain(4, jetRun * D, ye - 0.55f * D);
    chain(5, jetRun * D, ye - D);
  }
  const PrimitiveKey L6 = Water(p, 6);
  const LineEnds l6 = sc.Line(L6);
  // The tailwater line now starts where L5 ends, closing the chain; its other coordinates are
  // kept.
  sc.PlaceLine(L6, sc.Line(Water(p, 5)).X2, l6.Y1, l6.X2, l6.Y2);
}

void HideAndMark(SketchWindow& window, int p) {
  try {
    // With show false, StartProfile hides the profile's lines and crest parts and returns before
    // anything is computed, so the zero arguments are never read. An exception is swallowed so
    // that the box is still marked.
    DrawWaterSurfaceFixedCrest(window, false, window.Current(), p, 0, 0, 0, 0);
  } catch (const std::exception&) {
  }
  // The box is greyed with 2 only when the user asked for that profile.
  if (OnDimensionsWindow(window) && window.WaterSurfaceChecked(p))
    window.Scene(PicProfile).SetValue(K(Part::ShowWSPChk, p), 2);
}

}  // namespace

void DrawMovableCrest(SketchScene& sc, PrimitiveKey crestLine, PrimitiveKey circle, PrimitiveKey faceLine,
                      PrimitiveKey maskRight, PrimitiveKey maskLow, float x, float y, float R, float length, float yb) {
  sc.PlaceLine(crestLine, x, y, x + length, y);
  sc.SetBox(circle, x - R, y, 2 * R, 2 * R);
  sc.PlaceLine(faceLine, x - R, yb, x - R, y - R);
  sc.SetBox(maskRight, x, y + 0.1f * R, 1.2f * R, 2.4f * R);
  sc.SetBox(maskLow, x - 1.1f * R, y - R, 2.4f * R, 1.2f * R);
}

void DrawWaterSurfaceFixedCrest(SketchWindow& window, bool show, const FlumeRecord& f, int p, float u, float yc,
                                float y2, float Q) {
  if (!StartProfile(window, show, p, false)) return;
  SketchScene& sc = window.Scene(PicProfile);
  // h1 is the head above the sill, because u is measured from the approach bed.
  const float h1 = u - f.SillHeight;
  const float y = EntranceDepth(f, h1, yc, Q);
  const float xs = PoolStart(window, p);
  const LineEnds bed = sc.Line(K(Part::Line1, 0)), ramp = sc.Line(K(Part::Line1, 1));
  const LineEnds crest = sc.Line(K(Part::Line1, 2)), tail = sc.Line(K(Part::Line1, 5));
  const float yA = bed.Y1, xN = tail.X2;
  sc.PlaceLine(Water(p, 0), xs, yA + u, bed.X2, yA + u);
  sc.PlaceLine(Water(p, 1), ramp.X1, ramp.Y1 + u, ramp.X2, ramp.Y2 + y);
  sc.PlaceLine(Water(p, 2), crest.X1, crest.Y1 + y, crest.X2, crest.Y2 + 0.95f * yc);
  sc.PlaceLine(Water(p, 6), tail.X1, tail.Y1 + y2, xN, tail.Y2 + y2);

  const float poolLength = std::fabs(bed.X2 - xs);
  // The symbol width is the smaller of 10% of the pool length and 10% of u; profile 1's symbol
  // sits 2w right of profile 0's.
  const float w = std::min(0.1f * poolLength, 0.1f * u);
  const float x0 = sc.Line(K(Part::GageLine, 1)).X1 + w * (0.5f + 2 * static_cast<float>(p));
  LevelSymbol(sc, p, x0, yA + u, w);

  const float p1 = f.SillHeight, drop = f.BedDrop;
  // Worked case: yc = 0.4, p1 = 0.3, drop = 0.1 and y2 = 0.6 give Dt = 0.6 - 0.78 = -0.18, a jet
  // or ramp with a drop of 0.18; for the ramp, a = 0.3 + 0.1 + 0.4 - 0.6 = 0.2.
  const float Dt = y2 - (0.95f * yc + p1 + drop);
  // The ramp is used only when both the expansion style and the diverging slope are nonzero.
  const bool ramped = f.ExpansionStyle != 0 && f.DivergingSlope != 0;
  const float a = p1 + drop + yc - y2;
  const float last = 0.95f * (0.95f * yc - (y2 - p1 - drop)) * f.DivergingSlope;
  Passage(sc, p, Dt, xN, true, ramped, a, f.DivergingSlope, last, tail.Y1 + y2, 1.0f);
}

void DrawWaterSurfaceMovableCrest(SketchWindow& window, bool show, const FlumeRecord& f, int p, float c, float o,
                                  float yc, float y2, float Q) {
  if (!StartProfile(window, show, p, true)) return;
  SketchScene& sc = window.Scene(PicProfile);
  const float h1 = o - c;
  const float y = EntranceDepth(f, h1, yc, Q);
  const float xs = PoolStart(window, p);
  const LineEnds bed = sc.Line(K(Part::Line1, 0)), crest = sc.Line(K(Part::Line1, 2));
  const LineEnds tail = sc.Line(K(Part::Line1, 5));
  const float yA = bed.Y1, xN = tail.X2, R = f.SillRadius;
  // The pool stops 2R short of the bed end, which leaves room for the gate's nose.
  sc.PlaceLine(Water(p, 0), xs, yA + o, bed.X2 - 2 * R, yA + o);
  sc.PlaceLine(Water(p, 1), bed.X2 - 2 * R, yA + o, crest.X1, yA + c + y);
  sc.PlaceLine(Water(p, 2), crest.X1, yA + c + y, crest.X2, yA + c + 0.95f * yc);
  sc.PlaceLine(Water(p, 6), crest.X2, tail.Y1 + y2, xN, tail.Y2 + y2);
  DrawMovableCrest(sc, K(Part::MovingCrest, p), K(Part::MovingCrestRadius, p), K(Part::MovingCrestVertical, p),
                   K(Part::MovingCrestBlankBoxVertical, p), K(Part::MovingCrestBlankBoxHorizontal, p), crest.X1,
                   yA + c, R, crest.X2 - crest.X1, yA);

  const LineEnds l6 = sc.Line(Water(p, 6));
  const float w = std::min(0.05f * std::fabs(l6.X2 - l6.X1), 0.5f * o);
  // The symbol sits on the tailwater near its right end, 3w in from xN for profile 0 and 5w in for
  // profile 1.
  LevelSymbol(sc, p, xN - w * (3 + 2 * static_cast<float>(p)), l6.Y1, w);

  const float Dt = y2 - (0.95f * yc + c + f.BedDrop);
  // A movable crest never uses the ramp and is not clipped to xN; its jet runs 0.6 per unit of
  // drop.
  Passage(sc, p, Dt, xN, false, false, 0, 0, 0, 0, 0.6f);
}

void DrawWaterSurfaceProfiles(const FlumeRecord& /*flume*/, SketchWindow& window) {
  const FlumeRecord& current = window.Current();
  // The Qmin profile (1) is drawn before the Qmax profile (0).
  for (int p : {1, 0}) {
    const float Q = p == 0 ? current.Qmax : current.Qmin;
    try {
      // The negated test also sends a NaN discharge to HideAndMark.
      if (!(Q > 0)) {
        HideAndMark(window, p);
        continue;
      }
      const HydraulicPoint point = QtoH(current, Q);
      if (HasFatalErrors(point.Conditions)) {
        HideAndMark(window, p);
        continue;
      }
      const float h1 = point.HeadAtGage, yc = point.CriticalDepth, y2 = point.TailwaterDepth;
      // A fixed crest gets the upstream level u = h1 + sill height. For a movable crest, c =
      // operating depth minus h1, which puts the gate crest h1 below the operating level.
      if (current.CrestType == StationaryCrest)
        DrawWaterSurfaceFixedCrest(window, true, current, p, h1 + current.SillHeight, yc, y2, Q);
      else
        DrawWaterSurfaceMovableCrest(window, true, current, p, current.OperatingDepth - h1, current.OperatingDepth,
                                     yc, y2, Q);
    } catch (const std::exception&) {
      HideAndMark(window, p);
    }
  }
  // This runs only after both profiles are placed, so the captions can avoid either profile.
  PlaceCaptionsClearOfWater(window.Scene(PicProfile));
  PlaceProfileCaptionsClear(window.Scene(PicProfile));
}

}  // namespace trovalin
