/*
 * Tests whether lines, outlines and boxes of a SketchScene meet, all in surface units, and moves
 * caption groups to the nearest place where they stand clear. LineCrossesBox is the base test:
 * DrawingCrossesBox breaks circle and ellipse outlines into chords for it, NearestBetween uses it
 * to find a segment that runs through a box, and KeepCaptionsClear joins these with BoxesOverlap,
 * TakesRoom and HidesWhatLiesBehind into a `clear` test that MoveGroupClear tries at a grid of
 * offsets. Groups are taken in the order given, so an earlier group's final place blocks later
 * groups while later groups never hold an earlier one back. After a group moves, the first ends of
 * its leaders follow it.
 */
#include "editor/SceneClearance.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace trovalin {

bool LineCrossesBox(const Primitive& line, const Primitive& r) {
  // The half-unit inset shrinks the box, so a segment that lies exactly on an edge or only touches
  // a corner does not cross it; a box one unit wide or high, or less, has no inside left and is
  // never crossed.
  const float inset = 0.5f;
  const float left = r.Left + inset, right = r.Left + r.Width - inset;
  const float top = r.Top + inset, bottom = r.Top + r.Height - inset;
  if (right <= left || bottom <= top) return false;
  // Liang-Barsky: the part of the segment inside the box is not empty.
  float t0 = 0, t1 = 1;
  const float dx = line.X2 - line.X1, dy = line.Y2 - line.Y1;
  // Liang-Barsky terms for the left, right, top and bottom edges: the point X1 + t·dx, Y1 + t·dy
  // is inside edge i when p[i]·t <= q[i].
  const float p[4] = {-dx, dx, -dy, dy};
  const float q[4] = {line.X1 - left, right - line.X1, line.Y1 - top, bottom - line.Y1};
  for (int i = 0; i < 4; ++i) {
    // A segment parallel to an edge lies wholly outside when q is negative; otherwise that edge
    // puts no limit on t.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const float t = q[i] / p[i];
    // Entering edges raise t0 and leaving edges lower t1. Example: (0,5)-(20,5) against Left 10,
    // Width 10, Top 0, Height 10 gives left 10.5 and right 19.5, so t0 = 0.525 and t1 = 0.975; dy
    // is 0 and both q values are 4.5, so it crosses.
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

bool DrawingCrossesBox(const SketchScene& scene, const Primitive& drawn, const Primitive& box) {
  // Only lines, circles and ellipses count as drawn strokes; any other kind, and anything hidden,
  // crosses nothing.
  if (!drawn.Visible) return false;
  if (drawn.Kind == PrimitiveKind::Line) return LineCrossesBox(drawn, box);
  if (drawn.Kind != PrimitiveKind::Circle && drawn.Kind != PrimitiveKind::Ellipse) return false;
  const float a = drawn.Width / 2, b = drawn.Height / 2;
  // Written as !(a > 0) so a NaN size is refused as well as a zero or negative one.
  if (!(a > 0) || !(b > 0)) return false;
  // Every visible mask in the scene counts, wherever it stands in the drawing order; a point on a
  // mask's edge counts as hidden.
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
  // 120 chords are 3-degree steps from the rightmost point back to it; a chord with either end
  // hidden is skipped whole, even if part of it is uncovered.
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
  // Each test has a one-unit allowance: a at Left 0, Width 10 and b at Left 9 give 9 + 1 < 10
  // false, so boxes sharing a one-unit strip do not overlap.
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
    // Unlike TakesRoom, a frame hides nothing, and a text hides only when its style is opaque.
    case PrimitiveKind::Text: return p.Style.Opaque;
    case PrimitiveKind::ValueBox:
    case PrimitiveKind::CheckBox:
    case PrimitiveKind::Button:
    case PrimitiveKind::OptionButton: return true;
    default: return false;
  }
}

BoxToSegment NearestBetween(const BoxPlace& box, float x1, float y1, float x2, float y2) {
  const float left = box.Left, right = box.Left + box.Width, top = box.Top, bottom = box.Top + box.Height;
  BoxToSegment best;
  // -1 marks that no pair has been measured; later pairs replace the best only when strictly
  // nearer.
  best.Distance = -1;
  auto consider = [&](float bx, float by, float sx, float sy) {
    const float d = std::hypot(sx - bx, sy - by);
    if (best.Distance < 0 || d < best.Distance) best = {d, bx, by, sx, sy};
  };
  // The segment's ends against the box, the box's corners against the segment.
  for (const auto& [sx, sy] : {std::pair{x1, y1}, std::pair{x2, y2}})
    consider(std::clamp(sx, left, right), std::clamp(sy, top, bottom), sx, sy);
  const float dx = x2 - x1, dy = y2 - y1, length2 = dx * dx + dy * dy;
  for (const auto& [cx, cy] : {std::pair{left, top}, std::pair{right, top}, std::pair{left, bottom},
                               std::pair{right, bottom}}) {
    // A segment of zero length is a point: t is 0 and every corner is measured to (x1, y1).
    const float t = length2 > 0 ? std::clamp(((cx - x1) * dx + (cy - y1) * dy) / length2, 0.0f, 1.0f) : 0.0f;
    consider(cx, cy, x1 + t * dx, y1 + t * dy);
  }
  // A segment that runs through the box meets it.
  Primitive line, inside;
  line.X1 = x1, line.Y1 = y1, line.X2 = x2, line.Y2 = y2;
  // The box is widened by one unit on each side to undo the half-unit inset of LineCrossesBox, so
  // a segment through the box or along its edge counts as meeting it.
  inside.Left = left - 1, inside.Top = top - 1, inside.Width = box.Width + 2, inside.Height = box.Height + 2;
  // When a distance of 0 is already found, its points stand; otherwise both reported points become
  // the segment's midpoint clamped into the box.
  if (best.Distance > 0 && LineCrossesBox(line, inside)) {
    best.Distance = 0;
    best.BoxX = best.SegmentX = std::clamp((x1 + x2) / 2, left, right);
    best.BoxY = best.SegmentY = std::clamp((y1 + y2) / 2, top, bottom);
  }
  return best;
}

bool MoveGroupClear(SketchScene& scene, const std::vector<PrimitiveKey>& group, const std::function<bool()>& clear,
                    float stepX, float stepY, float reachX, float reachY) {
  if (clear()) return true;
  // Steps that are zero, negative or NaN allow no search beyond the group's own place.
  if (!(stepX > 0) || !(stepY > 0)) return false;
  // Reach is truncated to whole steps: reachX 48 and stepX 8 give nx 6, so i runs from -6 to 6.
  const int nx = static_cast<int>(reachX / stepX), ny = static_cast<int>(reachY / stepY);
  std::vector<std::pair<int, int>> steps;
  for (int i = -nx; i <= nx; ++i)
    for (int j = -ny; j <= ny; ++j)
      if (i != 0 || j != 0) steps.emplace_back(i, j);
  // The nearest first, measured in steps; level moves before upright ones.
  std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) {
    return a.first * a.first + a.second * a.second < b.first * b.first + b.second * b.second;
  });
  // Every trial is measured from the original place, so offsets never add up.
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
  // A key listed in several groups counts as a member of the last of them.
  for (std::size_t g = 0; g < groups.size(); ++g)
    for (PrimitiveKey k : groups[g].Members) groupOf[k] = g;
  std::map<PrimitiveKey, std::size_t> drawnAt;
  // Gives each key its position in the drawing order, numbered from 0.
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
        // The margin widens the member only for lines and outlines; captions and controls are
        // tested against its own box.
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
          // Captions and controls of this group, its own members included, and of later groups are
          // ignored; those of earlier groups or of no group block it.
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
    // The step is a quarter of the tallest member, at least 1. Height 16 gives step 4: offsets of
    // 8 across up to 192, so 24 either way, and of 4 up or down up to 64, so 16 either way.
    const float step = std::max(1.0f, height / 4);
    const bool farLeader = group.Names && scene.Has(group.Names->FarLeader);
    // Hidden before any search so that it is never counted as a line the group must avoid.
    if (farLeader) scene.SetVisible(group.Names->FarLeader, false);
    // The members' box and where it is nearest to what the group names.
    auto nearest = [&]() {
      float l = scene.Get(shown.front()).Left, t = scene.Get(shown.front()).Top, r = l, b = t;
      for (PrimitiveKey m : shown) {
        const Primitive& p = scene.Get(m);
        l = std::min(l, p.Left), t = std::min(t, p.Top);
        r = std::max(r, p.Left + p.Width), b = std::max(b, p.Top + p.Height);
      }
      const CaptionGroup::Anchor& a = *group.Names;
      return NearestBetween({l, t, r - l, b - t}, a.X1, a.Y1, a.X2, a.Y2);
    };
    bool placed = false;
    if (group.Names) {
      // The first search asks for a place both clear and within reach of what the group names.
      auto near = [&]() { return nearest().Distance <= group.Names->Reach && clear(); };
      placed = MoveGroupClear(scene, shown, near, 2 * step, step, 12 * height, 4 * height);
      if (!placed && farLeader) {
        // Farther away, joined by a leader that runs over no caption or control.
        Primitive leader;
        leader.Kind = PrimitiveKind::Line;
        // The second search drops the reach but asks that the leader from the nearest box point to
        // the named segment crosses no caption or control outside the group.
        auto joined = [&]() {
          if (!clear()) return false;
          const BoxToSegment n = nearest();
          leader.X1 = n.BoxX, leader.Y1 = n.BoxY, leader.X2 = n.SegmentX, leader.Y2 = n.SegmentY;
          for (PrimitiveKey k : scene.DrawingOrder()) {
            const Primitive& q = scene.Get(k);
            if (!q.Visible || !TakesRoom(q)) continue;
            if (std::find(shown.begin(), shown.end(), k) != shown.end()) continue;
            if (LineCrossesBox(leader, q)) return false;
          }
          return true;
        };
        if (MoveGroupClear(scene, shown, joined, 2 * step, step, 12 * height, 4 * height)) {
          placed = true;
          const BoxToSegment n = nearest();
          // A place found in this search that lies within reach gets no leader, and the far leader
          // stays hidden.
          if (n.Distance > group.Names->Reach) {
            const PrimitiveKey key = group.Names->FarLeader;
            scene.PlaceLine(key, scene.FromSurfaceX(n.BoxX), scene.FromSurfaceY(n.BoxY),
                            scene.FromSurfaceX(n.SegmentX), scene.FromSurfaceY(n.SegmentY));
          }
        }
      }
    } else {
      placed = MoveGroupClear(scene, shown, clear, 2 * step, step, 12 * height, 4 * height);
    }
    // An unplaced group was put back by MoveGroupClear, so its leaders need no change.
    if (!placed) continue;
    const float dx = scene.Get(first).Left - left, dy = scene.Get(first).Top - top;
    if (dx == 0 && dy == 0) continue;
    for (PrimitiveKey leader : group.Leaders) {
      if (!scene.Has(leader) || !scene.Visible(leader)) continue;
      const LineEnds l = scene.Line(leader);
      // The surface offset becomes a scene offset as a difference of two converted points, so any
      // origin shift of FromSurface cancels; only each leader's first end moves.
      const float fx = scene.FromSurfaceX(dx) - scene.FromSurfaceX(0), fy = scene.FromSurfaceY(dy) - scene.FromSurfaceY(0);
      scene.PlaceLine(leader, l.X1 + fx, l.Y1 + fy, l.X2, l.Y2);
    }
  }
}

}  // namespace trovalin
