#include "editor/SectionSketch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "editor/SceneClearance.h"
#include "editor/SectionEditorIndicators.h"
#include "hydraulics/Geometry.h"
#include "platform/CheckedMath.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"

namespace trovalin {

namespace {

bool IsCompound(int shape) { return shape > 6; }
// The shapes whose DiameterOrFocus is a diameter (circles and U's), and
// those where it is a parabola's focal distance.
bool HasDiameter(int shape) {
  return shape == 4 || shape == 5 || shape == 8 || shape == 9 || shape == 11 || shape == 12;
}
bool HasFocus(int shape) { return shape == 6 || shape == 10 || shape == 13; }

float Sqrt(float x) { return static_cast<float>(checked::Sqrt(x)); }
float Div(float a, float b) { return static_cast<float>(checked::Div(a, b)); }

PrimitiveKey DimText(int block, int i) { return {Part::SecDimTxt, 8 * block + i}; }
PrimitiveKey BlockPart(Part p, int block) { return {p, block}; }
const PrimitiveKey kDummyTxt{Part::DummyTxt, 0};
const PrimitiveKey kDummyLine{Part::DummyLine, 0};

std::string LengthText(float metres) {
  return FormatNumberTrimmed(metres * Units().LengthFactor, Tables().DefaultNumberFormat);
}
std::string RatioText(float ratio) { return FormatNumberTrimmed(ratio, Tables().DefaultNumberFormat); }

// The eleven shape parts in the order of the visibility texts.
constexpr Part kShapeParts[] = {Part::BlankBox,   Part::BottomLine,      Part::LeftSlopeLine, Part::RightSlopeLine,
                                Part::CircleShape, Part::Parabola,       Part::InnerBottomLine, Part::LeftZ1Line,
                                Part::RightZ1Line, Part::LeftZ2Line,     Part::RightZ2Line};

const char* ShapePartsText(int shape) {
  switch (shape) {
    case 1:
    case 2:
      return "FTTTFFFFFFF";
    case 3:
      return "FFTTFFFFFFF";
    case 4:
      return "TFFFTFFFFFF";
    case 5:
      return "TFTTTFFFFFF";
    case 6:
      return "TFFFFTFFFFF";
    case 7:
      return "FTTTFFTTTTT";
    case 8:
      return "TTTTTFFFFFF";
    case 9:
      return "TTTTTFFTTFF";
    case 10:
      return "TTTTFTFFFFF";
    case 11:
    case 12:
      return "TTFFTFFFFFF";
    case 13:
      return "TTFFFTFFFFF";
    case 14:
      return "FTTTFFFTTFF";
    default:
      return "FFFFFFFFFFF";
  }
}

// One cross-section drawing: the symbols and placements the shapes share.
struct SectionDrawing {
  SketchWindow& win;
  SketchScene& sc;
  int b;
  SketchMode mode;
  const CrossSection& s;
  const FlumeRecord& flume;
  float Bw, z1, z2, z3, D, Bo, d1, d2, Hw;
  float w = 0, h = 0;
  float W0 = 0, H0 = 0, G = 0, R = 0;

  SectionDrawing(SketchWindow& window, SketchScene& scene, int block, SketchMode m, const CrossSection& section,
                 const FlumeRecord& f, float wallHeight)
      : win(window), sc(scene), b(block), mode(m), s(section), flume(f), Bw(section.BottomWidth), z1(section.Z1),
        z2(section.Z2), z3(section.Z3), D(section.DiameterOrFocus), Bo(section.OuterWidth), d1(section.D1),
        d2(section.D2), Hw(wallHeight) {}

  bool Editor() const { return mode == SketchMode::Editor; }
  bool Dimensioned() const { return mode == SketchMode::Dimensioned; }
  PrimitiveKey P(Part p) const { return BlockPart(p, b); }
  PrimitiveKey Text(int i) const { return DimText(b, i); }

