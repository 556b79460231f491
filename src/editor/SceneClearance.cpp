#include "editor/SceneClearance.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace trovalin {

bool LineCrossesBox(const Primitive& line, const Primitive& r) {
  const float inset = 0.5f;
  const float left = r.Left + inset, right = r.Left + r.Width - inset;
  const float top = r.Top + inset, bottom = r.Top + r.Height - inset;
  if (right <= left || bottom <= top) return false;
  // Liang-Barsky: the part of the segment inside the box is not empty.
  float t0 = 0, t1 = 1;
  const float dx = line.X2 - line.X1, dy = line.Y2 - line.Y1;
  const float p[4] = {-dx, dx, -dy, dy};
  const float q[4] = {line.X1 - left, right - line.X1, line.Y1 - top, bottom - line.Y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const float t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

bool DrawingCrossesBox(const SketchScene& scene, const Primitive& drawn, const Primitive& box) {
  if (!drawn.Visible) return false;
  if (drawn.Kind == PrimitiveKind::Line) return LineCrossesBox(drawn, box);
  if (drawn.Kind != PrimitiveKind::Circle && drawn.Kind != PrimitiveKind::Ellipse) return false;
  const float a = drawn.Width / 2, b = drawn.Height / 2;
  if (!(a > 0) || !(b > 0)) return false;
  std::vector<const Primitive*> masks;
  for (PrimitiveKey k : scene.DrawingOrder()) {
    const Primitive& m = scene.Get(k);
    if (m.Visible && m.Kind == PrimitiveKind::Mask) masks.push_back(&m);
  }
  auto hidden = [&](float x, float y) {
    return std::any_of(masks.begin(), masks.end(), [&](const Primitive* m) {
      return x >= m->Left && x <= m->Left + m->Width && y >= m->Top && y <= m->Top + m->Height;
    });
  };
  // The outline as a chain of short chords, those under a mask left out.
  const float cx = drawn.Left + a, cy = drawn.Top + b;
  constexpr int kChords = 120;
  Primitive chord;
  chord.Kind = PrimitiveKind::Line;
  chord.X1 = cx + a;
  chord.Y1 = cy;
  bool fromHidden = hidden(chord.X1, chord.Y1);
  for (int i = 1; i <= kChords; ++i) {
    const double t = 2 * 3.14159265358979 * i / kChords;
    chord.X2 = cx + a * static_cast<float>(std::cos(t));
    chord.Y2 = cy + b * static_cast<float>(std::sin(t));
    const bool toHidden = hidden(chord.X2, chord.Y2);
    if (!fromHidden && !toHidden && LineCrossesBox(chord, box)) return true;
    chord.X1 = chord.X2;
    chord.Y1 = chord.Y2;
    fromHidden = toHidden;
  }
  return false;
}

bool BoxesOverlap(const Primitive& a, const Primitive& b) {
  return a.Left + 1 < b.Left + b.Width && b.Left + 1 < a.Left + a.Width && a.Top + 1 < b.Top + b.Height &&
         b.Top + 1 < a.Top + a.Height;
}

bool TakesRoom(const Primitive& p) {
  switch (p.Kind) {
    case PrimitiveKind::Text: return !p.Caption.empty();
    case PrimitiveKind::ValueBox:
    case PrimitiveKind::CheckBox:
    case PrimitiveKind::Button:
    case PrimitiveKind::OptionButton:
    case PrimitiveKind::Frame: return true;
    default: return false;
  }
}

bool HidesWhatLiesBehind(const Primitive& p) {
  switch (p.Kind) {
    case PrimitiveKind::Text: return p.Style.Opaque;
    case PrimitiveKind::ValueBox:
    case PrimitiveKind::CheckBox:
    case PrimitiveKind::Button:
    case PrimitiveKind::OptionButton: return true;
    default: return false;
  }
}

bool MoveGroupClear(SketchScene& scene, const std::vector<PrimitiveKey>& group, const std::function<bool()>& clear,
                    float stepX, float stepY, float reachX, float reachY) {
  if (clear()) return true;
  if (!(stepX > 0) || !(stepY > 0)) return false;
  const int nx = static_cast<int>(reachX / stepX), ny = static_cast<int>(reachY / stepY);
  std::vector<std::pair<int, int>> steps;
  for (int i = -nx; i <= nx; ++i)
    for (int j = -ny; j <= ny; ++j)
      if (i != 0 || j != 0) steps.emplace_back(i, j);
  // The nearest first, measured in steps; level moves before upright ones.
  std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) {
    return a.first * a.first + a.second * a.second < b.first * b.first + b.second * b.second;
  });
  std::vector<std::pair<float, float>> home;
  for (PrimitiveKey k : group) home.emplace_back(scene.Get(k).Left, scene.Get(k).Top);
  auto moveTo = [&](float dx, float dy) {
    for (std::size_t m = 0; m < group.size(); ++m)
      scene.SetSurfacePosition(group[m], home[m].first + dx, home[m].second + dy);
  };
  for (const auto& [i, j] : steps) {
    moveTo(static_cast<float>(i) * stepX, static_cast<float>(j) * stepY);
    if (clear()) return true;
  }
  moveTo(0, 0);
  return false;
}

