#include "editor/ProfileLayout.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "editor/SceneClearance.h"

namespace trovalin {

namespace {

PrimitiveKey K(Part p, int i = 0) { return {p, i}; }

bool IsWater(Part p) {
  return p == Part::WaterLine || p == Part::MovingCrest || p == Part::MovingCrestVertical;
}
bool IsDrawnLine(Part p) {
  return IsWater(p) || p == Part::Line1 || p == Part::DimLine || p == Part::GageLine;
}
// Every shown member of the group inside the picture, crossed by no drawn
// line and lying on no other caption or control (`waterOnly`: crossed by no
// water line, wherever it stands).
bool GroupClear(const SketchScene& sc, const std::vector<PrimitiveKey>& group, bool waterOnly) {
  for (PrimitiveKey m : group) {
    const Primitive& r = sc.Get(m);
    if (!waterOnly && (r.Left < 0 || r.Top < 0 || r.Left + r.Width > sc.SurfaceWidth() ||
                       r.Top + r.Height > sc.SurfaceHeight())) {
      return false;
    }
    for (PrimitiveKey k : sc.DrawingOrder()) {
      if (std::find(group.begin(), group.end(), k) != group.end()) continue;
      const Primitive& q = sc.Get(k);
      if (!q.Visible) continue;
      if (q.Kind == PrimitiveKind::Line) {
        if ((waterOnly ? IsWater(k.part) : IsDrawnLine(k.part)) && LineCrossesBox(q, r)) return false;
      } else if (!waterOnly && TakesRoom(q) && BoxesOverlap(q, r)) {
        return false;
      }
    }
  }
  return true;
}

// The highest (`highest`) or the lowest y, in frame units, of the shown
// lines over the x range (water lines only, or every drawn line); false
// when no line runs there.
bool LineExtentOver(const SketchScene& sc, float left, float right, bool waterOnly, bool highest, float& y) {
  bool found = false;
  auto take = [&](float v) {
    if (!found || (highest ? v > y : v < y)) y = v;
    found = true;
  };
  for (PrimitiveKey k : sc.DrawingOrder()) {
    const Primitive& q = sc.Get(k);
    if (!q.Visible || q.Kind != PrimitiveKind::Line || !(waterOnly ? IsWater(k.part) : IsDrawnLine(k.part))) continue;
    const LineEnds l = sc.Line(k);
    const float lo = std::min(l.X1, l.X2), hi = std::max(l.X1, l.X2);
    if (hi < left || lo > right) continue;
    if (l.X1 == l.X2) {
      take(l.Y1);
      take(l.Y2);
      continue;
    }
    for (float x : {std::clamp(left, lo, hi), std::clamp(right, lo, hi)})
      take(l.Y1 + (l.Y2 - l.Y1) * (x - l.X1) / (l.X2 - l.X1));
  }
  return found;
}

void Shift(SketchScene& sc, const std::vector<PrimitiveKey>& group, float dy) {
  for (PrimitiveKey m : group) sc.Move(m, sc.Left(m), sc.Top(m) + dy);
}

// Tries the pair at its own place, above the water over it, below the lines
// under it; keeps the first that is clear.
void ClearOfWater(SketchScene& sc, const std::vector<PrimitiveKey>& group, float g) {
  float left = std::numeric_limits<float>::max(), right = -left, top = right, bottom = left;
  for (PrimitiveKey m : group) {
    const BoxPlace b = sc.Box(m);
    left = std::min(left, b.Left);
    right = std::max(right, b.Left + b.Width);
    top = std::max(top, b.Top);
    bottom = std::min(bottom, b.Top - b.Height);
  }
  std::vector<float> shifts = {0};
  float y = 0;
  if (LineExtentOver(sc, left, right, true, true, y)) shifts.push_back(y + g - bottom);
  if (LineExtentOver(sc, left, right, false, false, y)) shifts.push_back(y - g - top);
  for (bool waterOnly : {false, true}) {
    float moved = 0;
    for (float dy : shifts) {
      Shift(sc, group, dy - moved);
      moved = dy;
      if (GroupClear(sc, group, waterOnly)) return;
    }
    Shift(sc, group, -moved);
  }
}

}  // namespace

void AddProfileParts(SketchScene& scene, SketchWindowKind kind, const SketchControlSizes& sizes) {
  const bool screen = kind == SketchWindowKind::FlumeDimensions;
  // Circles at the back, their masks in front of them, lines and texts in front of all.
  scene.Add({Part::MovableCrestRadius, 0}, PrimitiveKind::Circle);
  for (int p = 0; p < 2; ++p) scene.Add({Part::MovingCrestRadius, p}, PrimitiveKind::Circle);
  scene.Add({Part::BlankBox, 7}, PrimitiveKind::Mask);
  scene.Add({Part::BlankBox, 8}, PrimitiveKind::Mask);
  for (int p = 0; p < 2; ++p) {
    scene.Add({Part::MovingCrestBlankBoxVertical, p}, PrimitiveKind::Mask);
    scene.Add({Part::MovingCrestBlankBoxHorizontal, p}, PrimitiveKind::Mask);
  }
  for (int i = 0; i <= 5; ++i) scene.Add({Part::Line1, i}, PrimitiveKind::Line);
  PrimitiveStyle thin;
  thin.Color = 0x404040;
  for (int i = 0; i <= 6; ++i) {
    scene.Add({Part::DimLine, i}, PrimitiveKind::Line);
    scene.SetStyle({Part::DimLine, i}, thin);
  }
  for (int i = 0; i < 2; ++i) scene.Add({Part::GageLine, i}, PrimitiveKind::Line);
  for (int i = 0; i < 16; ++i) scene.Add({Part::GageMark, i}, PrimitiveKind::Line);
  PrimitiveStyle blue;
  blue.Color = 0x0000FF;
  for (int p = 0; p < 2; ++p) {
    blue.LineWidth = p == 0 ? 2.0f : 1.0f;
    for (int k = 0; k <= 10; ++k) {
      scene.Add({Part::WaterLine, 11 * p + k}, PrimitiveKind::Line);
      scene.SetStyle({Part::WaterLine, 11 * p + k}, blue);
    }
    scene.Add({Part::MovingCrest, p}, PrimitiveKind::Line);
    scene.Add({Part::MovingCrestVertical, p}, PrimitiveKind::Line);
  }
  static constexpr const char* kLabels[] = {"Channel Depth", "Sill Height", "Approach", "Converge",
                                            "Control",       "Expansion",   "Slope",    "Bed Drop",
                                            "Radius",        "Gage",        "Tailwater", "1"};
  for (int i = 0; i < 12; ++i) {
    scene.Add({Part::Label2, i}, PrimitiveKind::Text);
    scene.SetCaption({Part::Label2, i}, kLabels[i]);
    scene.SetVisible({Part::Label2, i}, true);
  }
  for (int i = 0; i <= 8; ++i) {
    const PrimitiveKey box{Part::BPTxt, i};
    if (screen) {
      scene.Add(box, PrimitiveKind::ValueBox);
      scene.SetFixedSize(box, sizes.ValueBoxWidth, sizes.ValueBoxHeight);
    } else {
      scene.Add(box, PrimitiveKind::Text);
    }
  }
  PrimitiveStyle right;
  right.Align = TextAlign::Right;
  scene.Add({Part::ConvergingSlopeLabel, 0}, PrimitiveKind::Text);
  scene.SetStyle({Part::ConvergingSlopeLabel, 0}, right);
  scene.Add({Part::UnitsLabel, 0}, PrimitiveKind::Text);
  scene.Add({Part::UnitsAbbrevLabel, 0}, PrimitiveKind::Text);

  if (screen) {
    const PrimitiveKey description{Part::BPTxt, 9};
    scene.Add(description, PrimitiveKind::ValueBox);
    scene.SetFixedSize(description, scene.SurfaceWidth() / 2, sizes.ValueBoxHeight);
    scene.SetVisible(description, true);
    for (int p = 0; p < 2; ++p) {
      const PrimitiveKey check{Part::ShowWSPChk, p};
      scene.Add(check, PrimitiveKind::CheckBox);
      scene.SetCaption(check, p == 0 ? "Ma&x WSP" : "Mi&n WSP");
      scene.SetFixedSize(check, sizes.CheckBoxWidth, sizes.CheckBoxHeight);
      scene.SetVisible(check, true);
    }
  } else {
    // On paper no widget covers what lies under a value: a water line
    // stops at the value's edges, as it does at the window's box.
    PrimitiveStyle opaque;
    opaque.Opaque = true;
    for (int i = 0; i <= 8; ++i) scene.SetStyle({Part::BPTxt, i}, opaque);
  }
  scene.SetVisible({Part::BPTxt, 0}, true);
  const PrimitiveKey frame{Part::ExpStyleFrame, 0};
  scene.Add(frame, PrimitiveKind::Frame);
  scene.SetFixedSize(frame, sizes.OptionWidth, 3 * sizes.OptionHeight);
  static constexpr const char* kOptions[] = {"Abru&pt Expansion", "Gradua&l Expansion", "Trun&cated Ramp"};
  for (int i = 0; i < 3; ++i) {
    const PrimitiveKey option{Part::RampStyleOption, i};
    scene.Add(option, PrimitiveKind::OptionButton);
    scene.SetCaption(option, kOptions[i]);
    scene.SetFixedSize(option, sizes.OptionWidth, sizes.OptionHeight);
  }
  PlaceProfileTopRow(scene, kind);
}

void PlaceProfileTopRow(SketchScene& scene, SketchWindowKind kind) {
  const float pad = 4;
  const float lineHeight = scene.Get({Part::Label2, 0}).Height;
  const float width = scene.SurfaceWidth();
  // The channel-depth caption stands left of its box, level with it, the
  // unit abbreviation (placed with the values) beside it on the same line.
  const float captionWidth = scene.Get({Part::Label2, 0}).Width;
  const Primitive& depth = scene.Get({Part::BPTxt, 0});
  const float boxHeight = depth.Height;
  const float top = pad;
  scene.SetSurfacePosition({Part::Label2, 0}, pad, top + 0.2f * boxHeight + (boxHeight - lineHeight) / 2);
  scene.SetSurfacePosition({Part::BPTxt, 0}, pad + captionWidth + pad, top + 0.2f * boxHeight);

  // The expansion options at the upper right, under the units caption.
  const Primitive& frame = scene.Get({Part::ExpStyleFrame, 0});
  const float frameLeft = width - frame.Width - pad;
  const float frameTop = pad + 1.5f * lineHeight;
  scene.SetSurfacePosition({Part::ExpStyleFrame, 0}, frameLeft, frameTop);
  for (int i = 0; i < 3; ++i) {
    const PrimitiveKey option{Part::RampStyleOption, i};
    scene.SetSurfacePosition(option, frameLeft, frameTop + scene.Get(option).Height * static_cast<float>(i));
  }
  if (kind != SketchWindowKind::FlumeDimensions) return;

  // The water-surface boxes stand at the picture's left edge; each drawing
  // gives them their tops by the sill height's box.
  for (int p = 0; p < 2; ++p) {
    const PrimitiveKey check{Part::ShowWSPChk, p};
    scene.SetSurfacePosition(check, pad, scene.Get(check).Top);
  }

  // The description takes the room between the channel depth with its unit
  // and the units caption at the upper right (both placed by the values'
  // display, which runs this again with their captions in force).
  const float abbrev = scene.Get({Part::UnitsAbbrevLabel, 0}).Width;
  const float units = scene.Get({Part::UnitsLabel, 0}).Width;
  const float left = depth.Left + depth.Width + 1.2f * abbrev + 2 * pad;
  const float right = 0.995f * width - units - 2 * pad;
  const PrimitiveKey description{Part::BPTxt, 9};
  scene.SetFixedSize(description, std::max(right - left, 4 * pad), scene.Get(description).Height);
  scene.SetSurfacePosition(description, left, pad);
}

}  // namespace trovalin