  void Segment(Part line, float x1, float x2, float y, int i, int16_t anchor) {
    PlaceSectionSegment(sc, P(line), x1, x2, y, true, win, b, i, anchor, mode);
  }
  void BareSegment(Part line, float x1, float x2, float y) {
    PlaceSectionSegment(sc, P(line), x1, x2, y, false, win, b, 0, AnchorCentre, mode);
  }
  void LabelledPair(Part right, Part left, float x1, float y1, float x2, float y2, int i, int j, int16_t dir) {
    PlaceSectionSegmentPair(sc, x1, y1, x2, y2, P(right), P(left), mode, j, win, b, i, dir);
  }
  void PlainPair(Part right, Part left, float x1, float y1, float x2, float y2) {
    PlaceSectionSegmentPair(sc, x1, y1, x2, y2, P(right), P(left), SketchMode::EndView, 0, win, b, 0, 0);
  }
  void Park(int i) { PlaceSectionDimBox(win, b, i, mode); }
  void Hide(Part p) { sc.SetVisible(P(p), false); }
  void D1Indicator(float bx, float by, float x, float y) {
    if (Editor()) PositionD1Indicator(sc, bx, by, x, y, R, Text(6));
  }
  void D2Indicator(float x1, float y1, float x2, float y2) {
    if (Editor()) PositionD2Indicator(sc, x1, y1, x2, y2, R, Text(7));
  }
  void BottomText(PrimitiveKey item, int n) {
    if (!Dimensioned()) return;
    sc.SetVisible(item, true);
    sc.Move(item, sc.Frame().Left, sc.FrameBottom() + static_cast<float>(n) * sc.Height(item));
  }
  void Circle() { sc.SetBox(P(Part::CircleShape), -D / 2, D, D, D); }
  // The mask that hides a circle above `lowerEdge`.
  void CircleMask(float lowerEdge) { sc.SetBox(P(Part::BlankBox), -0.55f * D, lowerEdge + 0.7f * D, 1.1f * D, 0.7f * D); }
  void CentreLine() {
    if (Editor()) PlaceSectionSegment(sc, {Part::Centerline, 0}, -D / 2, D / 2, D / 2, true, win, b, 2, AnchorCentre, mode);
  }
  void FocusCross() {
    if (!Editor()) return;
    sc.PlaceLine({Part::FocusLineV, 0}, 0, D / 2 + G, 0, D / 2 - G);
    sc.PlaceLine({Part::FocusLineH, 0}, -G, D / 2, G, D / 2);
  }
  void PrefixText2(const char* prefix) { sc.SetCaption(Text(2), prefix + sc.Caption(Text(2))); }
  // Text 2 centred on the centreline at the given height, never above the
  // channel depth. It is centred on its own width rather than on the standard
  // text width: a caption such as "Diameter = 1.2" would otherwise run from the
  // centre across the outline on the right.
  float Text2Left() const { return -sc.Width(Text(2)) / 2; }
  void MoveText2(float top) { sc.Move(Text(2), Text2Left(), std::min(top, flume.ChannelDepth)); }
  // Raises text 2, centred as it stands, until no other text of the drawing
  // stands where it does.
  void LiftText2ClearOfTexts() {
    const PrimitiveKey t2 = Text(2);
    for (int tries = 0; tries < 8; ++tries) {
      const BoxPlace a = sc.Box(t2);
      bool moved = false;
      for (PrimitiveKey k : sc.DrawingOrder()) {
        const Primitive& p = sc.Get(k);
        if (k == t2 || !p.Visible || p.Kind != PrimitiveKind::Text || p.Caption.empty()) continue;
        const BoxPlace b = sc.Box(k);
        if (a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top - a.Height < b.Top &&
            b.Top - b.Height < a.Top) {
          sc.Move(t2, a.Left, b.Top + 1.1f * a.Height);
          moved = true;
          break;
        }
      }
      if (!moved) return;
    }
  }
  // The left edge of the editor's entry column (its shown captions and the
  // shape's picture under them), in surface units: the sketch's boxes stay
  // left of it.
  float EntryColumnLeft() const {
    float left = sc.SurfaceWidth();
    for (int i = 0; i < 8; ++i) {
      const PrimitiveKey caption{Part::SecDimLbl, i};
      if (sc.Has(caption) && sc.Visible(caption)) left = std::min(left, sc.Get(caption).Left);
    }
    const PrimitiveKey picture{Part::SchematicPic, 0};
    if (sc.Has(picture) && sc.Visible(picture)) left = std::min(left, sc.Get(picture).Left);
    return left - 4;
  }
  // The right edge of the D1 and D2 indicators at most: their boxes, which
  // reach 0.6 box widths past it, stay left of the entry column.
  float IndicatorEdgeLimit() const {
    return sc.FromSurfaceX(EntryColumnLeft()) - 0.65f * W0;
  }
  bool Parked(int i) const {
    const Primitive& box = sc.Get(Text(i));
    const Primitive& mirror = sc.Get({Part::DimValLbl, i});
    const float parkedTop = mirror.Top + mirror.Height / 2 - box.Height / 1.6f;
    return std::fabs(box.Left - mirror.Left) < 0.5f && std::fabs(box.Top - parkedTop) < 0.5f;
  }
  // In the editor every value box the drawing put on the sketch, with the unit
  // that follows it, stands inside the sketch left of the entry column, clear
  // of the section's lines, of the captions and of the boxes placed before it:
  // where its own place is not clear it takes the nearest place that is, and
  // where none is it stands beside its caption in the column, in place of the
  // mirror label it covers there. Where the drawing put them, a diameter box
  // may stand on its centre line and a D1 or D2 box on its own dimension
  // lines, as a dimension's value does.
  // What value box i names on the editor's sketch, in surface units, as the
  // segments it may stand beside: a width its line, a slope the horizontal
  // leg of its triangle (the walls themselves where they stand upright and
  // have none), a diameter its centre line, a focal distance the focus, D1
  // and D2 their dimension lines. None where it names nothing drawn.
  std::vector<std::array<float, 4>> BoxNames(int i) const {
    const bool complex = s.ShapeCode == ShapeComplexTrapezoid;
    std::vector<PrimitiveKey> lines;
    switch (i) {
      case 0: lines = {P(complex ? Part::InnerBottomLine : Part::BottomLine)}; break;
      case 3: lines = {P(Part::BottomLine)}; break;
      case 1:
      case 4:
      case 5: {
        const int j = i == 4 ? 2 : i == 1 && complex ? 1 : 0;
        const PrimitiveKey leg{Part::SlopeExtLineH, j};
        if (sc.Has(leg) && sc.Visible(leg))
          lines = {leg};
        else if (j == 0)
          lines = {P(Part::RightSlopeLine), P(Part::LeftSlopeLine)};
        else if (j == 1)
          lines = {P(Part::RightZ1Line), P(Part::LeftZ1Line)};
        else
          lines = {P(Part::RightZ2Line), P(Part::LeftZ2Line)};
        break;
      }
      case 6: lines = {{Part::D1DimLine, 0}}; break;
      case 7: lines = {{Part::D2DimLine, 0}}; break;
      default:
        if (HasFocus(s.ShapeCode)) {
          const float x = sc.ToSurfaceX(0), y = sc.ToSurfaceY(D / 2);
          return {{x, y, x, y}};
        }
        lines = {{Part::Centerline, 0}};
    }
    std::vector<std::array<float, 4>> named;
    for (PrimitiveKey line : lines) {
      if (!sc.Has(line) || !sc.Visible(line)) continue;
      const Primitive& l = sc.Get(line);
      named.push_back({l.X1, l.Y1, l.X2, l.Y2});
    }
    return named;
  }
  void KeepBoxesClear() {
    const PrimitiveKey units{Part::UnitsAbbrevLabel, 0};
    const int unitCarrier = !sc.Visible(units) ? -1 : sc.Visible(Text(0)) ? 0 : 2;
    const float columnLeft = EntryColumnLeft();
    std::vector<PrimitiveKey> kept;
    auto park = [&](int i) {
      AlignTextBoxToLabel(sc, Text(i), {Part::DimValLbl, i});
      sc.SetVisible({Part::DimValLbl, i}, false);
    };
    auto groupOf = [&](int i) {
      std::vector<PrimitiveKey> group = {Text(i)};
      if (i == unitCarrier) group.push_back(units);
      return group;
    };
    std::vector<int> placed;
    for (int i = 0; i < 8; ++i) {
      if (!sc.Visible(Text(i))) continue;
      if (Parked(i)) {
        park(i);
        for (PrimitiveKey k : groupOf(i)) kept.push_back(k);
      } else {
        placed.push_back(i);
      }
    }
    for (int i : placed) {
      const std::vector<PrimitiveKey> group = groupOf(i);
      {
        auto own = [i](PrimitiveKey line) {
          switch (line.part) {
            case Part::Centerline: return i == 2;
            case Part::BaseExtLine:
            case Part::D1DimLine: return i == 6;
            case Part::D1ExtLine: return i == 6 || i == 7;
            case Part::D2ExtLine:
            case Part::D2DimLine: return i == 7;
            default: return false;
          }
        };
        const float homeLeft = sc.Get(Text(i)).Left, homeTop = sc.Get(Text(i)).Top;
        const std::vector<std::array<float, 4>> names = BoxNames(i);
        auto clear = [&]() {
          // Beside what it names, or parked beside its caption.
          if (!names.empty()) {
            const Primitive& r = sc.Get(Text(i));
            const bool beside = std::any_of(names.begin(), names.end(), [&](const std::array<float, 4>& n) {
              return NearestBetween({r.Left, r.Top, r.Width, r.Height}, n[0], n[1], n[2], n[3]).Distance <= r.Height;
            });
            if (!beside) return false;
          }
          // Its own lines only where the drawing put it, between them.
          const bool home = sc.Get(Text(i)).Left == homeLeft && sc.Get(Text(i)).Top == homeTop;
          for (PrimitiveKey m : group) {
            const Primitive& r = sc.Get(m);
            if (r.Left < 0 || r.Top < 0 || r.Left + r.Width > columnLeft || r.Top + r.Height > sc.SurfaceHeight())
              return false;
            for (PrimitiveKey k : sc.DrawingOrder()) {
              if (std::find(group.begin(), group.end(), k) != group.end()) continue;
              const Primitive& q = sc.Get(k);
              if (!q.Visible) continue;
              if (q.Kind == PrimitiveKind::Line || q.Kind == PrimitiveKind::Circle ||
                  q.Kind == PrimitiveKind::Ellipse) {
                if (!(home && own(k)) && DrawingCrossesBox(sc, q, r)) return false;
              } else if (k.part != Part::SecDimTxt && TakesRoom(q) && BoxesOverlap(q, r)) {
                return false;
              }
            }
            for (PrimitiveKey k : kept)
              if (BoxesOverlap(sc.Get(k), r)) return false;
          }
          return true;
        };
        const Primitive& box = sc.Get(Text(i));
        if (!MoveGroupClear(sc, group, clear, box.Width / 4, box.Height / 2, 2.5f * box.Width, 4 * box.Height)) {
          const float left = sc.Get(Text(i)).Left, top = sc.Get(Text(i)).Top;
          park(i);
          if (group.size() > 1) {
            const Primitive& unit = sc.Get(units);
            sc.SetSurfacePosition(units, unit.Left + sc.Get(Text(i)).Left - left, unit.Top + sc.Get(Text(i)).Top - top);
          }
        }
      }
      kept.insert(kept.end(), group.begin(), group.end());
    }
  }
  // In the editor, a focal-distance box that a sill at or just above the
  // focus has covered with its bottom-width box goes just below the focus,
  // else just above the box that covers it, wherever it then lies over no
  // other box and stays inside the scene; failing both it is parked.
  void KeepFocusBoxClear() {
    const PrimitiveKey t2 = Text(2);
    auto blocker = [&]() -> const Primitive* {
      const Primitive& a = sc.Get(t2);
      for (int i = 0; i < 8; ++i) {
        if (i == 2 || !sc.Visible(Text(i))) continue;
        const Primitive& o = sc.Get(Text(i));
        if (a.Left + 1 < o.Left + o.Width && o.Left + 1 < a.Left + a.Width && a.Top + 1 < o.Top + o.Height &&
            o.Top + 1 < a.Top + a.Height) {
          return &o;
        }
      }
      return nullptr;
    };
    const Primitive* covering = blocker();
    if (covering == nullptr) return;
    const float bh = sc.Height(t2);
    const float coveringTop = sc.FromSurfaceY(covering->Top);
    for (float top : {D / 2 - G, coveringTop + 1.1f * bh}) {
      if (top > sc.Frame().Top || top - bh < sc.FrameBottom()) continue;
      sc.Move(t2, Text2Left(), top);
      if (blocker() == nullptr) return;
    }
    AlignTextBoxToLabel(sc, t2, {Part::DimValLbl, 2});
  }
  // The focal-distance text just above the focus; in the editor only where
  // the box fits inside the scene, else parked.
  void PlaceFocusText(bool fitTest) {
    const float top = D / 2 + H0 + G;
    if (Editor() && fitTest) {
      const float bh = sc.Height(Text(2));
      if (top <= sc.Frame().Top && top - bh >= sc.FrameBottom())
        sc.Move(Text(2), Text2Left(), top);
      else
        AlignTextBoxToLabel(sc, Text(2), {Part::DimValLbl, 2});
    } else {
      sc.Move(Text(2), Text2Left(), top);
    }
  }

