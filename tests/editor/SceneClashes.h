#pragma once
// What a reader finds wrong in a sketch scene, measured on the scene itself:
// a caption or a control's place that sticks out of the picture, one that a
// drawn line or outline runs through, two that lie on one spot. The drawing
// is walked a pixel at a time, so this measures independently of how the
// program places its captions.
#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "editor/SketchScene.h"

namespace trovalin::test {

// Whether the scene draws `p` (a line, or an outline where no mask hides it)
// through the inside of `r`, a pixel in from each edge.
inline bool DrawnThrough(const SketchScene& sc, const Primitive& p, const QRectF& r) {
  const QRectF inside = r.adjusted(1, 1, -1, -1);
  if (!inside.isValid()) return false;
  if (p.Kind == PrimitiveKind::Line) {
    const double length = std::hypot(p.X2 - p.X1, p.Y2 - p.Y1);
    const int n = std::max(1, static_cast<int>(std::ceil(length)));
    for (int k = 0; k <= n; ++k) {
      const double t = static_cast<double>(k) / n;
      if (inside.contains(QPointF(p.X1 + t * (p.X2 - p.X1), p.Y1 + t * (p.Y2 - p.Y1)))) return true;
    }
    return false;
  }
  if (p.Kind != PrimitiveKind::Circle && p.Kind != PrimitiveKind::Ellipse) return false;
  for (int k = 0; k < 1440; ++k) {
    const double a = k * M_PI / 720;
    const QPointF at(p.Left + p.Width / 2 * (1 + std::cos(a)), p.Top + p.Height / 2 * (1 + std::sin(a)));
    if (!inside.contains(at)) continue;
    bool masked = false;
    for (PrimitiveKey key : sc.DrawingOrder()) {
      const Primitive& m = sc.Get(key);
      if (m.Visible && m.Kind == PrimitiveKind::Mask && QRectF(m.Left, m.Top, m.Width, m.Height).contains(at))
        masked = true;
    }
    if (!masked) return true;
  }
  return false;
}

// A caption, or the place of a value box, check box, option or button (a
// frame holds options of its own and is left out).
inline bool IsCaptionOrPlace(const Primitive& p) {
  switch (p.Kind) {
    case PrimitiveKind::Text: return !p.Caption.empty();
    case PrimitiveKind::ValueBox:
    case PrimitiveKind::CheckBox:
    case PrimitiveKind::OptionButton:
    case PrimitiveKind::Button: return true;
    default: return false;
  }
}

// A window's control, or a caption painted on the scene's background, hides
// the lines drawn before it.
inline bool Opaque(const Primitive& p) {
  return p.Kind == PrimitiveKind::Text ? p.Style.Opaque : p.Kind != PrimitiveKind::Frame;
}

// One line per fault: "<name> \"caption\" sticks out", "<line> runs through
// <name>" (seen: not behind an opaque one), "<name> lies on <name>".
inline std::vector<std::string> SceneClashes(const SketchScene& sc) {
  std::vector<std::string> faults;
  std::vector<PrimitiveKey> shown;
  for (PrimitiveKey k : sc.DrawingOrder()) {
    const Primitive& p = sc.Get(k);
    if (p.Visible && IsCaptionOrPlace(p)) shown.push_back(k);
  }
  auto name = [&](PrimitiveKey k) { return ObjectNameOf(k) + " \"" + sc.Get(k).Caption + "\""; };
  for (std::size_t a = 0; a < shown.size(); ++a) {
    const Primitive& p = sc.Get(shown[a]);
    const QRectF r(p.Left, p.Top, p.Width, p.Height);
    if (r.left() < -0.5 || r.top() < -0.5 || r.right() > sc.SurfaceWidth() + 0.5 ||
        r.bottom() > sc.SurfaceHeight() + 0.5)
      faults.push_back(name(shown[a]) + " sticks out");
    bool behind = Opaque(p);  // the lines drawn before it are behind it
    for (PrimitiveKey k : sc.DrawingOrder()) {
      if (k == shown[a]) {
        behind = false;
        continue;
      }
      const Primitive& q = sc.Get(k);
      if (!behind && q.Visible && DrawnThrough(sc, q, r))
        faults.push_back(ObjectNameOf(k) + " runs through " + name(shown[a]));
    }
    for (std::size_t b = a + 1; b < shown.size(); ++b) {
      const Primitive& o = sc.Get(shown[b]);
      if (r.adjusted(1, 1, -1, -1).intersects(QRectF(o.Left, o.Top, o.Width, o.Height)))
        faults.push_back(name(shown[a]) + " lies on " + name(shown[b]));
    }
  }
  return faults;
}

// One line per shown line or outline that the scene draws (where no mask
// hides it) outside the picture, and per caption or control's place that
// sticks out of it: "<name> runs out of the picture", "<name> sticks out".
inline std::vector<std::string> OutsideThePicture(const SketchScene& sc) {
  std::vector<std::string> faults;
  const QRectF picture = QRectF(0, 0, sc.SurfaceWidth(), sc.SurfaceHeight()).adjusted(-0.5, -0.5, 0.5, 0.5);
  for (PrimitiveKey k : sc.DrawingOrder()) {
    const Primitive& p = sc.Get(k);
    if (!p.Visible) continue;
    bool out = false;
    if (p.Kind == PrimitiveKind::Line) {
      out = !picture.contains(QPointF(p.X1, p.Y1)) || !picture.contains(QPointF(p.X2, p.Y2));
    } else if (p.Kind == PrimitiveKind::Circle || p.Kind == PrimitiveKind::Ellipse) {
      for (int a = 0; a < 1440 && !out; ++a) {
        const double t = a * M_PI / 720;
        const QPointF at(p.Left + p.Width / 2 * (1 + std::cos(t)), p.Top + p.Height / 2 * (1 + std::sin(t)));
        if (picture.contains(at)) continue;
        bool masked = false;
        for (PrimitiveKey m : sc.DrawingOrder()) {
          const Primitive& q = sc.Get(m);
          masked = masked || (q.Visible && q.Kind == PrimitiveKind::Mask &&
                              QRectF(q.Left, q.Top, q.Width, q.Height).adjusted(-0.5, -0.5, 0.5, 0.5).contains(at));
        }
        out = !masked;
      }
    } else if (IsCaptionOrPlace(p)) {
      if (!picture.contains(QRectF(p.Left, p.Top, p.Width, p.Height)))
        faults.push_back(ObjectNameOf(k) + " \"" + p.Caption + "\" sticks out");
      continue;
    }
    if (out) faults.push_back(ObjectNameOf(k) + " runs out of the picture");
  }
  return faults;
}

inline std::string Lines(const std::vector<std::string>& faults) {
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  return all;
}

}  // namespace trovalin::test
