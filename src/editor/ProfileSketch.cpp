#include "editor/ProfileSketch.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "editor/ProfileLayout.h"
#include "editor/WaterSurface.h"
#include "hydraulics/EnergyLosses.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"

namespace trovalin {

namespace {

PrimitiveKey K(Part p, int i = 0) { return {p, i}; }

std::string Shown(float metres) {
  return FormatNumberTrimmed(metres * Units().LengthFactor, Tables().DefaultNumberFormat);
}

bool Stationary(const FlumeRecord& f) { return f.CrestType == StationaryCrest; }

// Centres a caption or box horizontally on x with its top at `top`.
void CentreOn(SketchScene& sc, PrimitiveKey key, float x, float top) { sc.Move(key, x - sc.Width(key) / 2, top); }

// A vertical tick at x from y1 up to y2.
void Tick(SketchScene& sc, int i, float x, float y1, float y2) { sc.PlaceLine(K(Part::DimLine, i), x, y1, x, y2); }

void SetVisibility(SketchScene& sc, const FlumeRecord& f, float Le, bool screen) {
  const bool stationary = Stationary(f);
  const int e = f.ExpansionStyle;
  const float s = f.DivergingSlope;
  const float drop = f.SillHeight + f.BedDrop;
  for (PrimitiveKey k : {K(Part::MovableCrestRadius), K(Part::BlankBox, 7), K(Part::BlankBox, 8), K(Part::BPTxt, 8),
                         K(Part::Label2, 8)})
    sc.SetVisible(k, !stationary);
  for (PrimitiveKey k : {K(Part::Line1, 3), K(Part::DimLine, 4), K(Part::BPTxt, 3), K(Part::Label2, 3),
                         K(Part::ExpStyleFrame)})
    sc.SetVisible(k, stationary);
  for (int i = 0; i < 3; ++i) sc.SetVisible(K(Part::RampStyleOption, i), stationary);
  for (PrimitiveKey k : {K(Part::DimLine, 3), K(Part::BPTxt, 6), K(Part::Label2, 6)})
    sc.SetVisible(k, stationary && e != 0);
  sc.SetVisible(K(Part::Line1, 4), stationary && e == 2);
  for (PrimitiveKey k : {K(Part::Label2, 11), K(Part::DimLine, 5), K(Part::DimLine, 6)})
    sc.SetVisible(k, stationary && e != 0 && s != 0 && drop != 0);
  const bool expansionShown = stationary && Le != 0;
  sc.SetVisible(K(Part::BPTxt, 5), expansionShown);
  sc.SetVisible(K(Part::Label2, 5), expansionShown);
  sc.SetEnabled(K(Part::BPTxt, 5), drop > 0);
  sc.SetEnabled(K(Part::Label2, 5), drop > 0);
  for (PrimitiveKey k : {K(Part::Line1, 0), K(Part::Line1, 1), K(Part::Line1, 2), K(Part::Line1, 5),
                         K(Part::DimLine, 0), K(Part::DimLine, 1), K(Part::DimLine, 2), K(Part::GageLine, 0),
                         K(Part::GageLine, 1), K(Part::BPTxt, 0), K(Part::BPTxt, 1), K(Part::BPTxt, 2),
                         K(Part::BPTxt, 4), K(Part::BPTxt, 7), K(Part::UnitsLabel), K(Part::UnitsAbbrevLabel)})
    sc.SetVisible(k, true);
  for (int i : {0, 1, 2, 4, 7, 9, 10}) sc.SetVisible(K(Part::Label2, i), true);
  for (int i = 0; i < 16; ++i) sc.SetVisible(K(Part::GageMark, i), true);
  if (screen) {
    sc.SetVisible(K(Part::BPTxt, 9), true);
    sc.SetVisible(K(Part::ShowWSPChk, 0), true);
    sc.SetVisible(K(Part::ShowWSPChk, 1), true);
  }
  sc.SetCaption(K(Part::Label2, 1), stationary ? "Sill Height" : "Operating Depth");
}

// Zero or short lengths put neighbouring captions and boxes of the row below
// the bed on one spot, where a box hidden under another cannot be typed into.
// Taken left to right, a pair that would overlap the one before moves right
// just clear of it; pairs with room of their own stay where they are.
void SpreadBottomRow(SketchScene& sc, std::initializer_list<int> pairs) {
  const float gap = 0.25f * sc.Height(K(Part::BPTxt, 2));
  float clear = -std::numeric_limits<float>::max();  // right end of the pairs placed so far
  for (int i : pairs) {
    std::vector<PrimitiveKey> shown;
    for (PrimitiveKey k : {K(Part::Label2, i), K(Part::BPTxt, i)})
      if (sc.Has(k) && sc.Visible(k)) shown.push_back(k);
    if (shown.empty()) continue;
    float left = std::numeric_limits<float>::max(), right = -left;
    for (PrimitiveKey k : shown) {
      left = std::min(left, sc.Left(k));
      right = std::max(right, sc.Left(k) + sc.Width(k));
    }
    if (left < clear) {
      const float shift = clear + gap - left;
      for (PrimitiveKey k : shown) sc.Move(k, sc.Left(k) + shift, sc.Top(k));
      right += shift;
    }
    clear = std::max(clear, right);
  }
}

}  // namespace

ProfileStations ComputeProfileStations(const FlumeRecord& f, const SketchScene& sc) {
  ProfileStations st;
  st.Le = GetExpansionLength(f);
  const bool stationary = Stationary(f);
  // A depth below the bed rise or lengths that sum to nothing would give an
  // empty or upside-down frame: they take the 10 m default as zero does.
  float Hx = 1.4f * (f.ChannelDepth + f.BedDrop);
  if (!(Hx > 0)) Hx = 10;
  float Wx = stationary ? 1.7f * (f.ApproachLength + f.ConvergingLength + f.ControlLength + st.Le)
                        : 1.7f * (f.ApproachLength + f.ControlLength);
  if (!(Wx > 0)) Wx = 10;
  const float a = sc.SurfaceHeight() / sc.SurfaceWidth();
  if (Hx / Wx > a) {
    st.H = Hx;
    st.W = Hx / a;
  } else {
    st.W = Wx;
    st.H = a * Wx;
  }
  // The texts keep their own size however small the picture: under the
  // tailwater bed the row of captions with their values, above the gage its
  // caption under the top row. Where the picture's share for them is too
  // little, the bed rises and the drawing takes a smaller scale.
  const float Hs = sc.SurfaceHeight();
  const float caption = sc.Get(K(Part::Label2, 2)).Height, value = sc.Get(K(Part::BPTxt, 2)).Height;
  const Primitive& depthBox = sc.Get(K(Part::BPTxt, 0));
  const float below = (caption + value + 2) / Hs;
  const float above = (depthBox.Top + depthBox.Height + sc.Get(K(Part::Label2, 9)).Height + 2) / Hs;
  const float bed = std::max(0.2f, below);
  const float content = f.ChannelDepth + f.BedDrop;
  if (content > 0 && bed + above < 0.8f && content > (1 - bed - above) * st.H) {
    st.H = content / (1 - bed - above);
    st.W = st.H / a;
  }
  st.yT = bed * st.H;
  st.yA = st.yT + f.BedDrop;
  st.yS = st.yA + f.SillHeight;
  st.yL = std::max(0.07f * st.H, (caption + 1) / Hs * st.H);
  st.g = 0.02f * st.H;
  st.x0 = 0.1f * st.W;
  st.xG = 0.15f * st.W;
  st.xE = st.xG + f.ApproachLength;
  st.xC = st.xE + f.ConvergingLength;
  st.xT = st.xC + f.ControlLength;
  st.xR = st.xT + st.Le;
  st.xN = 0.95f * st.W;
  // The value boxes' height in frame units at this scale.
  st.yB = st.yL + sc.Get(K(Part::BPTxt, 2)).Height * st.H / sc.SurfaceHeight();
  return st;
}

void ShowBottomProfileValues(SketchWindow& window, const FlumeRecord& f) {
  SketchScene& sc = window.Scene(PicProfile);
  const GlobalTables& t = Tables();
  const int16_t unit = Units().LengthUnit;
  const PrimitiveKey units = K(Part::UnitsLabel);
  sc.SetCaption(units, "All dimensions are in " + t.LengthUnitNames[unit]);
  sc.Move(units, 0.995f * sc.FrameRight() - sc.Width(units), sc.Frame().Top - 0.1f * sc.Height(units));
  const PrimitiveKey abbrev = K(Part::UnitsAbbrevLabel);
  sc.SetCaption(abbrev, t.LengthUnitAbbrevs[unit]);
  PlaceProfileTopRow(sc, window.Kind);
  for (int i = 0; i < 3; ++i) sc.SetValue(K(Part::RampStyleOption, i), i == f.ExpansionStyle ? 1 : 0);

  const bool stationary = Stationary(f);
  const float values[9] = {f.ChannelDepth, stationary ? f.SillHeight : f.OperatingDepth,
                           f.ApproachLength, f.ConvergingLength,
                           f.ControlLength,  GetExpansionLength(f),
                           0,                f.BedDrop,
                           f.SillRadius};
  for (int i = 0; i < 9; ++i) {
    const std::string text = i == 6 ? FormatNumberTrimmed(f.DivergingSlope, t.DefaultNumberFormat) : Shown(values[i]);
    sc.SetCaption(K(Part::BPTxt, i), text);
  }
  // After the depth's value: on the page the value is a text as wide as it.
  const BoxPlace depthBox = sc.Box(K(Part::BPTxt, 0));
  if (sc.Get(K(Part::BPTxt, 0)).Kind == PrimitiveKind::ValueBox) {
    // Beside the window's box, level with the box's text.
    sc.Move(abbrev, depthBox.Left + depthBox.Width + 0.2f * sc.Width(abbrev),
            depthBox.Top - (depthBox.Height - sc.Height(abbrev)) / 2);
  } else {
    // The page's value is plain text: the unit stands on its line, a blank apart.
    sc.Move(abbrev, depthBox.Left + depthBox.Width + 0.25f * sc.Height(abbrev), depthBox.Top);
  }
  const PrimitiveKey slope = K(Part::ConvergingSlopeLabel);
  if (stationary && f.SillHeight > 0) {
    sc.SetCaption(slope, FormatNumberTrimmed(f.ConvergingLength / f.SillHeight, "#####0.##") + ":1");
    sc.SetVisible(slope, true);
  } else {
    sc.SetVisible(slope, false);
  }
  if (window.Kind == SketchWindowKind::FlumeDimensions) sc.SetCaption(K(Part::BPTxt, 9), f.Description.Trimmed());
}

void PlaceProfileCaptions(SketchWindow& window, const FlumeRecord& f) {
  SketchScene& sc = window.Scene(PicProfile);
  const bool screen = window.Kind == SketchWindowKind::FlumeDimensions;
  const ProfileStations st = ComputeProfileStations(f, sc);
  const bool stationary = Stationary(f);
  const float p = f.SillHeight, R = f.SillRadius, d = f.ChannelDepth;
  const float W = st.W, yA = st.yA, yL = st.yL;
  const float x0 = st.x0, xG = st.xG, xE = st.xE, xC = st.xC, xT = st.xT, xR = st.xR, xN = st.xN;
  auto box = [&](int i) { return K(Part::BPTxt, i); };
  auto label = [&](int i) { return K(Part::Label2, i); };
  auto captionAndBox = [&](int i, float x) {
    CentreOn(sc, label(i), x, yL);
    CentreOn(sc, box(i), x, st.yB);
  };
  captionAndBox(2, (xG + xE) / 2);
  const LineEnds crest = sc.Line(K(Part::Line1, 2));
  captionAndBox(4, (crest.X1 + crest.X2) / 2);
  if (stationary) {
    captionAndBox(3, (xE + xC) / 2);
    const LineEnds ramp = sc.Line(K(Part::Line1, 1));
    const PrimitiveKey slope = K(Part::ConvergingSlopeLabel);
    sc.Move(slope, (ramp.X1 + ramp.X2) / 2 - sc.Width(slope), (ramp.Y1 + ramp.Y2) / 2 + sc.Height(slope));
    const LineEnds diverging = sc.Line(K(Part::Line1, 3));
    const float mid = (diverging.X1 + diverging.X2) / 2;
    sc.Move(label(5), std::max(mid - sc.Width(label(5)) / 2, xT), yL);
    sc.Move(box(5), std::max(mid - sc.Width(box(5)) / 2, xT), st.yB);
    CentreOn(sc, label(10), (xR + xN) / 2, yL);
  } else {
    CentreOn(sc, label(10), (xE + f.ControlLength + xN) / 2, yL);
  }
  SpreadBottomRow(sc, {2, 3, 4, 5, 10});
  const float v = stationary ? p : f.OperatingDepth;
  const float h1box = sc.Height(box(1));
  // Centred on one line just left of the approach bed, but never cut by the
  // picture's left edge ("Operating Depth" is wider than the room there on a
  // small screen).
  const float leftmost = sc.FromSurfaceX(2);
  sc.Move(label(1), std::max(leftmost, x0 - (sc.Width(box(1)) + sc.Width(label(1))) / 2), yA + v - 1.1f * h1box);
  sc.Move(box(1), std::max(leftmost, x0 - sc.Width(box(1))), sc.Top(label(1)) + 1.1f * h1box);
  if (stationary && f.ExpansionStyle != 0) {
    const LineEnds vleg = sc.Line(K(Part::DimLine, 6));
    sc.Move(label(11), vleg.X1 + 0.005f * W, (vleg.Y1 + vleg.Y2) / 2 + sc.Height(label(11)) / 2);
  }
  if (!stationary) {
    sc.Move(box(8), (xE - 0.2f * R) - sc.Width(box(8)), (yA + 0.8f * R) + sc.Height(box(8)));
    sc.Move(label(8), sc.Left(box(8)) + (sc.Width(box(8)) - sc.Width(label(8))) / 2,
            sc.Top(box(8)) + 1.05f * sc.Height(label(8)));
  }

  // Check boxes of the water surfaces, above the sill-height box when there is
  // room below the channel-depth box, else below its caption; their left edge
  // is the layout's.
  if (screen) {
    const PrimitiveKey max{Part::ShowWSPChk, 0}, min{Part::ShowWSPChk, 1};
    if (sc.Top(box(0)) - sc.Top(box(1)) >= sc.Height(box(0)) + 2 * sc.Height(min)) {
      sc.SetTop(min, sc.Top(box(1)) + 1.25f * sc.Height(min));
      sc.SetTop(max, sc.Top(min) + sc.Height(max));
    } else {
      sc.SetTop(max, sc.Top(label(1)) - 1.25f * sc.Height(max));
      sc.SetTop(min, sc.Top(max) - sc.Height(min));
    }
  }
  CentreOn(sc, label(9), xG, yA + d + sc.Height(label(9)));
}

void DrawFlumeProfile(SketchWindow& window, const FlumeRecord& f) {
  SketchScene& sc = window.Scene(PicProfile);
  const bool screen = window.Kind == SketchWindowKind::FlumeDimensions;
  ShowBottomProfileValues(window, f);
  const ProfileStations st = ComputeProfileStations(f, sc);
  sc.SetFrame(0, st.H, st.W, st.H);
  SetVisibility(sc, f, st.Le, screen);

  const bool stationary = Stationary(f);
  const float p = f.SillHeight, R = f.SillRadius, d = f.ChannelDepth;
  const float W = st.W, yT = st.yT, yA = st.yA, yS = st.yS, yL = st.yL, g = st.g;
  const float x0 = st.x0, xG = st.xG, xE = st.xE, xC = st.xC, xT = st.xT, xR = st.xR, xN = st.xN, Le = st.Le;
  auto line = [&](int i, float x1, float y1, float x2, float y2) { sc.PlaceLine(K(Part::Line1, i), x1, y1, x2, y2); };

  // Bed lines, the crest's nose and the dimension ticks (each tick runs up from yL).
  line(0, x0, yA, xE, yA);
  Tick(sc, 0, xG, yL, yA - g);
  if (stationary) {
    Tick(sc, 1, xE, yL, yA - g);
    line(1, xE, yA, xC, yS);
    Tick(sc, 2, xC, yL, yS - g);
    line(2, xC, yS, xT, yS);
    if (f.ExpansionStyle != 0) Tick(sc, 3, xT, yL, yS - g);
    if (f.ExpansionStyle == 2) {
      const float yHalf = yS - (p + f.BedDrop) / 2;
      line(3, xT, yS, xR, yHalf);
      line(4, xR, yHalf, xR, yT);
    } else {
      line(3, xT, yS, xR, yT);
    }
    Tick(sc, 4, xR, yL, yT - g);
    line(5, xR, yT, xN, yT);
    if (f.ExpansionStyle != 0) {
      const float xs = xT + 0.02f * W;
      const float sPrime = f.DivergingSlope != 0 ? f.DivergingSlope : 6;
      sc.PlaceLine(K(Part::DimLine, 5), xs, yS, xs + Le / 2, yS);
      sc.PlaceLine(K(Part::DimLine, 6), xs + Le / 2, yS, xs + Le / 2, yS - (Le / 2) / sPrime);
      // Only the legs the visibility rules allow stay shown.
      const bool legs = f.DivergingSlope != 0 && p + f.BedDrop != 0;
      sc.SetVisible(K(Part::DimLine, 5), legs);
      sc.SetVisible(K(Part::DimLine, 6), legs);
    }
  } else {
    line(1, xE, yA, xE, yT);
    Tick(sc, 1, xE, yL, yT - g);
    sc.SetBox(K(Part::MovableCrestRadius), xE, yA + R, 2 * R, 2 * R);
    sc.SetBox(K(Part::BlankBox, 7), xE + R, yA + 1.2f * R, 1.2f * R, 2.4f * R);
    sc.SetBox(K(Part::BlankBox, 8), xE - 0.2f * R, yA, 2.4f * R, 1.2f * R);
    line(2, xE + R, yA + R, xE + f.ControlLength, yA + R);
    Tick(sc, 2, xE + f.ControlLength, yL, yT - g);
    line(5, xE, yT, xN, yT);
  }

  // The staff gage with its sixteen marks.
  sc.PlaceLine(K(Part::GageLine, 0), xG - 0.005f * W, yA, xG - 0.005f * W, yA + d);
  sc.PlaceLine(K(Part::GageLine, 1), xG + 0.005f * W, yA, xG + 0.005f * W, yA + d);
  for (int i = 0; i < 16; ++i) {
    const float y = yA + d / 17 + static_cast<float>(i) * d / 16;
    sc.PlaceLine(K(Part::GageMark, i), xG - 0.005f * W, y, xG + 0.005f * W, y);
  }

  PlaceProfileCaptions(window, f);
  DrawWaterSurfaceProfiles(f, window);
}

}  // namespace trovalin