void KeepCaptionsClear(SketchScene& scene, const std::vector<CaptionGroup>& groups, float margin) {
  // Which group each member belongs to, so a caption of a later group does
  // not hold an earlier one back.
  std::map<PrimitiveKey, std::size_t> groupOf;
  for (std::size_t g = 0; g < groups.size(); ++g)
    for (PrimitiveKey k : groups[g].Members) groupOf[k] = g;
  std::map<PrimitiveKey, std::size_t> drawnAt;
  for (PrimitiveKey k : scene.DrawingOrder()) drawnAt.emplace(k, drawnAt.size());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const CaptionGroup& group = groups[g];
    std::vector<PrimitiveKey> shown;
    for (PrimitiveKey k : group.Members)
      if (scene.Has(k) && scene.Visible(k)) shown.push_back(k);
    if (shown.empty()) continue;
    auto clear = [&]() {
      for (PrimitiveKey m : shown) {
        const Primitive& r = scene.Get(m);
        if (r.Left < 0 || r.Top < 0 || r.Left + r.Width > scene.SurfaceWidth() ||
            r.Top + r.Height > scene.SurfaceHeight())
          return false;
        Primitive wide = r;
        wide.Left -= margin;
        wide.Top -= margin;
        wide.Width += 2 * margin;
        wide.Height += 2 * margin;
        for (PrimitiveKey k : scene.DrawingOrder()) {
          const Primitive& q = scene.Get(k);
          if (!q.Visible) continue;
          if (q.Kind == PrimitiveKind::Line || q.Kind == PrimitiveKind::Circle || q.Kind == PrimitiveKind::Ellipse) {
            if (std::find(group.Leaders.begin(), group.Leaders.end(), k) != group.Leaders.end()) continue;
            // An opaque value hides what is drawn behind it.
            if (HidesWhatLiesBehind(r) && drawnAt[k] < drawnAt[m]) continue;
            if (DrawingCrossesBox(scene, q, wide)) return false;
            continue;
          }
          if (!TakesRoom(q)) continue;
          const auto owner = groupOf.find(k);
          if (owner != groupOf.end() && owner->second >= g) continue;
          if (BoxesOverlap(q, r)) return false;
        }
      }
      return true;
    };
    const PrimitiveKey first = shown.front();
    const float left = scene.Get(first).Left, top = scene.Get(first).Top;
    float height = 0;
    for (PrimitiveKey m : shown) height = std::max(height, scene.Get(m).Height);
    const float step = std::max(1.0f, height / 4);
    if (!MoveGroupClear(scene, shown, clear, 2 * step, step, 12 * height, 4 * height)) continue;
    const float dx = scene.Get(first).Left - left, dy = scene.Get(first).Top - top;
    if (dx == 0 && dy == 0) continue;
    for (PrimitiveKey leader : group.Leaders) {
      if (!scene.Has(leader) || !scene.Visible(leader)) continue;
      const LineEnds l = scene.Line(leader);
      const float fx = scene.FromSurfaceX(dx) - scene.FromSurfaceX(0), fy = scene.FromSurfaceY(dy) - scene.FromSurfaceY(0);
      scene.PlaceLine(leader, l.X1 + fx, l.Y1 + fy, l.X2, l.Y2);
    }
  }
}

}  // namespace trovalin