  // The parabola as the lower part of an ellipse through its top corners.
  float E = 0;
  void EllipseSteps() {
    const float Wp = GetSectionSketchWidth(s, Hw);
    E = Wp / 0.74536f;
    Hide(Part::Parabola);
    win.LetEventsRun();
    Hide(Part::BlankBox);
    sc.SetBox(P(Part::BlankBox), -0.55f * E, 7 * Hw, 1.1f * E, 6 * Hw);
    sc.SetBox(P(Part::Parabola), -E / 2, 6 * Hw, E, 6 * Hw);
    sc.SetVisible(P(Part::BlankBox), true);
    win.LetEventsRun();
    sc.SetVisible(P(Part::Parabola), true);
  }
  // Half-width of the drawn ellipse at height y.
  float EllipseHalfWidth(float y) const {
    const float t = Div(y - 3 * Hw, 3 * Hw);
    return E / 2 * Sqrt(1 - t * t);
  }

  // Half the chord of the circle of diameter D at the sill height d1.
  float SillChordHalf() const { return Sqrt(D * D / 4 - (D / 2 - d1) * (D / 2 - d1)); }
  // A circle's lower half with the U's straight walls above its centre,
  // drawn with the given pair of lines.
  void UShape(Part right, Part left) {
    Circle();
    CircleMask(std::min(D / 2, Hw));
    if (Hw > D / 2) {
      PlainPair(right, left, D / 2, D / 2, D / 2, Hw);
    } else {
      Hide(right);
      Hide(left);
    }
  }
  // The inner walls are not drawn; their slope box is parked.
  void NoInnerWalls() {
    Hide(Part::RightSlopeLine);
    Hide(Part::LeftSlopeLine);
    Park(1);
  }
  // A sill at or above the walls: no inner trapezoid at all.
  void NoInnerTrapezoid() {
    for (Part p : {Part::BottomLine, Part::LeftSlopeLine, Part::RightSlopeLine}) Hide(p);
    for (int i : {0, 1, 6}) Park(i);
  }
  // A sill wider than the inner bottom: its chord of half-width `c` alone.
  void SillOnly(float c) {
    Segment(Part::BottomLine, -c, c, d1, 0, AnchorBelow);
    NoInnerWalls();
    D1Indicator(0, 0, c, d1);
    BottomText(Text(6), 1);
  }
  // An inner wall that would end above the wall top ends on it.
  void EndAtWallTop(float& x, float& y) const {
    if (y > Hw) {
      y = Hw;
      x = Bw / 2 + z1 * (Hw - d1);
    }
  }
  // The inner trapezoid's walls from the sill's corner up to (x, y).
  void InnerWalls(float x, float y) {
    LabelledPair(Part::RightSlopeLine, Part::LeftSlopeLine, Bw / 2, d1, x, y, 1, 0, 0);
    D1Indicator(0, 0, Bw / 2, d1);
    BottomText(Text(6), 1);
  }

  // Where the line x = Bw/2 + z1 (y - d1) leaves the circle of diameter D
  // standing on the invert (the crossing with the larger x).
  void CircleCrossing(float& x, float& y) const {
    const float a = Bw / 2 - z1 * d1;
    const float A = z1 * z1 + 1;
    const float B = 2 * a * z1 - D;
    const float C = a * a;
    const float root = Sqrt(B * B - 4 * A * C);
    y = Div(-B + root, 2 * A);
    x = a + z1 * y;
  }

