/*
 * Reads corner points back from the section outlines already drawn in the end-view scenes and
 * joins the outer and control outlines with connector lines. DrawEndViews draws the approach and
 * control sections as blocks 3 and 4 in one picture, and the tailwater and control sections as
 * blocks 5 and 6 in another. Each pair then goes through ArrangeEndViewSections, which sets the
 * stacking order and calls DrawEndViewConnectors. That function gets P1..P4 of both outlines from
 * GetSectionOutlinePoints, which chooses its points by the section's shape code and the position
 * of the blank mask box.
 */
#include "editor/EndViews.h"

#include <algorithm>
#include <cmath>

#include "editor/SectionSketch.h"
#include "hydraulics/Geometry.h"

namespace trovalin {

namespace {

// Clamps a negative argument to 0, so a mask edge lying a hair outside the circle gives a chord of
// 0 instead of NaN.
float SqrtPlus(float z) { return z < 0 ? 0.0f : std::sqrt(z); }

// Y grows upward in the scene: a mask with Top 5 and Height 2 has its lower edge at 3.
float MaskLowerEdge(const SketchScene& sc, int block) {
  const BoxPlace m = sc.Box({Part::BlankBox, block});
  return m.Top - m.Height;
}

// Where the mask cuts a circle, or the circle's top when the mask lies above it.
void CircleTop(const SketchScene& sc, int block, float& x, float& y) {
  const BoxPlace c = sc.Box({Part::CircleShape, block});
  const float yb = MaskLowerEdge(sc, block);
  const float ct = c.Top, cy = c.Top - c.Height / 2, r = c.Width / 2;
  if (yb < ct) {
    // Left half-chord at the mask edge: with r 2, centre height 3 and edge 4, x = -sqrt(4 - 1) ≈
    // -1.73.
    x = -SqrtPlus(r * r - (cy - yb) * (cy - yb));
    y = yb;
  } else {
    x = 0;
    y = ct;
  }
}

// t is the mask edge's distance from the ellipse centre in half-heights. With a 3, half-height 2,
// centre 2 and edge 3, t is -0.5 and x is -3·sqrt(0.75) ≈ -2.6. An edge beyond the ellipse gives
// 0, and a zero height gives -a.
float EllipseCutX(const SketchScene& sc, int block) {
  const BoxPlace e = sc.Box({Part::Parabola, block});
  const float yb = MaskLowerEdge(sc, block);
  const float a = e.Width / 2, bh = e.Height / 2;
  const float pb = e.Top - e.Height, py = pb + bh;
  const float t = bh != 0 ? (py - yb) / bh : 0;
  return -a * SqrtPlus(1 - t * t);
}

}  // namespace

// P1 is the left upper point and P2 the left bottom point; P3 and P4 mirror them about x = 0. An
// unknown shape code returns with the points untouched.
void GetSectionOutlinePoints(SketchWindow& window, int block, const CrossSection& section, OutlinePoints& pts,
                             bool& levelTops) {
  const SketchScene& sc = window.SceneOfBlock(block);
  auto line = [&](Part p) { return sc.Line({p, block}); };
  float* X = pts.X;
  float* Y = pts.Y;
  const int shape = section.ShapeCode;
  switch (shape) {
    case 1:
    case 2: {
      const LineEnds l = line(Part::LeftSlopeLine), bl = line(Part::BottomLine);
      X[1] = l.X2, Y[1] = l.Y2, X[2] = bl.X1, Y[2] = bl.Y1;
      break;
    }
    case 3: {
      const LineEnds l = line(Part::LeftSlopeLine);
      X[1] = l.X2, Y[1] = l.Y2, X[2] = 0, Y[2] = l.Y1;
      break;
    }
    case 4: {
      const BoxPlace c = sc.Box({Part::CircleShape, block});
      CircleTop(sc, block, X[1], Y[1]);
      // A mask at or above the circle's top leaves the axis top as P1, which is no wall top.
      if (MaskLowerEdge(sc, block) >= c.Top) levelTops = false;
      X[2] = 0, Y[2] = c.Top - c.Height;
      break;
    }
    case 5: {
      const BoxPlace c = sc.Box({Part::CircleShape, block});
      const float yb = MaskLowerEdge(sc, block), cy = c.Top - c.Height / 2, r = c.Width / 2;
      // Below the centre the mask cuts the circle; otherwise the slope line's upper end is the
      // top.
      if (yb < cy) {
        X[1] = -SqrtPlus(r * r - (cy - yb) * (cy - yb)), Y[1] = yb;
      } else {
        const LineEnds l = line(Part::LeftSlopeLine);
        X[1] = l.X2, Y[1] = l.Y2;
      }
      X[2] = 0, Y[2] = c.Top - c.Height;
      break;
    }
    case 6: {
      const BoxPlace e = sc.Box({Part::Parabola, block});
      X[1] = EllipseCutX(sc, block), Y[1] = MaskLowerEdge(sc, block);
      X[2] = 0, Y[2] = e.Top - e.Height;
      break;
    }
    case 7: {
      const LineEnds l = line(Part::LeftSlopeLine), z1 = line(Part::LeftZ1Line), z2 = line(Part::LeftZ2Line);
      const LineEnds ib = line(Part::InnerBottomLine);
      Y[1] = l.Y2;
      // Takes the first of Z1 and Z2 whose upper end reaches the slope's top height, else the
      // slope itself.
      X[1] = z1.Y2 >= Y[1] ? z1.X2 : (z2.Y2 >= Y[1] ? z2.X2 : l.X2);
      X[2] = ib.X1, Y[2] = ib.Y1;
      break;
    }
    case 8:
    case 11:
    case 9:
    case 12: {
      // P1 becomes the highest of the visible slope, Z1 (shapes 9 and 12 only) and circle top. The
      // 0.001 margin keeps an earlier pick when heights nearly tie.
      X[1] = 0, Y[1] = 0;
      if (sc.Visible({Part::LeftSlopeLine, block})) {
        const LineEnds l = line(Part::LeftSlopeLine);
        X[1] = l.X2, Y[1] = l.Y2;
        levelTops = false;
      }
      if ((shape == 9 || shape == 12) && sc.Visible({Part::LeftZ1Line, block})) {
        const LineEnds z = line(Part::LeftZ1Line);
        if (z.Y2 > Y[1] + 0.001f) X[1] = z.X2, Y[1] = z.Y2;
      }
      float xt = 0, yt = 0;
      CircleTop(sc, block, xt, yt);
      if (yt > Y[1] + 0.001f) {
        X[1] = xt, Y[1] = yt;
        levelTops = false;
      }
      const LineEnds bl = line(Part::BottomLine);
      X[2] = bl.X1, Y[2] = bl.Y1;
      break;
    }
    case 10:
    case 13: {
      const float yb = MaskLowerEdge(sc, block);
      X[1] = EllipseCutX(sc, block), Y[1] = yb;
      if (sc.Visible({Part::LeftSlopeLine, block})) {
        const LineEnds l = line(Part::LeftSlopeLine);
        // A slope topping out at the mask edge gives its own x instead of the ellipse cut.
        if (std::fabs(l.Y2 - yb) <= 0.001f) X[1] = l.X2;
      }
      const LineEnds bl = line(Part::BottomLine);
      X[2] = bl.X1, Y[2] = bl.Y1;
      break;
    }
    case 14: {
      const LineEnds l = line(Part::LeftSlopeLine), z = line(Part::LeftZ1Line);
      X[1] = std::max(l.X2, z.X2), Y[1] = z.Y2;
      X[2] = l.X1, Y[2] = l.Y1;
      break;
    }
    default:
      return;
  }
  // Mirrors the left points, since each outline is symmetric about x = 0.
  X[3] = -X[2], Y[3] = Y[2];
  X[4] = -X[1], Y[4] = Y[1];
}

void DrawEndViewConnectors(SketchWindow& window, int v, const CrossSection& outer, const CrossSection& control,
                           const FlumeRecord& flume) {
  SketchScene& sc = window.SceneOfBlock(v);
  // Hides all five connectors first so none from an earlier drawing stays visible.
  for (Part p : {Part::ConnectLine1, Part::ConnectLine2, Part::ConnectLine3, Part::ConnectLine4, Part::ConnectLine5})
    sc.SetVisible({p, v}, false);
  // Both calls share this flag, so it stays true only when both tops are ordinary wall tops. The
  // outer top points are then set to the control's heights, which makes connectors 1 and 4
  // horizontal.
  bool level = true;
  OutlinePoints o, c;
  GetSectionOutlinePoints(window, v, outer, o, level);
  GetSectionOutlinePoints(window, v + 1, control, c, level);
  if (level) {
    o.Y[1] = c.Y[1];
    o.Y[4] = c.Y[4];
  }
  const bool stationary = flume.CrestType == StationaryCrest;
  // With a truncated ramp, the downstream bottom is lifted by half of sill height plus bed drop
  // (0.3 + 0.1 gives 0.2), and it takes the tailwater section's top width at that depth.
  if (v == 5 && stationary && flume.ExpansionStyle == 2 && flume.DivergingSlope != 0) {
    const float dh = (flume.SillHeight + flume.BedDrop) / 2;
    o.Y[2] = o.Y[2] + dh;
    o.Y[3] = o.Y[2];
    int16_t flag = 0;
    const float t = ComputeTopWidth(dh, flume.Sections[TailwaterSection], flag);
    o.X[2] = -t / 2;
    o.X[3] = t / 2;
    sc.PlaceLine({Part::ConnectLine5, v}, o.X[2], o.Y[2], o.X[3], o.Y[3]);
  }
  sc.PlaceLine({Part::ConnectLine1, v}, o.X[1], o.Y[1], c.X[1], c.Y[1]);
  // Bottom connectors are drawn for the upstream view of a stationary crest, and downstream only
  // when the expansion has a style and a slope.
  if (stationary && (v == 3 || (v == 5 && flume.ExpansionStyle != 0 && flume.DivergingSlope != 0))) {
    sc.PlaceLine({Part::ConnectLine2, v}, o.X[2], o.Y[2], c.X[2], c.Y[2]);
    sc.PlaceLine({Part::ConnectLine3, v}, o.X[3], o.Y[3], c.X[3], c.Y[3]);
  }
  sc.PlaceLine({Part::ConnectLine4, v}, o.X[4], o.Y[4], c.X[4], c.Y[4]);
}

void ArrangeEndViewSections(SketchWindow& window, int a, int b) {
  SketchScene& sc = window.SceneOfBlock(a);
  const float ya = MaskLowerEdge(sc, a), yb = MaskLowerEdge(sc, b);
  // The block with the lower mask edge has its mask and shapes sent back, so the other block draws
  // over them.
  if (ya != yb) {
    const int lower = ya < yb ? a : b;
    for (Part p : {Part::BlankBox, Part::CircleShape, Part::Parabola}) sc.SendToBack({p, lower});
  }
  const FlumeRecord& current = window.Current();
  const CrossSection& outer = current.Sections[a == 3 ? ApproachSection : TailwaterSection];
  DrawEndViewConnectors(window, a, outer, current.Sections[ControlSection], current);
}

void DrawEndViews(SketchWindow& window, const FlumeRecord& flume) {
  float w = 0, h = 0;
  // One fit is computed from the upstream picture and its w and h are used for all four drawings,
  // so both views share a scale.
  FitSectionPictures(flume, window.Scene(PicChannel3), 1.05f, 1.05f, w, h);
  SketchScene& up = window.Scene(PicChannel3);
  DrawSectionView(flume.Sections[ApproachSection], window, 0, 3, up, w, h, false, SketchMode::EndView, flume);
  DrawSectionView(flume.Sections[ControlSection], window, 1, 4, up, w, h, false, SketchMode::EndView, flume);
  ArrangeEndViewSections(window, 3, 4);
  SketchScene& down = window.Scene(PicChannel4);
  DrawSectionView(flume.Sections[TailwaterSection], window, 2, 5, down, w, h, false, SketchMode::EndView, flume);
  DrawSectionView(flume.Sections[ControlSection], window, 1, 6, down, w, h, false, SketchMode::EndView, flume);
  ArrangeEndViewSections(window, 5, 6);
}

}  // namespace trovalin
