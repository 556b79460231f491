#pragma once
// Where the captions of a section sketch stand against what they name,
// measured on the scene itself: a width against its line, a diameter against
// the circle's chord at its centre, a focal length against the focus, a slope
// text against its slope line; and the editor's outline against its entry
// column. Distances are walked along the segments, independently of how the
// program places its captions.
#include <QRectF>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "editor/SceneClashes.h"
#include "editor/SketchScene.h"
#include "model/FlumeRecord.h"

namespace trovalin::test {

// The distance in surface units between a box and a segment, measured by
// walking the segment in steps of a tenth of a unit.
inline double BoxToSegment(const Primitive& box, double x1, double y1, double x2, double y2) {
  const double length = std::hypot(x2 - x1, y2 - y1);
  const int n = std::max(1, static_cast<int>(std::ceil(10 * length)));
  double best = 1e30;
  for (int k = 0; k <= n; ++k) {
    const double t = static_cast<double>(k) / n;
    const double x = x1 + t * (x2 - x1), y = y1 + t * (y2 - y1);
    const double dx = std::max({box.Left - x, 0.0, x - (box.Left + box.Width)});
    const double dy = std::max({box.Top - y, 0.0, y - (box.Top + box.Height)});
    best = std::min(best, std::hypot(dx, dy));
  }
  return best;
}
inline double PointToSegment(double px, double py, double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1, l2 = dx * dx + dy * dy;
  const double t = l2 > 0 ? std::clamp(((px - x1) * dx + (py - y1) * dy) / l2, 0.0, 1.0) : 0.0;
  return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}
inline bool OnBoxEdge(const Primitive& box, double x, double y) {
  const bool inX = x >= box.Left - 1 && x <= box.Left + box.Width + 1;
  const bool inY = y >= box.Top - 1 && y <= box.Top + box.Height + 1;
  const bool onX = std::fabs(x - box.Left) <= 1 || std::fabs(x - (box.Left + box.Width)) <= 1;
  const bool onY = std::fabs(y - box.Top) <= 1 || std::fabs(y - (box.Top + box.Height)) <= 1;
  return inX && inY && (onX || onY);
}

// Faults of a dimensioned section sketch: every shown dimension text stands
// within 1.25 of its heights of what it names (a width its line, a diameter
// the circle's chord at its centre or at the wall top, a focal length the
// focus), or a shown line runs from its edge to what it names; a slope
// text's leader runs from its edge to its slope line.
inline std::string CaptionsAwayFromWhatTheyName(const SketchScene& sc, int b, const CrossSection& s, float wallHeight) {
  std::string faults;
  const int shape = s.ShapeCode;
  const float D = s.DiameterOrFocus;
  auto surface = [&](float x1, float x2, float y) {
    return std::array<double, 4>{sc.ToSurfaceX(x1), sc.ToSurfaceY(y), sc.ToSurfaceX(x2), sc.ToSurfaceY(y)};
  };
  auto lineOf = [&](Part part) {
    const Primitive& l = sc.Get({part, b});
    return std::array<double, 4>{l.X1, l.Y1, l.X2, l.Y2};
  };
  for (int i = 0; i < 8; ++i) {
    const PrimitiveKey key{Part::SecDimTxt, 8 * b + i};
    if (!sc.Visible(key)) continue;
    const Primitive& t = sc.Get(key);
    const std::string name = "text " + std::to_string(i) + " \"" + t.Caption + "\"";
    std::vector<std::array<double, 4>> named;  // what it names, any of them
    bool slope = false;
    if (i == 0) {
      named.push_back(lineOf(shape == 7 ? Part::InnerBottomLine : Part::BottomLine));
    } else if (i == 3) {
      named.push_back(lineOf(Part::BottomLine));
    } else if (i == 2 && (shape == 6 || shape == 10 || shape == 13)) {
      named.push_back(surface(0, 0, D / 2));
    } else if (i == 2) {
      const double y = std::min(D / 2, wallHeight);
      const double half = std::sqrt(std::max(0.0, D * D / 4.0 - (D / 2.0 - y) * (D / 2.0 - y)));
      named.push_back(surface(static_cast<float>(-half), static_cast<float>(half), static_cast<float>(y)));
    } else if (i == 1 || i == 4 || i == 5) {
      slope = true;
      for (Part p : {Part::RightSlopeLine, Part::LeftSlopeLine, Part::RightZ1Line, Part::LeftZ1Line,
                     Part::RightZ2Line, Part::LeftZ2Line})
        if (sc.Visible({p, b})) named.push_back(lineOf(p));
    } else {
      continue;  // the D1, D2 and sill texts stand at the lower left by name
    }
    bool near = false;
    if (!slope) {
      for (const auto& n : named) near = near || BoxToSegment(t, n[0], n[1], n[2], n[3]) <= 1.25 * t.Height;
    }
    if (near) continue;
    bool joined = false;
    for (PrimitiveKey k : sc.DrawingOrder()) {
      if ((k.part != Part::CaptionLeader && k.part != Part::SlopeLeader) || !sc.Visible(k)) continue;
      const Primitive& l = sc.Get(k);
      for (const auto& n : named) {
        joined = joined || (OnBoxEdge(t, l.X1, l.Y1) && PointToSegment(l.X2, l.Y2, n[0], n[1], n[2], n[3]) <= 1);
      }
    }
    if (!joined) faults += name + " stands away from what it names\n";
  }
  return faults;
}

// Faults of the editor's sketch: a value box standing on the sketch (not
// parked beside its caption in the entry column) farther than 1.25 of its
// heights from what it names: a width its line, a slope the horizontal leg of
// its slope triangle (an upright wall itself), a diameter its centre line, a
// focal distance the focus, D1 and D2 their dimension lines.
inline std::string BoxesAwayFromWhatTheyName(const SketchScene& sc, const CrossSection& s) {
  std::string faults;
  const int shape = s.ShapeCode;
  for (int i = 0; i < 8; ++i) {
    const PrimitiveKey key{Part::SecDimTxt, i};
    if (!sc.Visible(key)) continue;
    const Primitive& box = sc.Get(key);
    const Primitive& mirror = sc.Get({Part::DimValLbl, i});
    const bool parked = std::fabs(box.Left - mirror.Left) <= 1 &&
                        std::fabs(box.Top - (mirror.Top + mirror.Height / 2 - box.Height / 1.6)) <= 1;
    if (parked) continue;
    std::vector<PrimitiveKey> named;
    bool point = false;
    const bool complex = shape == 7;
    auto slope = [&](int j, Part right, Part left) {
      const PrimitiveKey leg{Part::SlopeExtLineH, j};
      named = sc.Visible(leg) ? std::vector<PrimitiveKey>{leg} : std::vector<PrimitiveKey>{{right, 0}, {left, 0}};
    };
    switch (i) {
      case 0: named = {{complex ? Part::InnerBottomLine : Part::BottomLine, 0}}; break;
      case 3: named = {{Part::BottomLine, 0}}; break;
      case 1:
        if (complex)
          slope(1, Part::RightZ1Line, Part::LeftZ1Line);
        else
          slope(0, Part::RightSlopeLine, Part::LeftSlopeLine);
        break;
      case 4: slope(2, Part::RightZ2Line, Part::LeftZ2Line); break;
      case 5: slope(0, Part::RightSlopeLine, Part::LeftSlopeLine); break;
      case 6: named = {{Part::D1DimLine, 0}}; break;
      case 7: named = {{Part::D2DimLine, 0}}; break;
      default:
        point = shape == 6 || shape == 10 || shape == 13;
        named = {{Part::Centerline, 0}};
    }
    double d = 1e30;
    std::string what;
    if (point) {
      const double x = sc.ToSurfaceX(0), y = sc.ToSurfaceY(s.DiameterOrFocus / 2);
      d = BoxToSegment(box, x, y, x, y);
      what = "the focus";
    } else {
      for (PrimitiveKey k : named) {
        if (!sc.Visible(k)) continue;
        const Primitive& n = sc.Get(k);
        d = std::min(d, BoxToSegment(box, n.X1, n.Y1, n.X2, n.Y2));
        what += (what.empty() ? "" : " or ") + ObjectNameOf(k);
      }
      if (what.empty()) continue;  // it names nothing drawn
    }
    if (d > 1.25 * box.Height)
      faults += "box " + std::to_string(i) + " \"" + box.Caption + "\" stands " + std::to_string(d) + " from " + what +
                "\n";
  }
  return faults;
}

// A drawn part of the section.
inline bool SectionOutline(PrimitiveKey k) {
  switch (k.part) {
    case Part::BottomLine: case Part::LeftSlopeLine: case Part::RightSlopeLine: case Part::CircleShape:
    case Part::Parabola: case Part::InnerBottomLine: case Part::LeftZ1Line: case Part::RightZ1Line:
    case Part::LeftZ2Line: case Part::RightZ2Line: return true;
    default: return false;
  }
}

// Faults of the editor's sketch: an outline of the section that runs through
// a caption of the entry column, a mirror label or the shape's picture.
inline std::string OutlineThroughTheEntryColumn(const SketchScene& sc) {
  std::string faults;
  for (PrimitiveKey c : sc.DrawingOrder()) {
    const Primitive& p = sc.Get(c);
    const bool column = c.part == Part::SecDimLbl || c.part == Part::DimValLbl || c.part == Part::SchematicPic;
    if (!p.Visible || !column || (p.Kind == PrimitiveKind::Text && p.Caption.empty())) continue;
    const QRectF r(p.Left, p.Top, p.Width, p.Height);
    for (PrimitiveKey k : sc.DrawingOrder())
      if (SectionOutline(k) && sc.Visible(k) && DrawnThrough(sc, sc.Get(k), r))
        faults += ObjectNameOf(k) + " runs through " + ObjectNameOf(c) + " \"" + p.Caption + "\"\n";
  }
  return faults;
}

}  // namespace trovalin::test