  void Shape1();
  void Shape2();
  void Shape3();
  void Shape4();
  void Shape5();
  void Shape6();
  bool Shape7();  // false: the drawing ends after the outer outline
  void Shape8();
  void Shape9();
  void Shape10();
  void Shape11();
  void Shape12();
  void Shape13();
  void Shape14();
};

void SectionDrawing::Shape1() {
  LabelledPair(Part::RightSlopeLine, Part::LeftSlopeLine, Bw / 2, 0, Bw / 2 + z1 * Hw, Hw, 1, 0, 0);
  Segment(Part::BottomLine, -Bw / 2, Bw / 2, 0, 0, AnchorBelow);
  if (!Editor()) return;
  const FlumeRecord& current = win.Current();
  const PrimitiveKey button{Part::CmdMatchWidth, 0};
  if (current.CrestType == StationaryCrest && win.EditorSectionNumber == ControlSection) {
    int16_t flag = 0;
    const float Wa = ComputeTopWidth(current.SillHeight, flume.Sections[ApproachSection], flag);
    if (std::fabs(Bw - Wa) > 0.001f * Wa) {
      const PrimitiveKey label{Part::SectionLabel, 0};
      sc.Move(button, -sc.Width(button) / 2, sc.Top(label) - 1.2f * sc.Height(label));
      sc.SetVisible(button, true);
      return;
    }
  }
  sc.SetVisible(button, false);
}

void SectionDrawing::Shape2() {
  PlainPair(Part::RightSlopeLine, Part::LeftSlopeLine, Bw / 2, 0, Bw / 2, Hw);
  Segment(Part::BottomLine, -Bw / 2, Bw / 2, 0, 0, AnchorBelow);
}

void SectionDrawing::Shape3() {
  LabelledPair(Part::RightSlopeLine, Part::LeftSlopeLine, 0, 0, z1 * Hw, Hw, 1, 0, 0);
}

void SectionDrawing::Shape4() {
  Circle();
  sc.SetBox(P(Part::BlankBox), -0.55f * D, Hw + 0.7f * D, 1.1f * D, 0.7f * D);
  CentreLine();
  if (Dimensioned()) {
    PrefixText2("Diameter = ");
    MoveText2(D / 2 + sc.Height(Text(2)) / 2);
  }
}

void SectionDrawing::Shape5() {
  UShape(Part::RightSlopeLine, Part::LeftSlopeLine);
  CentreLine();
  if (Dimensioned()) MoveText2(D / 2 + sc.Height(Text(2)) / 2);
}

void SectionDrawing::Shape6() {
  EllipseSteps();
  if (mode != SketchMode::EndView) {
    if (Dimensioned()) PrefixText2("Focal length = ");
    PlaceFocusText(true);
  }
  FocusCross();
}

bool SectionDrawing::Shape7() {
  R = Bo / 2 + z3 * Hw;
  if (Editor()) R = std::min(R, IndicatorEdgeLimit());
  Segment(Part::BottomLine, -Bo / 2, Bo / 2, 0, 3, AnchorBelow);
  LabelledPair(Part::RightSlopeLine, Part::LeftSlopeLine, Bo / 2, 0, Bo / 2 + z3 * Hw, Hw, 5, 0, 0);
  if (d1 > Hw) {
    for (Part p : {Part::InnerBottomLine, Part::LeftZ1Line, Part::RightZ1Line, Part::LeftZ2Line, Part::RightZ2Line})
      Hide(p);
    for (int i : {0, 1, 4, 6, 7}) Park(i);
    return false;
  }
  if (Dimensioned()) sc.SetVisible(Text(7), false);
  if (Bw > Bo + 2 * d1 * z3) {
    Segment(Part::InnerBottomLine, -Bo / 2 - d1 * z3, Bo / 2 + d1 * z3, d1, 0, AnchorAbove);
    D1Indicator(Bo / 2, 0, Bo / 2 + d1 * z3, d1);
    BottomText(Text(6), 1);
    for (Part p : {Part::LeftZ1Line, Part::RightZ1Line, Part::LeftZ2Line, Part::RightZ2Line}) Hide(p);
    for (int i : {1, 4, 7}) Park(i);
    return true;
  }
  Segment(Part::InnerBottomLine, -Bw / 2, Bw / 2, d1, 0, AnchorAbove);
  D1Indicator(Bo / 2, 0, Bw / 2, d1);
  BottomText(Text(6), 2);
  BottomText(Text(7), 1);
  const float F = d1 + d2;
  auto meetsOuter = [&] { return Div(z1 * d1 + Bo / 2 - Bw / 2, z1 - z3); };
  if (F >= Hw) {
    float x = 0, y = 0;
    if (z1 <= z3) {
      x = Bw / 2 + z1 * (Hw - d1);
      y = Hw;
    } else {
      y = std::min(meetsOuter(), Hw);
      x = Bw / 2 + z1 * (y - d1);
    }
    LabelledPair(Part::RightZ1Line, Part::LeftZ1Line, Bw / 2, d1, x, y, 1, 1, 1);
    Hide(Part::RightZ2Line);
    Hide(Part::LeftZ2Line);
    Park(4);
    D2Indicator(Bw / 2, d1, x, F);
  } else if (Bw + 2 * d2 * z1 > Bo + 2 * z3 * F) {
    const float y = meetsOuter();
    LabelledPair(Part::RightZ1Line, Part::LeftZ1Line, Bw / 2, d1, Bw / 2 + z1 * (y - d1), y, 1, 1, 1);
    Hide(Part::RightZ2Line);
    Hide(Part::LeftZ2Line);
    Park(4);
    Park(7);
  } else {
    const float xm = Bw / 2 + z1 * d2, ym = F;
    LabelledPair(Part::RightZ1Line, Part::LeftZ1Line, Bw / 2, d1, xm, ym, 1, 1, 0);
    D2Indicator(Bw / 2, d1, xm, ym);
    float xe = 0, ye = 0;
    if (Bw + 2 * z1 * d2 + 2 * z2 * (Hw - d1 - d2) > Bo + 2 * z3 * Hw) {
      ye = Div(z2 * ym + Bo / 2 - xm, z2 - z3);
      xe = xm + z2 * (ye - ym);
    } else {
      xe = xm + z2 * (Hw - d1 - d2);
      ye = Hw;
    }
    LabelledPair(Part::RightZ2Line, Part::LeftZ2Line, xm, ym, xe, ye, 4, 2, 1);
  }
  return true;
}

void SectionDrawing::Shape8() {
  Circle();
  CentreLine();
  if (Dimensioned()) {
    PrefixText2("Diameter = ");
    MoveText2(D / 2);
  }
  sc.SetBox(P(Part::BlankBox), -0.75f * D, Hw + 1.25f * D, 1.5f * D, 1.25f * D);
  if (d1 > 0 && d1 < D) {
    const float c = SillChordHalf();
    if (Bw > 2 * c) {
      SillOnly(c);
      Park(0);
      return;
    }
    Segment(Part::BottomLine, -Bw / 2, Bw / 2, d1, 0, AnchorBelow);
    float x = 0, y = 0;
    if (z1 == 0) {
      x = Bw / 2;
      y = D / 2 + Sqrt(D * D / 4 - Bw * Bw / 4);
    } else {
      CircleCrossing(x, y);
      EndAtWallTop(x, y);
    }
    InnerWalls(x, y);
    return;
  }
  NoInnerTrapezoid();
}

void SectionDrawing::Shape9() {
  UShape(Part::RightZ1Line, Part::LeftZ1Line);
  CentreLine();
  if (Dimensioned()) MoveText2(D / 2);
  if (!(d1 > 0 && d1 < Hw)) {
    NoInnerTrapezoid();
    return;
  }
  if (d1 < D / 2) {
    const float c = SillChordHalf();
    if (Bw > 2 * c) {
      SillOnly(c);
      return;
    }
    Segment(Part::BottomLine, -Bw / 2, Bw / 2, d1, 0, AnchorBelow);
    float x = Bw / 2, y = Hw;
    if (z1 != 0) {
      CircleCrossing(x, y);
      if (y > D / 2 && z1 > 0) {
        x = D / 2;
        y = d1 + Div(D / 2 - Bw / 2, z1);
      }
      EndAtWallTop(x, y);
    }
    InnerWalls(x, y);
    return;
  }
  if (D < Bw) {
    NoInnerWalls();
    Segment(Part::BottomLine, -D / 2, D / 2, d1, 0, AnchorBelow);
  } else {
    Segment(Part::BottomLine, -Bw / 2, Bw / 2, d1, 0, AnchorBelow);
    float xu = D / 2;
    float yu = z1 == 0 ? Hw : d1 + Div(D / 2 - Bw / 2, z1);
    if (yu >= Hw) {
      xu = Bw / 2 + z1 * (Hw - d1);
      yu = Hw;
    }
    LabelledPair(Part::RightSlopeLine, Part::LeftSlopeLine, xu, yu, Bw / 2, d1, 1, 0, 0);
  }
  const LineEnds bottom = sc.Line(P(Part::BottomLine));
  D1Indicator(0, 0, bottom.X2, bottom.Y2);
  BottomText(Text(6), 1);
}

void SectionDrawing::Shape10() {
  EllipseSteps();
  if (mode != SketchMode::EndView) PlaceFocusText(false);
  FocusCross();
  if (!(d1 > 0 && d1 < Hw)) {
    NoInnerTrapezoid();
    return;
  }
  const float g = Sqrt(2 * D * d1);
  float xl = 0, xr = 0;
  if (2 * g > Bw) {
    const float a = z1 * z1;
    const float bq = 2 * z1 * (Bw / 2 - z1 * d1) - 2 * D;
    const float cq = (Bw / 2 - z1 * d1) * (Bw / 2 - z1 * d1);
    const float disc = bq * bq - 4 * a * cq;
    const float yx = (disc < 0 || a == 0) ? Hw + 1 : Div(Sqrt(disc) - bq, 2 * a);
    float x = 0, y = 0;
    if (yx <= Hw) {
      x = EllipseHalfWidth(yx);
      y = yx;
    } else {
      x = Bw / 2 + z1 * (Hw - d1);
      y = Hw;
    }
    LabelledPair(Part::RightSlopeLine, Part::LeftSlopeLine, Bw / 2, d1, x, y, 1, 0, 0);
    xl = -Bw / 2;
    xr = Bw / 2;
  } else {
    NoInnerWalls();
    xr = EllipseHalfWidth(d1);
    xl = -xr;
  }
  Segment(Part::BottomLine, xl, xr, d1, 0, AnchorBelow);
  D1Indicator(0, 0, xr, d1);
  if (Dimensioned()) {
    PrefixText2("Focal length = ");
    // Centred again on its longer caption, just above the focus, or as far
    // above it as the slope text of the inner walls needs.
    if (mode != SketchMode::EndView) {
      PlaceFocusText(false);
      LiftText2ClearOfTexts();
    }
    BottomText(Text(6), 1);
  }
  if (Editor()) KeepFocusBoxClear();
  FocusCross();
}

void SectionDrawing::Shape11() {
  Circle();
  CentreLine();
  if (Dimensioned()) {
    // Prefixed first: the text is centred on its own width.
    PrefixText2("Diameter = ");
    MoveText2(D / 2);
  }
  if (d1 > D) {
    Hide(Part::BottomLine);
    Park(6);
  } else {
    const float c = SillChordHalf();
    BareSegment(Part::BottomLine, -c, c, d1);
    D1Indicator(0, 0, c, d1);
    BottomText(Text(6), 2);
    BottomText(P(Part::SillWidthLabel), 1);
  }
  CircleMask(Hw);
}

void SectionDrawing::Shape12() {
  // The U's straight walls, as shape 9 draws them.
  UShape(Part::RightZ1Line, Part::LeftZ1Line);
  const float half = d1 >= D / 2 ? D / 2 : SillChordHalf();
  BareSegment(Part::BottomLine, -half, half, d1);
  D1Indicator(0, 0, half, d1);
  CentreLine();
  if (Dimensioned()) {
    MoveText2(D / 2);
    BottomText(Text(6), 2);
    BottomText(P(Part::SillWidthLabel), 1);
  }
}

void SectionDrawing::Shape13() {
  EllipseSteps();
  const float half = EllipseHalfWidth(d1);
  BareSegment(Part::BottomLine, -half, half, d1);
  D1Indicator(0, 0, half, d1);
  if (Editor()) PlaceFocusText(true);
  FocusCross();
  if (Dimensioned()) {
    PrefixText2("Focal length = ");
    BottomText(Text(6), 2);
    BottomText(P(Part::SillWidthLabel), 1);
    MoveText2(D / 2 + H0 + G);
  }
}

void SectionDrawing::Shape14() {
  PlainPair(Part::RightZ1Line, Part::LeftZ1Line, Bw / 2, 0, Bw / 2, Hw);
  Segment(Part::BottomLine, Bw / 2, -Bw / 2, 0, 0, AnchorBelow);
  float x = 0, y = 0;
  if (2 * (Hw - d1) * z1 > Bw) {
    x = Bw / 2;
    y = d1 + Div(Bw / 2, z1);
  } else {
    x = (Hw - d1) * z1;
    y = Hw;
  }
  LabelledPair(Part::RightSlopeLine, Part::LeftSlopeLine, 0, d1, x, y, 1, 0, 0);
  D1Indicator(Bw / 2, 0, 0, d1);
  BottomText(Text(6), 1);
}

// The frame centres the band from the tailwater bed to the wall tops, which
// holds the section itself as long as its invert lies no lower than that bed.
// An inner sill higher than the control sill and the bed drop puts the outer
// invert below it, and the band would cut the section's bottom (and in the
// editor the section's title under it) off the picture. So the frame holds
// the section from the lower of the two, every part drawn above the wall top
// and, in the editor, the title and the button under the invert: it is moved
// where that band would leave them, and enlarged, the centreline where it
// was, where they do not fit. (Not in the end views, whose two sections share
// one frame.)
void KeepSectionInFrame(SectionDrawing& d, const CrossSection& s, float Y0) {
  SketchScene& sc = d.sc;
  // The end views draw two sections in one frame, which must stay common.
  if (d.mode == SketchMode::EndView) return;
  const float surface = sc.SurfaceHeight();
  if (!(surface > 0) || !(d.h > 0) || !(d.w > 0)) return;
  const int shape = s.ShapeCode;
  const float Hw = d.Hw, D = s.DiameterOrFocus;
  float lo = std::min(0.0f, -Y0), hi = std::max(Hw, 0.0f);
  // A circle shows above its mask when the walls are low; vertical inner
  // walls in a circle run up to it; the editor's D2 dimension may reach above
  // the walls.
  if ((shape == 4 || shape == 11) && Hw < 0.3f * D) hi = std::max(hi, D);
  if (shape == 8 && s.Z1 == 0 && s.D1 > 0 && s.D1 < D) hi = std::max(hi, D);
  if (d.Editor() && shape == ShapeComplexTrapezoid && s.D1 <= Hw) hi = std::max(hi, s.D1 + s.D2);
  if (!std::isfinite(lo) || !std::isfinite(hi)) return;
  // What stands under the invert and the gap kept at both edges, in pixels.
  // (A dimensioned frame may end at the walls themselves.)
  float belowPx = 0;
  const float gapPx = d.Editor() ? 2 : 0;
  if (d.Editor()) {
    const PrimitiveKey first = DimText(0, 0), label{Part::SectionLabel, 0}, button{Part::CmdMatchWidth, 0};
    const float textPx = sc.Has(first) ? sc.Get(first).Height : 0;
    const float labelPx = sc.Has(label) ? sc.Get(label).Height : 0;
    belowPx = 1.5f * textPx + labelPx;
    if (shape == ShapeSimpleTrapezoid && sc.Has(button))
      belowPx = std::max(belowPx, 1.5f * textPx + 1.2f * labelPx + sc.Get(button).Height);
  }
  const float share = (belowPx + 2 * gapPx) / surface;
  if (share >= 0.9f) return;  // a picture too small for anything
  const float needed = (hi - lo) / (1 - share);
  float left = sc.Frame().Left, top = sc.Frame().Top, w = d.w, h = d.h;
  float f = needed / h;
  // Across, the walls at their top stand right of the left edge (and, the
  // frame being centred there, left of the right one; the editor keeps them
  // left of its entry column itself). The editor fits every section at the
  // approach's wall height, lower than a control section's over a high
  // inner sill.
  const float half = GetSectionSketchWidth(s, Hw) / 2;
  const float edgePx = sc.SurfaceWidth() > 0 ? 2 * gapPx * w / sc.SurfaceWidth() : 0;
  if (left < 0 && std::isfinite(half) && half + edgePx > -left) f = std::max(f, (half + edgePx) / -left);
  if (f > 1) {
    w *= f;
    h *= f;
    left *= f;
  }
  const float perPx = h / surface;
  const float contentTop = hi + gapPx * perPx, contentBottom = lo - (belowPx + gapPx) * perPx;
  if (contentTop > top || contentBottom < top - h) top = (contentTop + contentBottom + h) / 2;
  if (h == d.h && top == sc.Frame().Top) return;
  sc.SetFrame(left, top, w, h);
  d.w = w;
  d.h = h;
}

// Steps before the shape from the frame on; false when the frame is refused.
void PrepareBlock(SectionDrawing& d, const CrossSection& section, float T, float Y0, float width, float height,
                  bool showDims) {
  SketchScene& sc = d.sc;
  float w = width, h = height;
  const float left = -w / 2;
  if (d.Editor()) {
    w = w / 0.77f;
    h = h / 0.77f;
  }
  sc.SetFrame(left, (T + h) / 2 - Y0, w, h);
  d.w = w;
  d.h = h;
  ShowSectionShapeParts(section, d.win, d.b);
  if (showDims) ShowSectionDimFields(section, d.win, d.b);
  if (d.Editor()) {
    // The entry column stands at the picture's right edge, as wide as its
    // captions whatever the picture's size, and the outline stays left of
    // it: where its widest part would reach into the column the section is
    // drawn smaller, the centreline where it was.
    const float centre = sc.ToSurfaceX(0);
    const float reach = sc.ToSurfaceX(GetSectionSketchWidth(section, d.Hw) / 2) - centre;
    const float room = std::max(d.EntryColumnLeft() - centre, 0.05f * sc.SurfaceWidth());
    if (reach > room) {
      const float f = reach / room;
      w *= f;
      h *= f;
      sc.SetFrame(f * left, (T + h) / 2 - Y0, w, h);
      d.w = w;
      d.h = h;
    }
  }
  KeepSectionInFrame(d, section, Y0);
  if (d.Editor()) HideAllSlopeIndicators(sc);
  if (d.Dimensioned()) {
    for (int j = 0; j < 3; ++j) sc.SetVisible({Part::SlopeLeader, 3 * d.b + j}, false);
    for (int i = 0; i < 8; ++i) sc.SetVisible({Part::CaptionLeader, 8 * d.b + i}, false);
    sc.SetVisible(d.P(Part::SillWidthLabel), false);
  }
  // The standard text size is that of the window's first dimension text.
  const PrimitiveKey first = DimText(0, 0);
  SketchScene& holder = d.win.HasScene(PicChannel0) && d.win.Scene(PicChannel0).Has(first) ? d.win.Scene(PicChannel0) : sc;
  if (holder.Has(first)) {
    const Primitive& p = holder.Get(first);
    d.W0 = sc.FromSurfaceWidth(p.Width);
    d.H0 = sc.FromSurfaceHeight(p.Height);
  }
  d.R = w / 2 - 1.5f * d.W0;
  if (d.Editor()) d.R = std::min(d.R, d.IndicatorEdgeLimit());
  d.G = 0.1f * d.W0;
  if (d.Dimensioned() && showDims) sc.SetVisible(d.Text(6), false);
  if (d.Editor() && section.ShapeCode != ShapeSimpleTrapezoid) sc.SetVisible({Part::CmdMatchWidth, 0}, false);
  if (d.Editor()) {
    const PrimitiveKey label{Part::SectionLabel, 0};
    sc.Move(label, -sc.Width(label) / 2, -1.5f * d.H0);
  }
}

// Steps after the shape: texts pulled inside the scene, the editor's units label.
void FinishBlock(SectionDrawing& d) {
  SketchScene& sc = d.sc;
  d.win.LetEventsRun();
  if (d.mode != SketchMode::EndView) {
    const float top = sc.Frame().Top, bottom = sc.FrameBottom();
    for (int i = 0; i < 8; ++i) {
      const PrimitiveKey t = d.Text(i);
      const BoxPlace box = sc.Box(t);
      if (box.Top > top)
        sc.SetTop(t, top);
      else if (box.Top - box.Height < bottom)
        sc.SetTop(t, bottom + box.Height);
    }
  }
  if (d.Editor()) {
    const PrimitiveKey units{Part::UnitsAbbrevLabel, 0};
    sc.SetCaption(units, Tables().LengthUnitAbbrevs[Units().LengthUnit]);
    // A shape with neither a bottom width nor a diameter (the V) has no length
    // box to stand beside: the label would float beside a hidden box.
    const bool beside0 = sc.Visible(d.Text(0));
    sc.SetVisible(units, beside0 || sc.Visible(d.Text(2)));
    const PrimitiveKey anchor = beside0 ? d.Text(0) : d.Text(2);
    const BoxPlace a = sc.Box(anchor);
    const BoxPlace u = sc.Box(units);
    sc.Move(units, a.Left + a.Width + 0.02f * u.Width, a.Top - 0.2f * u.Height);
  }
}

}  // namespace

// ---- heights, widths and fits ----

float GetSectionWallHeight(int k, const CrossSection& section, const FlumeRecord& flume) {
  switch (k) {
    case 0:
      return flume.ChannelDepth;
    case 1: {
      float h = flume.ChannelDepth - flume.SillHeight;
      if (IsCompound(section.ShapeCode)) h = h + section.D1;
      return h;
    }
    case 2:
      return flume.ChannelDepth + flume.BedDrop;
    default:
      return 0;
  }
}

float GetSectionInvertOffset(int k, const CrossSection& section, const FlumeRecord& flume) {
  switch (k) {
    case 0:
      return flume.BedDrop;
    case 1: {
      float y = flume.BedDrop + flume.SillHeight;
      if (IsCompound(section.ShapeCode)) y = y - section.D1;
      return y;
    }
    default:
      return 0;
  }
}

float GetSectionDrawingHeight(const FlumeRecord& flume, const CrossSection& section, int k) {
  const float total = flume.ChannelDepth + flume.BedDrop;
  if (k == 1 && IsCompound(section.ShapeCode))
    return std::max(total, flume.ChannelDepth - flume.SillHeight + section.D1);
  return total;
}

float GetSectionSketchWidth(const CrossSection& s, float y) {
  if (HasDiameter(s.ShapeCode)) return s.DiameterOrFocus;
  if (HasFocus(s.ShapeCode)) {
    const float inside = 2 * s.DiameterOrFocus * y;
    return inside > 0 ? 2 * std::sqrt(inside) : 0;
  }
  switch (s.ShapeCode) {
    case 1:
      return s.BottomWidth + 2 * s.Z1 * y;
    case 2:
    case 14:
      return s.BottomWidth;
    case 3:
      return 2 * s.Z1 * y;
    case 7:
      return s.OuterWidth + 2 * s.Z3 * y;
    default:
      return 0;
  }
}

void FitSectionPicture(const FlumeRecord& flume, const CrossSection& section, int k, const SketchScene& scene,
                       float widthFactor, float heightFactor, float& width, float& height) {
  height = heightFactor * GetSectionDrawingHeight(flume, section, k);
  width = widthFactor * GetSectionSketchWidth(section, GetSectionWallHeight(k, section, flume));
  if (width == 0 || !std::isfinite(width) || !std::isfinite(height)) {
    if (!std::isfinite(width)) width = 0;
    if (!std::isfinite(height)) height = 0;
    return;
  }
  const float r = scene.SurfaceHeight() / scene.SurfaceWidth();
  if (height / width > r)
    width = height / r;
  else
    height = width * r;
}

void FitSectionPictures(const FlumeRecord& flume, const SketchScene& scene, float widthFactor, float heightFactor,
                        float& width, float& height) {
  width = 0;
  height = 0;
  for (int k = 0; k < 3; ++k) {
    float w = 0, h = 0;
    FitSectionPicture(flume, flume.Sections[k], k, scene, widthFactor, heightFactor, w, h);
    width = std::max(width, w);
    height = std::max(height, h);
  }
}

// ---- the helpers ----

void ShowSectionShapeParts(const CrossSection& section, SketchWindow& window, int block) {
  SketchScene& sc = window.SceneOfBlock(block);
  const char* shown = ShapePartsText(section.ShapeCode);
  for (int i = 0; i < 11; ++i) sc.SetVisible(BlockPart(kShapeParts[i], block), shown[i] == 'T');
}

void ShowSectionDimFields(const CrossSection& section, SketchWindow& window, int block) {
  SketchScene& sc = window.SceneOfBlock(block);
  const bool editor = window.Kind == SketchWindowKind::SectionEditor;
  for (int i = 0; i < 8; ++i) {
    const bool used = ShapeUsesValue(section.ShapeCode, static_cast<SectionValue>(i));
    sc.SetVisible(DimText(block, i), used);
    if (editor) {
      sc.SetVisible({Part::SecDimLbl, i}, used);
      sc.SetVisible({Part::DimValLbl, i}, used);
    }
  }
}

void ShowSectionDimensions(SketchWindow& window, const CrossSection& s, SketchMode mode, bool showDims, int block) {
  SketchScene& sc = window.SceneOfBlock(block);
  if (showDims) {
    const bool dims = mode == SketchMode::Dimensioned;
    const char* ratio = dims ? ":1" : "";
    const std::string texts[8] = {
        LengthText(s.BottomWidth),
        RatioText(s.Z1) + ratio,
        LengthText(s.DiameterOrFocus),
        LengthText(s.OuterWidth),
        RatioText(s.Z2) + ratio,
        RatioText(s.Z3) + ratio,
        (dims ? "D1, Inner Sill Height = " : "") + LengthText(s.D1),
        (dims ? "D2, Inner Channel Depth = " : "") + LengthText(s.D2),
    };
    for (int i = 0; i < 8; ++i) sc.SetCaption(DimText(block, i), texts[i]);
    if (dims) {
      int16_t flag = 0;
      sc.SetCaption({Part::SillWidthLabel, block}, "Sill width = " + LengthText(ComputeTopWidth(0, s, flag)));
    }
  }
  if (window.Kind == SketchWindowKind::SectionEditor) {
    sc.SetCaption({Part::SecDimLbl, 1}, s.ShapeCode == ShapeComplexTrapezoid ? "&Z1 = " : "&Z = ");
    if (HasDiameter(s.ShapeCode))
      sc.SetCaption({Part::SecDimLbl, 2}, "Di&ameter = ");
    else if (HasFocus(s.ShapeCode))
      sc.SetCaption({Part::SecDimLbl, 2}, "Foc&al Distance, 2f = ");
  }
}

void KeepSectionTextsClear(SketchScene& scene, int block, const CrossSection& section, float wallHeight) {
  const int shape = section.ShapeCode;
  const float D = section.DiameterOrFocus;
  // What a text that has no slope leader names, in surface units: a width
  // its line; a diameter the circle's chord through its centre, or at the
  // wall top where that is lower; a focal length the focus.
  auto anchorOf = [&](int i) -> std::optional<CaptionGroup::Anchor> {
    CaptionGroup::Anchor a;
    a.FarLeader = {Part::CaptionLeader, 8 * block + i};
    a.Reach = scene.Get(DimText(block, i)).Height;
    auto onLine = [&](Part part) -> std::optional<CaptionGroup::Anchor> {
      const PrimitiveKey line = BlockPart(part, block);
      if (!scene.Has(line) || !scene.Visible(line)) return std::nullopt;
      const Primitive& l = scene.Get(line);
      a.X1 = l.X1, a.Y1 = l.Y1, a.X2 = l.X2, a.Y2 = l.Y2;
      return a;
    };
    auto at = [&](float x1, float x2, float y) {
      a.X1 = scene.ToSurfaceX(x1), a.X2 = scene.ToSurfaceX(x2);
      a.Y1 = a.Y2 = scene.ToSurfaceY(y);
      return std::optional<CaptionGroup::Anchor>(a);
    };
    if (i == 0) return onLine(shape == ShapeComplexTrapezoid ? Part::InnerBottomLine : Part::BottomLine);
    if (i == 3) return onLine(Part::BottomLine);
    if (i != 2) return std::nullopt;
    if (HasFocus(shape)) return at(0, 0, D / 2);
    if (!HasDiameter(shape)) return std::nullopt;
    const float y = std::min(D / 2, wallHeight);
    const float inside = D * D / 4 - (D / 2 - y) * (D / 2 - y);
    const float half = inside > 0 ? std::sqrt(inside) : 0;
    return at(-half, half, y);
  };
  std::vector<CaptionGroup> groups;
  for (int i = 0; i < 8; ++i) {
    const PrimitiveKey text = DimText(block, i);
    if (!scene.Has(text) || !scene.Visible(text)) continue;
    CaptionGroup group{{text}, {}, {}};
    // A slope text's leader starts on its side nearer the slope line.
    const Primitive& t = scene.Get(text);
    for (int j = 0; j < 3; ++j) {
      const PrimitiveKey leader{Part::SlopeLeader, 3 * block + j};
      if (!scene.Has(leader) || !scene.Visible(leader)) continue;
      const Primitive& l = scene.Get(leader);
      const bool onSide = std::fabs(l.X1 - t.Left) < 0.5f || std::fabs(l.X1 - (t.Left + t.Width)) < 0.5f;
      if (onSide && l.Y1 >= t.Top - 0.5f && l.Y1 <= t.Top + t.Height + 0.5f) group.Leaders.push_back(leader);
    }
    if (group.Leaders.empty()) group.Names = anchorOf(i);
    groups.push_back(group);
  }
  groups.push_back({{BlockPart(Part::SillWidthLabel, block)}, {}, {}});
  KeepCaptionsClear(scene, groups, 0);
}

void AlignTextBoxToLabel(SketchScene& scene, PrimitiveKey box, PrimitiveKey label) {
  const BoxPlace l = scene.Box(label);
  const BoxPlace b = scene.Box(box);
  scene.Move(box, l.Left, l.Top - std::fabs(l.Height) / 2 + std::fabs(b.Height) / 1.6f);
}

void PlaceSectionDimBox(SketchWindow& window, int block, int dimIndex, SketchMode mode) {
  SketchScene& sc = window.SceneOfBlock(block);
  if (mode == SketchMode::Editor)
    AlignTextBoxToLabel(sc, DimText(block, dimIndex), {Part::DimValLbl, dimIndex});
  else if (mode == SketchMode::Dimensioned)
    sc.SetVisible(DimText(block, dimIndex), false);
}

void PlaceSectionSegment(SketchScene& scene, PrimitiveKey line, float x1, float x2, float y, bool showDims,
                         SketchWindow& /*window*/, int block, int dimIndex, int16_t anchor, SketchMode mode) {
  PrimitiveKey text = kDummyTxt, companion = kDummyTxt;
  if (mode == SketchMode::Editor) {
    text = DimText(block, dimIndex);
    companion = {Part::DimValLbl, dimIndex};
  } else if (mode == SketchMode::Dimensioned) {
    text = DimText(block, dimIndex);
  }
  scene.PlaceLine(line, x1, y, x2, y);
  if (mode == SketchMode::EndView || !showDims) return;
  const BoxPlace t = scene.Box(text);
  float top = y + t.Height / 2;
  if (anchor == AnchorAbove)
    top = y + 1.1f * t.Height;
  else if (anchor == AnchorBelow)
    top = y - 0.1f * t.Height;
  const float left = (x1 + x2 - t.Width) / 2;
  if (mode == SketchMode::Dimensioned) {
    scene.Move(text, left, top);
    return;
  }
  if (y >= scene.FrameBottom() && y <= scene.Frame().Top)
    scene.Move(text, left, top);
  else
    AlignTextBoxToLabel(scene, text, companion);
}

void PlaceSlopeLabel(SketchScene& scene, PrimitiveKey label, PrimitiveKey leader, PrimitiveKey slopeLine,
                     int16_t side) {
  const LineEnds s = scene.Line(slopeLine);
  const BoxPlace l = scene.Box(label);
  const float mid = (s.X1 + s.X2) / 2;
  const float left = side == 1 ? mid - 1.5f * l.Width : mid;
  const float top = s.Y1 + 0.2f * (s.Y2 - s.Y1);
  scene.Move(label, left, top);
  const float fromX = side == 1 ? left + l.Width : left;
  scene.PlaceLine(leader, fromX, top - l.Height / 3, s.X1 + 0.3f * (s.X2 - s.X1), s.Y1 + 0.3f * (s.Y2 - s.Y1));
}

void PlaceSectionSegmentPair(SketchScene& scene, float x1, float y1, float x2, float y2, PrimitiveKey right,
                             PrimitiveKey left, SketchMode mode, int slopeIndex, SketchWindow& /*window*/, int block,
                             int dimIndex, int16_t direction) {
  PrimitiveKey leader = kDummyLine, text = kDummyTxt;
  if (mode == SketchMode::Editor) {
    text = DimText(block, dimIndex);
  } else if (mode == SketchMode::Dimensioned) {
    leader = {Part::SlopeLeader, 3 * block + slopeIndex};
    text = DimText(block, dimIndex);
  }
  scene.PlaceLine(right, x1, y1, x2, y2);
  scene.PlaceLine(left, -x1, y1, -x2, y2);
  if (direction != 0 && direction != 1) return;
  const PrimitiveKey labelled = direction == 0 ? right : left;
  if (mode == SketchMode::Editor) {
    PositionSlopeIndicator(scene, {Part::SlopeExtLineH, slopeIndex}, {Part::SlopeExtLineV, slopeIndex},
                           {Part::SlopeText1, slopeIndex}, text, labelled, direction);
  } else if (mode == SketchMode::Dimensioned) {
    PlaceSlopeLabel(scene, text, leader, labelled, direction);
  }
}

// ---- drawing ----

void DrawSectionView(const CrossSection& section, SketchWindow& window, int k, int block, SketchScene& scene,
                     float width, float height, bool showDims, SketchMode mode, const FlumeRecord& flume) {
  const FlumeRecord& current = window.Current();
  const float T = mode == SketchMode::Editor ? GetSectionDrawingHeight(current, section, k)
                                             : flume.ChannelDepth + flume.BedDrop;
  const float Hw = GetSectionWallHeight(k, section, current);
  const float Y0 = GetSectionInvertOffset(k, section, current);
  DrawCrossSection(section, T, Hw, Y0, window, block, scene, width, height, showDims, mode, flume);
}

void DrawCrossSection(const CrossSection& section, float totalHeight, float wallHeight, float invertOffset,
                      SketchWindow& window, int block, SketchScene& scene, float width, float height, bool showDims,
                      SketchMode mode, const FlumeRecord& flume) {
  Sketches().DrawingInProgress = kTrue;
  try {
    window.LetEventsRun();
    SectionDrawing d(window, scene, block, mode, section, flume, wallHeight);
    if (d.Editor()) {
      for (Part p : {Part::Centerline, Part::FocusLineH, Part::FocusLineV}) scene.SetVisible({p, 0}, false);
      HideD1D2Indicators(scene);
    }
    ShowSectionDimensions(window, section, mode, showDims, block);
    PrepareBlock(d, section, totalHeight, invertOffset, width, height, showDims);
    bool finish = true;
    switch (section.ShapeCode) {
      case 1: d.Shape1(); break;
      case 2: d.Shape2(); break;
      case 3: d.Shape3(); break;
      case 4: d.Shape4(); break;
      case 5: d.Shape5(); break;
      case 6: d.Shape6(); break;
      case 7: finish = d.Shape7(); break;
      case 8: d.Shape8(); break;
      case 9: d.Shape9(); break;
      case 10: d.Shape10(); break;
      case 11: d.Shape11(); break;
      case 12: d.Shape12(); break;
      case 13: d.Shape13(); break;
      case 14: d.Shape14(); break;
      default: break;
    }
    if (finish) FinishBlock(d);
    if (d.Editor()) d.KeepBoxesClear();
    if (d.Dimensioned() && showDims) KeepSectionTextsClear(scene, block, section, wallHeight);
  } catch (const std::exception&) {
    // A failure ends the drawing where it happened; what was placed stays.
  }
  Sketches().DrawingInProgress = kFalse;
}

}  // namespace trovalin