namespace trovalin {

void PlaceCaptionsClearOfWater(SketchScene& sc) {
  const float g = 0.02f * sc.Frame().Height;
  const PrimitiveKey dropBox = K(Part::BPTxt, 7), dropLabel = K(Part::Label2, 7);
  const PrimitiveKey slopeBox = K(Part::BPTxt, 6), slopeLabel = K(Part::Label2, 6);
  // Their own places: the bed-drop box at the downstream end of the tailwater
  // bed with its caption before it; the slope box on the crest level, ending
  // with the triangle's horizontal leg, its caption over it.
  if (sc.Visible(K(Part::Line1, 5))) {
    const LineEnds bed = sc.Line(K(Part::Line1, 5));
    const float xN = bed.X2, yT = bed.Y1;
    sc.Move(dropLabel, xN - 1.1f * sc.Width(dropLabel) - sc.Width(dropBox), yT + g + sc.Height(dropLabel));
    sc.Move(dropBox, xN - sc.Width(dropBox), yT + g + sc.Height(dropBox));
    ClearOfWater(sc, {dropBox, dropLabel}, g);
  }
  if (sc.Visible(slopeBox) && sc.Visible(K(Part::Line1, 2))) {
    const float yS = sc.Line(K(Part::Line1, 2)).Y1;
    const LineEnds leg = sc.Line(K(Part::DimLine, 5));
    sc.Move(slopeBox, leg.X2 - sc.Width(slopeBox), yS + g + sc.Height(slopeBox));
    // Over the box; on paper, where the value is a plain text no higher
    // than the caption, wholly over it.
    sc.Move(slopeLabel, sc.Left(slopeBox),
            sc.Top(slopeBox) + std::max(0.9f * sc.Height(slopeBox), sc.Height(slopeLabel)));
    ClearOfWater(sc, {slopeBox, slopeLabel}, g);
  }
}

void PlaceProfileCaptionsClear(SketchScene& sc) {
  auto pair = [](int i) { return CaptionGroup{{K(Part::Label2, i), K(Part::BPTxt, i)}, {}, {}}; };
  auto alone = [](PrimitiveKey k) { return CaptionGroup{{k}, {}, {}}; };
  // The water surfaces' check boxes stand by the sill height and go with it.
  const CaptionGroup sill{{K(Part::Label2, 1), K(Part::BPTxt, 1), K(Part::ShowWSPChk, 0), K(Part::ShowWSPChk, 1)}, {}, {}};
  const std::vector<CaptionGroup> groups = {alone(K(Part::Label2, 9)), sill, pair(2), pair(3), pair(4), pair(5),
                                            alone(K(Part::Label2, 10)), pair(7), pair(6), alone(K(Part::Label2, 11)),
                                            alone(K(Part::ConvergingSlopeLabel)), pair(8)};
  KeepCaptionsClear(sc, groups, 0);
}

}  // namespace trovalin
