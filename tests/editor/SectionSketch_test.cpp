#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "editor/SectionSketch.h"
#include "editor/SketchFixtures.h"
#include "hydraulics/Geometry.h"
#include "platform/CheckedMath.h"

using namespace trovalin;
using namespace trovalin::sketchtest;
using trovalin::test::Section;

namespace {

constexpr float kTol = 1e-4f;

class SectionSketch : public DimsSketchTest {
 protected:
  void SetUp() override {
    DimsSketchTest::SetUp();
    editor = EditorSketch();
    editor.CurrentFlume = &flume;
  }

  void DrawEditor(const CrossSection& s, int k) { DrawEditorOn(editor, s, k); }

  SketchWindow editor;
};

void ExpectLine(const SketchScene& sc, PrimitiveKey key, float x1, float y1, float x2, float y2) {
  const LineEnds l = sc.Line(key);
  EXPECT_TRUE(sc.Visible(key)) << ObjectNameOf(key);
  EXPECT_NEAR(l.X1, x1, kTol) << ObjectNameOf(key);
  EXPECT_NEAR(l.Y1, y1, kTol) << ObjectNameOf(key);
  EXPECT_NEAR(l.X2, x2, kTol) << ObjectNameOf(key);
  EXPECT_NEAR(l.Y2, y2, kTol) << ObjectNameOf(key);
}

std::set<PrimitiveKey> VisibleKeys(const SketchScene& sc) {
  std::set<PrimitiveKey> out;
  for (PrimitiveKey k : sc.DrawingOrder())
    if (sc.Visible(k)) out.insert(k);
  return out;
}

// ---- heights, widths and fits ----------------------------------------------------

TEST_F(SectionSketch, HeightsPutEveryWallTopAtOneElevation) {
  flume.ChannelDepth = 1;
  flume.SillHeight = 0.3f;
  flume.BedDrop = 0.15f;
  const CrossSection simple = Section(2, 1, 0, 0);
  const CrossSection compound = Section(11, 0, 0, 1, 0, 0, 0, 0.4f);
  struct Case {
    int k;
    CrossSection s;
    float wall, invert, total;
  } cases[] = {
      {0, simple, 1, 0.15f, 1.15f},
      {1, simple, 0.7f, 0.45f, 1.15f},
      {1, compound, 1.1f, 0.05f, 1.15f},
      {2, simple, 1.15f, 0, 1.15f},
      {3, simple, 0, 0, 1.15f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    EXPECT_NEAR(GetSectionWallHeight(c.k, c.s, flume), c.wall, 1e-6);
    EXPECT_NEAR(GetSectionInvertOffset(c.k, c.s, flume), c.invert, 1e-6);
    EXPECT_NEAR(GetSectionDrawingHeight(flume, c.s, c.k), c.total, 1e-6);
    if (c.k <= 2) {
      EXPECT_NEAR(c.wall + c.invert, flume.ChannelDepth + flume.BedDrop, 1e-6);
    }
  }
  // A compound control section whose inner sill stands above the channel top.
  const CrossSection tall = Section(11, 0, 0, 2, 0, 0, 0, 0.9f);
  EXPECT_NEAR(GetSectionDrawingHeight(flume, tall, 1), 1 - 0.3 + 0.9, 1e-6);
}

TEST_F(SectionSketch, SketchWidthFollowsTheOutlineAtTheWallTop) {
  struct Case {
    CrossSection s;
    float y, width;
  } cases[] = {
      {Section(1, 1, 1.5f, 0), 0.5f, 2.5f},
      {Section(2, 1.2f, 9, 9), 3, 1.2f},
      {Section(3, 0, 2, 0), 0.5f, 2},
      {Section(3, 0, 2, 0), 0, 0},
      {Section(4, 0, 0, 0.8f), 5, 0.8f},
      {Section(6, 0, 0, 0.4f), 0.5f, static_cast<float>(2 * std::sqrt(0.4))},  // 1.2649
      {Section(7, 1, 1, 0, 2, 3, 0.5f, 0.2f, 0.2f), 1, 3},
      {Section(13, 0, 0, 0.5f), 0.25f, 1},
      {Section(14, 0.9f, 1, 0), 1, 0.9f},
      {Section(15, 1, 1, 1), 1, 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(GetSectionSketchWidth(c.s, c.y), c.width, 1e-5) << c.s.ShapeCode;
}

TEST_F(SectionSketch, FitWidensATallFrameAndHeightensAWideOne) {
  SketchScene scene(300, 150, &Measurer());  // height / width = 0.5
  float w = 0, h = 0;
  // Narrow and tall: 1.3 x 0.5 wide, 1.3 x 1 high; h/w = 2 > 0.5, so widened to h / 0.5.
  flume.ChannelDepth = 1;
  flume.BedDrop = 0;
  FitSectionPicture(flume, Section(2, 0.5f, 0, 0), 0, scene, 1.3f, 1.3f, w, h);
  EXPECT_NEAR(h, 1.3, 1e-5);
  EXPECT_NEAR(w, 2.6, 1e-5);
  // Wide and low: 1.3 x 5 wide; h/w = 0.2 < 0.5, so heightened to w x 0.5.
  FitSectionPicture(flume, Section(2, 5, 0, 0), 0, scene, 1.3f, 1.3f, w, h);
  EXPECT_NEAR(w, 6.5, 1e-5);
  EXPECT_NEAR(h, 3.25, 1e-5);
  // No width at the wall top: width 0 and the height without the correction.
  FitSectionPicture(flume, Section(3, 0, 0, 0), 0, scene, 1.3f, 1.3f, w, h);
  EXPECT_EQ(w, 0);
  EXPECT_NEAR(h, 1.3, 1e-5);
}

TEST_F(SectionSketch, ThreeTabsShareTheLargestFrameAndOneWallTop) {
  flume.Sections[0] = Section(1, 2, 1.5f, 0);  // 5 wide at the top
  flume.Sections[1] = Section(2, 0.4f, 0, 0);
  flume.Sections[2] = Section(1, 1, 1, 0);
  float w = 0, h = 0;
  FitSectionPictures(flume, dims.Scene(PicChannel0), 1.3f, 1.3f, w, h);
  float w0 = 0, h0 = 0;
  FitSectionPicture(flume, flume.Sections[0], 0, dims.Scene(PicChannel0), 1.3f, 1.3f, w0, h0);
  EXPECT_FLOAT_EQ(w, w0);
  EXPECT_FLOAT_EQ(h, h0);
  for (int k = 0; k < 3; ++k) DrawSectionView(flume.Sections[k], dims, k, k, dims.Scene(k), w, h, true, SketchMode::Dimensioned, flume);
  // Every wall top is at the same height of its picture, in surface units.
  const float top0 = dims.Scene(0).Get({Part::RightSlopeLine, 0}).Y2;
  for (int k = 1; k < 3; ++k) {
    EXPECT_NEAR(dims.Scene(k).Get({Part::RightSlopeLine, k}).Y2, top0, 1e-3) << k;
    EXPECT_FLOAT_EQ(dims.Scene(k).Frame().Width, w);
  }
}

// ---- the frame ------------------------------------------------------------------

TEST_F(SectionSketch, EditorFrameLeavesRoomToTheRight) {
  SketchScene& sc = editor.Scene(PicChannel0);
  const float T = 1, Y0 = 0;
  DrawCrossSection(Section(2, 4, 0, 0), T, 1, Y0, editor, 0, sc, 10, 5, true, SketchMode::Editor, flume);
  EXPECT_NEAR(sc.Frame().Left, -5, 1e-5);
  EXPECT_NEAR(sc.Frame().Width, 12.987, 1e-3);
  EXPECT_NEAR(sc.FrameRight(), 7.987, 1e-3);
  EXPECT_NEAR(sc.Frame().Height, 5 / 0.77, 1e-4);
  // The band from the tailwater bed to the wall tops is centred vertically.
  EXPECT_NEAR(sc.Frame().Top - T, -Y0 - sc.FrameBottom(), 1e-4);
  // A section whose right wall would stand in the entry column is drawn
  // smaller: the wall just left of the column's first caption, the
  // centreline where it was, the band still centred.
  DrawCrossSection(Section(2, 8, 0, 0), T, 1, Y0, editor, 0, sc, 10, 5, true, SketchMode::Editor, flume);
  float column = sc.SurfaceWidth();
  for (int i = 0; i < 8; ++i)
    if (sc.Visible({Part::SecDimLbl, i})) column = std::min(column, sc.Get({Part::SecDimLbl, i}).Left);
  EXPECT_NEAR(sc.ToSurfaceX(4), column - 4, 0.01f);
  EXPECT_NEAR(sc.ToSurfaceX(0), 0.385f * sc.SurfaceWidth(), 0.01f);
  EXPECT_GT(sc.Frame().Width, 12.987f);
  EXPECT_NEAR(sc.Frame().Height / sc.Frame().Width, 5 / 10.0, 1e-4);
  EXPECT_NEAR(sc.Frame().Top - T, -Y0 - sc.FrameBottom(), 1e-4);
}

TEST_F(SectionSketch, DimensionedFrameIsCentredOnTheFlumeBand) {
  flume.BedDrop = 0.2f;
  DrawTab(Section(2, 1, 0, 0), 1, dims);
  const SketchScene& sc = dims.Scene(1);
  const float T = flume.ChannelDepth + flume.BedDrop;
  const float Y0 = flume.BedDrop + flume.SillHeight;
  EXPECT_NEAR(sc.Frame().Left, -sc.Frame().Width / 2, 1e-5);
  EXPECT_NEAR(sc.Frame().Top, (T + sc.Frame().Height) / 2 - Y0, 1e-5);
}

TEST_F(SectionSketch, ZeroFrameEndsTheDrawingAndKeepsTheOldState) {
  SketchScene& sc = dims.Scene(0);
  DrawTab(Section(1, 1, 1, 0), 0, dims);
  const LineEnds before = sc.Line({Part::BottomLine, 0});
  const SceneFrame frame = sc.Frame();
  Sketches().DrawingInProgress = 0;
  DrawSectionView(Section(2, 3, 0, 0), dims, 0, 0, sc, 0, 0, true, SketchMode::Dimensioned, flume);
  EXPECT_EQ(Sketches().DrawingInProgress, 0);
  EXPECT_EQ(sc.Frame().Width, frame.Width);
  const LineEnds after = sc.Line({Part::BottomLine, 0});
  EXPECT_EQ(after.X1, before.X1);
  EXPECT_EQ(after.X2, before.X2);
}

// ---- worked cases of whole sketches -------------------------------------------------

TEST_F(SectionSketch, DefaultComplexTrapezoidPlacesItsThreeWallsAndTexts) {
  const CrossSection s = Section(7, 1, 1, 1, 2, 3, 1, 0.2f, 0.2f);  // the default section as a complex trapezoid
  SketchWindow roomy = RoomyDimsSketch();
  roomy.CurrentFlume = &flume;
  DrawTab(s, 0, roomy);
  const SketchScene& sc = roomy.Scene(0);
  // Outer bottom 2 wide, outer walls 1:1 up to the wall top at 1.
  ExpectLine(sc, {Part::BottomLine, 0}, -1, 0, 1, 0);
  ExpectLine(sc, {Part::RightSlopeLine, 0}, 1, 0, 2, 1);
  ExpectLine(sc, {Part::LeftSlopeLine, 0}, -1, 0, -2, 1);
  // Inner bottom at D1 = 0.2, inner walls 1:1 for D2 = 0.2 up to 0.4.
  ExpectLine(sc, {Part::InnerBottomLine, 0}, -0.5f, 0.2f, 0.5f, 0.2f);
  ExpectLine(sc, {Part::RightZ1Line, 0}, 0.5f, 0.2f, 0.7f, 0.4f);
  ExpectLine(sc, {Part::LeftZ1Line, 0}, -0.5f, 0.2f, -0.7f, 0.4f);
  // The 3:1 middle wall meets the outer wall x = 1 + y where 0.7 + 3 (y - 0.4) = 1 + y: y = 0.75.
  ExpectLine(sc, {Part::RightZ2Line, 0}, 0.7f, 0.4f, 1.75f, 0.75f);
  ExpectLine(sc, {Part::LeftZ2Line, 0}, -0.7f, 0.4f, -1.75f, 0.75f);
  for (Part p : {Part::CircleShape, Part::Parabola, Part::BlankBox}) EXPECT_FALSE(sc.Visible({p, 0}));

  // Texts: outer width below the bottom, bottom width above the inner bottom,
  // three slope labels, D2 and D1 at the lower left; no diameter.
  auto text = [&](int i) { return PrimitiveKey{Part::SecDimTxt, i}; };
  const std::map<int, std::string> captions = {{0, "1"},   {1, "1:1"}, {3, "2"}, {4, "3:1"},
                                               {5, "1:1"}, {6, "D1, Inner Sill Height = 0.2"},
                                               {7, "D2, Inner Channel Depth = 0.2"}};
  for (const auto& [i, caption] : captions) {
    EXPECT_TRUE(sc.Visible(text(i))) << i;
    EXPECT_EQ(sc.Caption(text(i)), caption);
  }
  EXPECT_FALSE(sc.Visible(text(2)));
  const float th = sc.Height(text(3));
  EXPECT_NEAR(sc.Top(text(3)), -0.1f * th, kTol);
  EXPECT_NEAR(sc.Left(text(3)) + sc.Width(text(3)) / 2, 0, kTol);
  EXPECT_NEAR(sc.Top(text(0)), 0.2f + 1.1f * sc.Height(text(0)), kTol);
  // Z3 on the right outer wall: 20 % up from its first end, leader to 30 %.
  EXPECT_NEAR(sc.Left(text(5)), 1.5f, kTol);
  EXPECT_NEAR(sc.Top(text(5)), 0.2f, kTol);
  ExpectLine(sc, {Part::SlopeLeader, 0}, 1.5f, 0.2f - sc.Height(text(5)) / 3, 1.3f, 0.3f);
  // Z1 on the right inner wall, Z2 on the left middle wall.
  EXPECT_NEAR(sc.Left(text(1)), 0.6f, kTol);
  ExpectLine(sc, {Part::SlopeLeader, 1}, 0.6f, 0.24f - sc.Height(text(1)) / 3, 0.56f, 0.26f);
  EXPECT_NEAR(sc.Left(text(4)), -1.225f - 1.5f * sc.Width(text(4)), kTol);
  EXPECT_NEAR(sc.Top(text(4)), 0.47f, kTol);
  ExpectLine(sc, {Part::SlopeLeader, 2}, -1.225f - 0.5f * sc.Width(text(4)), 0.47f - sc.Height(text(4)) / 3,
             -1.015f, 0.505f);
  // Lower-left texts: D1 one line above D2, which rests on the bottom edge.
  EXPECT_NEAR(sc.Left(text(7)), sc.Frame().Left, kTol);
  EXPECT_NEAR(sc.Top(text(7)), sc.FrameBottom() + sc.Height(text(7)), kTol);
  EXPECT_NEAR(sc.Top(text(6)), sc.FrameBottom() + 2 * sc.Height(text(6)), kTol);
}

TEST_F(SectionSketch, ComplexTrapezoidVariants) {
  flume.ChannelDepth = 1;
  flume.SillHeight = 0;
  // Inner walls steeper than the outer ones reaching the wall top: Z1 ends on
  // the outer wall and is labelled on the left, no middle walls.
  DrawTab(Section(7, 0.8f, 2, 0, 1, 3, 0.5f, 0.2f, 2), 0, dims);
  const SketchScene& sc = dims.Scene(0);
  // Inner wall x = 0.4 + 2 (y - 0.2) meets the outer wall x = 0.5 + 0.5 y at y = 1/3, x = 2/3.
  ExpectLine(sc, {Part::RightZ1Line, 0}, 0.4f, 0.2f, 2.0f / 3, 1.0f / 3);
  EXPECT_FALSE(sc.Visible({Part::RightZ2Line, 0}));
  // The slope label sits beside the left line.
  const LineEnds left = sc.Line({Part::LeftZ1Line, 0});
  EXPECT_NEAR(sc.Left({Part::SecDimTxt, 1}), (left.X1 + left.X2) / 2 - 1.5f * sc.Width({Part::SecDimTxt, 1}), kTol);

  // Inner bottom wider than the outer section at D1: it spans the outer walls.
  DrawTab(Section(7, 5, 1, 0, 2, 3, 1, 0.3f, 0.2f), 0, dims);
  ExpectLine(sc, {Part::InnerBottomLine, 0}, -1.3f, 0.3f, 1.3f, 0.3f);
  for (Part p : {Part::LeftZ1Line, Part::RightZ1Line, Part::LeftZ2Line, Part::RightZ2Line})
    EXPECT_FALSE(sc.Visible({p, 0}));
  EXPECT_FALSE(sc.Visible({Part::SecDimTxt, 7}));
  EXPECT_TRUE(sc.Visible({Part::SecDimTxt, 6}));

  // Inner bottom above the wall top: only the outer outline.
  DrawTab(Section(7, 1, 1, 0, 2, 3, 1, 1.5f, 0.2f), 0, dims);
  for (Part p : {Part::InnerBottomLine, Part::LeftZ1Line, Part::RightZ1Line, Part::LeftZ2Line, Part::RightZ2Line})
    EXPECT_FALSE(sc.Visible({p, 0}));
  for (int i : {0, 1, 4, 6, 7}) EXPECT_FALSE(sc.Visible({Part::SecDimTxt, i})) << i;
  EXPECT_TRUE(sc.Visible({Part::LeftSlopeLine, 0}));
}

TEST_F(SectionSketch, CurvedShapesPlaceOutlinesAndMasks) {
  const SketchScene& sc = dims.Scene(0);
  // Circle: stands on the invert; its mask rests on the wall top.
  flume.ChannelDepth = 0.8f;
  DrawTab(Section(4, 0, 0, 1.2f), 0, dims);
  BoxPlace c = sc.Box({Part::CircleShape, 0});
  EXPECT_NEAR(c.Left, -0.6f, kTol);
  EXPECT_NEAR(c.Top, 1.2f, kTol);
  EXPECT_NEAR(c.Width, 1.2f, kTol);
  BoxPlace m = sc.Box({Part::BlankBox, 0});
  EXPECT_NEAR(m.Top - m.Height, 0.8f, kTol);
  EXPECT_NEAR(m.Height, 0.84f, kTol);
  EXPECT_EQ(sc.Caption({Part::SecDimTxt, 2}), "Diameter = 1.2");
  // U-shape lower than its radius: no walls, the mask at the wall top.
  flume.ChannelDepth = 0.4f;
  DrawTab(Section(5, 0, 0, 1), 0, dims);
  EXPECT_FALSE(sc.Visible({Part::LeftSlopeLine, 0}));
  m = sc.Box({Part::BlankBox, 0});
  EXPECT_NEAR(m.Top - m.Height, 0.4f, kTol);
  EXPECT_EQ(sc.Caption({Part::SecDimTxt, 2}), "1");
  // U-shape higher than its radius: walls from the centre height to the top.
  flume.ChannelDepth = 1.2f;
  DrawTab(Section(5, 0, 0, 1), 0, dims);
  ExpectLine(sc, {Part::RightSlopeLine, 0}, 0.5f, 0.5f, 0.5f, 1.2f);
  m = sc.Box({Part::BlankBox, 0});
  EXPECT_NEAR(m.Top - m.Height, 0.5f, kTol);
}

TEST_F(SectionSketch, ParabolaEllipseTouchesTheInvertAndTheTopCorners) {
  flume.ChannelDepth = 0.5f;
  DrawTab(Section(6, 0, 0, 0.4f), 0, dims);
  const SketchScene& sc = dims.Scene(0);
  const BoxPlace e = sc.Box({Part::Parabola, 0});
  const double a = e.Width / 2.0, b = e.Height / 2.0;
  const double cx = e.Left + a, cy = e.Top - b;
  // The parabola x^2 = 2 D y: its top corners at y = 0.5 are at x = +-sqrt(0.4).
  const double xc = std::sqrt(2 * 0.4 * 0.5);
  EXPECT_NEAR(std::pow((xc - cx) / a, 2) + std::pow((0.5 - cy) / b, 2), 1, 1e-4);
  EXPECT_NEAR(cy - b, 0, 1e-5);  // bottom point on the invert
  const BoxPlace m = sc.Box({Part::BlankBox, 0});
  EXPECT_NEAR(m.Top - m.Height, 0.5f, kTol);
  EXPECT_TRUE(sc.Visible({Part::Parabola, 0}));
  EXPECT_EQ(sc.Caption({Part::SecDimTxt, 2}), "Focal length = 0.4");
}

TEST_F(SectionSketch, VInRectangleEndsOnTheWallsWhenWide) {
  flume.ChannelDepth = 1;
  flume.SillHeight = 0;
  DrawTab(Section(14, 1, 2, 0, 0, 0, 0, 0.2f), 0, dims);  // 2 (1 - 0.2) 2 = 3.2 > 1
  const SketchScene& sc = dims.Scene(0);
  ExpectLine(sc, {Part::RightSlopeLine, 0}, 0, 0.2f, 0.5f, 0.2f + 0.25f);
  ExpectLine(sc, {Part::RightZ1Line, 0}, 0.5f, 0, 0.5f, 1);
  // z1 = 0: the V collapses into a vertical line at x = 0.
  DrawTab(Section(14, 1, 0, 0, 0, 0, 0, 0.2f), 0, dims);
  ExpectLine(sc, {Part::RightSlopeLine, 0}, 0, 0.2f, 0, 1);
}

TEST_F(SectionSketch, CompoundSillsAndInnerTrapezoids) {
  const SketchScene& sc = dims.Scene(1);
  flume.ChannelDepth = 1;
  flume.SillHeight = 0;
  // Trapezoid in a circle, the inner bottom wider than the chord: chord only.
  DrawTab(Section(8, 2, 1, 1, 0, 0, 0, 0.2f), 1, dims);
  const float c = std::sqrt(0.25f - 0.09f);  // 0.4
  ExpectLine(sc, {Part::BottomLine, 1}, -c, 0.2f, c, 0.2f);
  EXPECT_FALSE(sc.Visible({Part::RightSlopeLine, 1}));
  EXPECT_FALSE(sc.Visible({Part::SecDimTxt, 8 + 0}));
  EXPECT_FALSE(sc.Visible({Part::SecDimTxt, 8 + 1}));
  // Vertical inner walls run up to the circle's upper half whatever the wall height.
  DrawTab(Section(8, 0.6f, 0, 1, 0, 0, 0, 0.2f), 1, dims);
  ExpectLine(sc, {Part::RightSlopeLine, 1}, 0.3f, 0.2f, 0.3f, 0.5f + 0.4f);
  // Sloped inner walls end on the circle: x = 0.3 + (y - 0.2) meets x^2 + (y - 0.5)^2 = 0.25.
  DrawTab(Section(8, 0.6f, 1, 1, 0, 0, 0, 0.2f), 1, dims);
  const LineEnds wall = sc.Line({Part::RightSlopeLine, 1});
  EXPECT_NEAR(wall.X2 * wall.X2 + (wall.Y2 - 0.5f) * (wall.Y2 - 0.5f), 0.25f, 1e-4);
  EXPECT_NEAR(wall.X2 - wall.Y2, 0.1f, 1e-4);
  EXPECT_GT(wall.X2, 0.3f);
  // Sill in a circle: the sill spans the circle at D1, sill width text and D1 text at the lower left.
  DrawTab(Section(11, 0, 0, 1, 0, 0, 0, 0.2f), 1, dims);
  ExpectLine(sc, {Part::BottomLine, 1}, -c, 0.2f, c, 0.2f);
  EXPECT_TRUE(sc.Visible({Part::SillWidthLabel, 1}));
  EXPECT_EQ(sc.Caption({Part::SillWidthLabel, 1}), "Sill width = 0.8");
  EXPECT_NEAR(sc.Top({Part::SillWidthLabel, 1}), sc.FrameBottom() + sc.Height({Part::SillWidthLabel, 1}), kTol);
  EXPECT_EQ(sc.Caption({Part::SecDimTxt, 8 + 2}), "Diameter = 1");
  // Sill in a circle above the circle: no sill line.
  DrawTab(Section(11, 0, 0, 1, 0, 0, 0, 1.2f), 1, dims);
  EXPECT_FALSE(sc.Visible({Part::BottomLine, 1}));
  // Sill in a U-shape at or above its centre spans the full diameter, with the U's walls.
  DrawTab(Section(12, 0, 0, 1, 0, 0, 0, 0.6f), 1, dims);
  ExpectLine(sc, {Part::BottomLine, 1}, -0.5f, 0.6f, 0.5f, 0.6f);
  ExpectLine(sc, {Part::RightZ1Line, 1}, 0.5f, 0.5f, 0.5f, 1.6f);
  // Trapezoid in a U-shape above the centre with vertical walls: from D1 to the wall top.
  DrawTab(Section(9, 0.6f, 0, 1, 0, 0, 0, 0.7f), 1, dims);
  ExpectLine(sc, {Part::RightSlopeLine, 1}, 0.3f, 1.7f, 0.3f, 0.7f);
  // Trapezoid in a parabola with vertical walls: straight up to the wall top.
  DrawTab(Section(10, 0.4f, 0, 0.5f, 0, 0, 0, 0.2f), 1, dims);
  ExpectLine(sc, {Part::RightSlopeLine, 1}, 0.2f, 0.2f, 0.2f, 1.2f);
  EXPECT_EQ(sc.Caption({Part::SecDimTxt, 8 + 2}), "Focal length = 0.5");
}

TEST_F(SectionSketch, DiameterAndFocalLengthStandCentredWhereTheyBelong) {
  // The prefixed text is centred on the centreline on its own, full width.
  // The focal length stands just above the focus (at D/2), never among the
  // texts at the lower left; a diameter at the circle's centre height, or at
  // the channel depth when that is lower.
  SketchWindow roomy = RoomyDimsSketch();
  roomy.CurrentFlume = &flume;
  const SketchScene& sc = roomy.Scene(1);
  flume.SillHeight = 0;
  struct Case {
    CrossSection s;
    float depth;
    const char* caption;
    float centreHeight;  // where the text's top (diameter) or bottom (focal length) stands
  };
  const Case cases[] = {
      {Section(10, 0.4f, 0, 0.5f, 0, 0, 0, 0.2f), 1, "Focal length = 0.5", 0.25f},
      {Section(10, 0.3f, 0.5f, 0.8f, 0, 0, 0, 0.3f), 1.5f, "Focal length = 0.8", 0.4f},
      {Section(11, 0, 0, 1, 0, 0, 0, 0.2f), 1, "Diameter = 1", 0.5f},
      {Section(11, 0, 0, 1.6f, 0, 0, 0, 0.2f), 0.6f, "Diameter = 1.6", 0.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    flume.ChannelDepth = c.depth;
    DrawTab(c.s, 1, roomy);
    const PrimitiveKey text{Part::SecDimTxt, 8 + 2};
    ASSERT_EQ(sc.Caption(text), c.caption);
    EXPECT_TRUE(sc.Visible(text));
    EXPECT_NEAR(sc.Left(text) + sc.Width(text) / 2, 0, kTol);
    if (c.s.ShapeCode == 10) {
      EXPECT_GE(sc.Top(text) - sc.Height(text), c.centreHeight - kTol) << "above the focus";
      EXPECT_LT(sc.Top(text) - sc.Height(text), c.centreHeight + 2 * sc.Height(text)) << "just above it";
      EXPECT_GT(sc.Top(text) - sc.Height(text), sc.FrameBottom());
    } else {
      EXPECT_NEAR(sc.Top(text), c.centreHeight, kTol);
    }
  }
}

TEST_F(SectionSketch, DrawingShapeAfterShapeLeavesNothingOfTheEarlierOne) {
  // Whatever was drawn before, a drawing shows exactly what it shows on a fresh window.
  for (SketchMode mode : {SketchMode::Dimensioned, SketchMode::Editor}) {
    for (int second = 1; second <= 14; ++second) {
      SketchWindow fresh = mode == SketchMode::Editor ? EditorSketch() : DimsSketch();
      fresh.CurrentFlume = &flume;
      SketchWindow& used = mode == SketchMode::Editor ? editor : dims;
      auto draw = [&](SketchWindow& w, int shape) {
        if (mode == SketchMode::Editor)
          DrawEditorOn(w, SampleSection(shape), 1);
        else
          DrawTab(SampleSection(shape), 1, w);
      };
      draw(fresh, second);
      const int blockScene = mode == SketchMode::Editor ? 0 : 1;
      const std::set<PrimitiveKey> expected = VisibleKeys(fresh.Scene(blockScene));
      for (int first = 1; first <= 14; ++first) {
        draw(used, first);
        draw(used, second);
        const SketchScene& sc = used.Scene(blockScene);
        EXPECT_EQ(VisibleKeys(sc), expected) << "shape " << first << " then " << second;
        for (PrimitiveKey k : expected) {
          const Primitive& a = sc.Get(k);
          const Primitive& b = fresh.Scene(blockScene).Get(k);
          EXPECT_NEAR(a.Left, b.Left, 1e-3) << ObjectNameOf(k) << " " << first << "->" << second;
          EXPECT_NEAR(a.Top, b.Top, 1e-3) << ObjectNameOf(k) << " " << first << "->" << second;
          EXPECT_NEAR(a.X2, b.X2, 1e-3) << ObjectNameOf(k) << " " << first << "->" << second;
          EXPECT_EQ(a.Caption, b.Caption) << ObjectNameOf(k);
        }
      }
    }
  }
}

// ---- the helpers -----------------------------------------------------------------

TEST_F(SectionSketch, SlopeLabelGivenFromTheTopSitsEightyPercentUp) {
  SketchScene& sc = dims.Scene(0);
  sc.SetFrame(-2, 2, 4, 4);
  const PrimitiveKey line{Part::RightSlopeLine, 0}, label{Part::SecDimTxt, 1}, leader{Part::SlopeLeader, 0};
  sc.PlaceLine(line, 1, 1, 0, 0);  // first end at the top
  sc.SetCaption(label, "2:1");
  PlaceSlopeLabel(sc, label, leader, line, 0);
  EXPECT_NEAR(sc.Top(label), 0.8f, kTol);
  EXPECT_NEAR(sc.Left(label), 0.5f, kTol);
  ExpectLine(sc, leader, 0.5f, 0.8f - sc.Height(label) / 3, 0.7f, 0.7f);
  // Side 1 puts the label one and a half widths to the left, leader from its right side.
  PlaceSlopeLabel(sc, label, leader, line, 1);
  EXPECT_NEAR(sc.Left(label), 0.5f - 1.5f * sc.Width(label), kTol);
  EXPECT_NEAR(sc.Line(leader).X1, 0.5f - 0.5f * sc.Width(label), kTol);
}

TEST_F(SectionSketch, SegmentWithoutDimensionsDrawsOnlyTheLine) {
  SketchScene& sc = dims.Scene(0);
  sc.SetFrame(-2, 2, 4, 4);
  const PrimitiveKey text{Part::SecDimTxt, 0};
  sc.Move(text, 1.5f, 1.5f);
  PlaceSectionSegment(sc, {Part::BottomLine, 0}, -1, 1, 0, false, dims, 0, 0, AnchorBelow, SketchMode::Dimensioned);
  ExpectLine(sc, {Part::BottomLine, 0}, -1, 0, 1, 0);
  EXPECT_NEAR(sc.Left(text), 1.5f, kTol);
  // With dimensions: centred on the line, anchors 0, 5 and 6.
  sc.SetCaption(text, "2.5");
  const float h = sc.Height(text);
  const struct {
    int16_t anchor;
    float top;
  } anchors[] = {{AnchorCentre, h / 2}, {AnchorAbove, 1.1f * h}, {AnchorBelow, -0.1f * h}};
  for (const auto& a : anchors) {
    PlaceSectionSegment(sc, {Part::BottomLine, 0}, -1, 1, 0, true, dims, 0, 0, a.anchor, SketchMode::Dimensioned);
    EXPECT_NEAR(sc.Top(text), a.top, kTol) << a.anchor;
    EXPECT_NEAR(sc.Left(text), -sc.Width(text) / 2, kTol);
  }
}

TEST_F(SectionSketch, EditorParksABoxWhoseLineLiesOutsideTheScene) {
  SketchScene& sc = editor.Scene(PicChannel0);
  sc.SetFrame(-2, 2, 4, 4);
  const PrimitiveKey box{Part::SecDimTxt, 0}, label{Part::DimValLbl, 0};
  for (float y : {2.5f, -2.5f}) {
    PlaceSectionSegment(sc, {Part::BottomLine, 0}, -1, 1, y, true, editor, 0, 0, AnchorBelow, SketchMode::Editor);
    EXPECT_NEAR(sc.Left(box), sc.Left(label), kTol);
    EXPECT_NEAR(sc.Top(box), sc.Top(label) - sc.Height(label) / 2 + sc.Height(box) / 1.6f, kTol);
  }
  // On the edge itself the box goes on the line.
  PlaceSectionSegment(sc, {Part::BottomLine, 0}, -1, 1, 2, true, editor, 0, 0, AnchorBelow, SketchMode::Editor);
  EXPECT_NEAR(sc.Left(box), -sc.Width(box) / 2, kTol);
}

TEST_F(SectionSketch, TextsAreKeptInsideTheSceneVertically) {
  // A frame that ends at the bed: the bottom-width text below the bottom line is lifted.
  SketchScene& sc = dims.Scene(0);
  DrawCrossSection(Section(2, 1, 0, 0), 1, 1, 0, dims, 0, sc, 1.3f, 1, true, SketchMode::Dimensioned, flume);
  EXPECT_NEAR(sc.FrameBottom(), 0, kTol);
  EXPECT_NEAR(sc.Top({Part::SecDimTxt, 0}), sc.FrameBottom() + sc.Height({Part::SecDimTxt, 0}), kTol);
  // A text left above the top by an earlier drawing is pulled down to the top edge.
  sc.Move({Part::SecDimTxt, 5}, 0, 5);
  DrawCrossSection(Section(2, 1, 0, 0), 1, 1, 0, dims, 0, sc, 1.3f, 1, true, SketchMode::Dimensioned, flume);
  EXPECT_NEAR(sc.Top({Part::SecDimTxt, 5}), sc.Frame().Top, kTol);
  for (int i = 0; i < 8; ++i) {
    const BoxPlace t = sc.Box({Part::SecDimTxt, i});
    EXPECT_LE(t.Top, sc.Frame().Top + kTol) << i;
    EXPECT_GE(t.Top - t.Height, sc.FrameBottom() - kTol) << i;
  }
}

TEST_F(SectionSketch, DimensionCaptionsFollowModeUnitsAndSeparator) {
  const CrossSection s = Section(1, 0.5f, 1.5f, 0);
  ShowSectionDimensions(dims, s, SketchMode::Dimensioned, true, 0);
  EXPECT_EQ(dims.Scene(0).Caption({Part::SecDimTxt, 1}), "1.5:1");
  EXPECT_EQ(dims.Scene(0).Caption({Part::SecDimTxt, 0}), "0.5");
  ShowSectionDimensions(editor, s, SketchMode::Editor, true, 0);
  EXPECT_EQ(editor.Scene(0).Caption({Part::SecDimTxt, 1}), "1.5");
  EXPECT_EQ(editor.Scene(0).Caption({Part::SecDimLbl, 1}), "&Z = ");
  // Centimetres: lengths scale, slopes do not.
  SetUnitFactors(4, 0, 0);
  Units().LengthUnit = 4;
  ShowSectionDimensions(dims, s, SketchMode::Dimensioned, true, 0);
  EXPECT_EQ(dims.Scene(0).Caption({Part::SecDimTxt, 0}), "50");
  EXPECT_EQ(dims.Scene(0).Caption({Part::SecDimTxt, 1}), "1.5:1");
  // A comma separator.
  UseTables(',');
  ShowSectionDimensions(dims, s, SketchMode::Dimensioned, true, 0);
  EXPECT_EQ(dims.Scene(0).Caption({Part::SecDimTxt, 1}), "1,5:1");
  EXPECT_EQ(dims.Scene(0).Caption({Part::SecDimTxt, 0}), "0,5");
  UseTables('.');
  // The units redisplay writes the bare number: the prefix comes only with a drawing.
  DrawTab(Section(4, 0, 0, 1), 0, dims);
  EXPECT_EQ(dims.Scene(0).Caption({Part::SecDimTxt, 2}), "Diameter = 1");
  ShowSectionDimensions(dims, Section(4, 0, 0, 1), SketchMode::Dimensioned, true, 0);
  EXPECT_EQ(dims.Scene(0).Caption({Part::SecDimTxt, 2}), "1");
}

TEST_F(SectionSketch, EditorMatchWidthButtonFollowsTheApproachTopWidth) {
  // Approach 1 wide 1:1, sill 0.3: its width at the sill is 1.6.
  const PrimitiveKey button{Part::CmdMatchWidth, 0};
  const struct {
    float bw;
    int section;
    int16_t crest;
    bool shown;
  } cases[] = {
      {1.6f * 1.0009f, 1, StationaryCrest, false},
      {1.6f * 1.002f, 1, StationaryCrest, true},
      {1.0f, 0, StationaryCrest, false},
      {1.0f, 1, MovableCrest, false},
  };
  for (const auto& c : cases) {
    flume.CrestType = c.crest;
    DrawEditor(Section(1, c.bw, 1, 0), c.section);
    const SketchScene& sc = editor.Scene(0);
    EXPECT_EQ(sc.Visible(button), c.shown) << c.bw << " " << c.section;
    if (c.shown) {
      const PrimitiveKey label{Part::SectionLabel, 0};
      EXPECT_NEAR(sc.Left(button), -sc.Width(button) / 2, kTol);
      EXPECT_NEAR(sc.Top(button), sc.Top(label) - 1.2f * sc.Height(label), kTol);
    }
  }
  flume.CrestType = StationaryCrest;
}

TEST_F(SectionSketch, EditorPlacesIndicatorsAndParksBoxes) {
  DrawEditor(SampleSection(14), 1);  // V in rectangle: D1 indicator, one slope triangle
  const SketchScene& sc = editor.Scene(0);
  // The indicator's edge is 1.5 box widths in from the frame's right edge,
  // or less, so that its boxes stay left of the entry column (4 units clear).
  float column = sc.SurfaceWidth();
  for (int i = 0; i < 8; ++i) {
    if (sc.Visible({Part::SecDimLbl, i})) column = std::min(column, sc.Get({Part::SecDimLbl, i}).Left);
  }
  const float W0 = sc.Width({Part::SecDimTxt, 0});
  const float R = std::min(sc.Frame().Width / 2 - 1.5f * W0, sc.FromSurfaceX(column - 4) - 0.65f * W0);
  ExpectLine(sc, {Part::D1DimLine, 0}, R - sc.Width({Part::SecDimTxt, 6}) / 2, 0,
             R - sc.Width({Part::SecDimTxt, 6}) / 2, 0.2f);
  EXPECT_LE(sc.Get({Part::SecDimTxt, 6}).Left + sc.Get({Part::SecDimTxt, 6}).Width, column);
  EXPECT_FALSE(sc.Visible({Part::D2DimLine, 0}));
  EXPECT_TRUE(sc.Visible({Part::SlopeExtLineH, 0}));
  EXPECT_FALSE(sc.Visible({Part::SlopeExtLineH, 1}));
  // The triangle's legs read Z : 1.
  const LineEnds hl = sc.Line({Part::SlopeExtLineH, 0}), vl = sc.Line({Part::SlopeExtLineV, 0});
  EXPECT_NEAR(std::fabs(hl.X2 - hl.X1) / std::fabs(vl.Y2 - vl.Y1), 1.0f, 1e-4);
  // A units label beside the bottom-width box.
  EXPECT_EQ(sc.Caption({Part::UnitsAbbrevLabel, 0}), "m");
  // A circle in the editor: diameter box on the centre line, the others parked.
  DrawEditor(SampleSection(4), 1);
  ExpectLine(sc, {Part::Centerline, 0}, -0.6f, 0.6f, 0.6f, 0.6f);
  EXPECT_FALSE(sc.Visible({Part::D1DimLine, 0}));
  EXPECT_FALSE(sc.Visible({Part::SlopeExtLineH, 0}));
  EXPECT_EQ(sc.Caption({Part::SecDimLbl, 2}), "Di&ameter = ");
  EXPECT_FALSE(sc.Visible({Part::SecDimLbl, 0}));
}

TEST_F(SectionSketch, EditorFocalBoxIsParkedWhenTheSceneIsTooLow) {
  SketchScene& sc = editor.Scene(0);
  // The scene stops just above the focus, so the box cannot stand above it.
  DrawCrossSection(Section(6, 0, 0, 0.5f), 0.25f, 0.25f, 0, editor, 0, sc, 2.6f, 0.2f, true, SketchMode::Editor,
                   flume);
  const PrimitiveKey box{Part::SecDimTxt, 2}, label{Part::DimValLbl, 2};
  EXPECT_LT(sc.Frame().Top, 0.25f + sc.Height(box));
  EXPECT_NEAR(sc.Left(box), sc.Left(label), kTol);
  const float G = 0.1f * sc.Width({Part::SecDimTxt, 0});
  ExpectLine(sc, {Part::FocusLineH, 0}, -G, 0.25f, G, 0.25f);
  ExpectLine(sc, {Part::FocusLineV, 0}, 0, 0.25f + G, 0, 0.25f - G);
  // With room above the focus the box stands just above it.
  DrawCrossSection(Section(6, 0, 0, 0.5f), 1, 1, 0, editor, 0, sc, 2.6f, 1, true, SketchMode::Editor, flume);
  EXPECT_NEAR(sc.Top(box), 0.25f + sc.Height(box) + 0.1f * sc.Width({Part::SecDimTxt, 0}), kTol);
}

TEST_F(SectionSketch, EndViewModeTouchesNoText) {
  SketchScene& sc = dims.Scene(PicChannel3);
  const uint64_t before = sc.Revision();
  const uint64_t tab = dims.Scene(0).Revision();
  float w = 0, h = 0;
  FitSectionPictures(flume, sc, 1.05f, 1.05f, w, h);
  for (int shape = 1; shape <= 14; ++shape) {
    DrawSectionView(SampleSection(shape), dims, 1, 4, sc, w, h, false, SketchMode::EndView, flume);
    EXPECT_FALSE(sc.Visible({Part::DummyTxt, 0}));
  }
  EXPECT_GT(sc.Revision(), before);
  // Nothing of the section tabs was touched.
  EXPECT_EQ(dims.Scene(0).Revision(), tab);
}

TEST_F(SectionSketch, NoValueThatIsNotFiniteEverReachesAScene) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> size(-0.5f, 3);
  const float extremes[] = {0, -1, 1e-30f, 1e30f, 3e38f};
  for (int round = 0; round < 300; ++round) {
    const int shape = 1 + round % 15;
    CrossSection s = Section(shape, size(rng), size(rng), size(rng), size(rng), size(rng), size(rng), size(rng),
                             size(rng));
    if (round % 5 == 0) s.DiameterOrFocus = extremes[(round / 5) % 5];
    if (round % 7 == 0) s.D1 = extremes[(round / 7) % 5];
    flume.ChannelDepth = round % 11 == 0 ? extremes[round % 5] : 0.2f + size(rng);
    flume.SillHeight = std::fabs(size(rng)) * 0.3f;
    DrawTab(s, round % 3, dims);
    DrawEditor(s, round % 3);
    float w = 0, h = 0;
    FitSectionPictures(flume, dims.Scene(PicChannel3), 1.05f, 1.05f, w, h);
    DrawSectionView(s, dims, 1, 4, dims.Scene(PicChannel3), w, h, false, SketchMode::EndView, flume);
    EXPECT_EQ(Sketches().DrawingInProgress, 0);
    ExpectAllFinite(dims.Scene(round % 3), "tab");
    ExpectAllFinite(editor.Scene(0), "editor");
    ExpectAllFinite(dims.Scene(PicChannel3), "end view");
  }
}

TEST(SketchSceneStore, FrameChangesMoveNothingOnTheSurface) {
  SketchScene sc(200, 100, &Measurer());
  sc.Add({Part::BottomLine, 0}, PrimitiveKind::Line);
  sc.SetFrame(-1, 1, 2, 1);
  sc.PlaceLine({Part::BottomLine, 0}, -0.5f, 0.5f, 0.5f, 0.5f);
  // The same physical line read through a frame shifted up by 0.3.
  sc.SetFrame(-1, 1.3f, 2, 1);
  const LineEnds l = sc.Line({Part::BottomLine, 0});
  EXPECT_NEAR(l.Y1, 0.8f, 1e-5);
  EXPECT_NEAR(l.X2, 0.5f, 1e-5);
  // Surface units: x from the left edge, y down from the top.
  EXPECT_NEAR(sc.Get({Part::BottomLine, 0}).X1, 50, 1e-3);
  EXPECT_NEAR(sc.Get({Part::BottomLine, 0}).Y1, 50, 1e-3);
  // Refused frames and values.
  EXPECT_THROW(sc.SetFrame(0, 1, 0, 1), PlatformError);
  EXPECT_THROW(sc.SetFrame(0, 1, 1, std::nanf("")), PlatformError);
  EXPECT_THROW(sc.PlaceLine({Part::BottomLine, 0}, std::nanf(""), 0, 0, 0), PlatformError);
  EXPECT_NEAR(sc.Line({Part::BottomLine, 0}).X1, -0.5f, 1e-5);
  EXPECT_THROW(sc.PlaceLine({Part::BottomLine, 0}, 3e38f, 0, 0, 0), PlatformError);
  // Sending to the back and bringing to the front.
  sc.Add({Part::BlankBox, 0}, PrimitiveKind::Mask);
  sc.SendToBack({Part::BlankBox, 0});
  EXPECT_EQ(sc.DrawingOrder().front(), (PrimitiveKey{Part::BlankBox, 0}));
  sc.BringToFront({Part::BlankBox, 0});
  EXPECT_EQ(sc.DrawingOrder().back(), (PrimitiveKey{Part::BlankBox, 0}));
}

}  // namespace

// The visible value boxes of an editor scene, each pair apart (a shared
// edge of one unit is no overlap).
void ExpectNoValueBoxOverAnother(const SketchScene& sc) {
  std::vector<PrimitiveKey> boxes;
  for (int i = 0; i < 8; ++i)
    if (sc.Visible({Part::SecDimTxt, i})) boxes.push_back({Part::SecDimTxt, i});
  for (std::size_t a = 0; a < boxes.size(); ++a) {
    for (std::size_t b = a + 1; b < boxes.size(); ++b) {
      const Primitive &p = sc.Get(boxes[a]), &q = sc.Get(boxes[b]);
      const bool across = p.Left + 1 < q.Left + q.Width && q.Left + 1 < p.Left + p.Width;
      const bool upDown = p.Top + 1 < q.Top + q.Height && q.Top + 1 < p.Top + p.Height;
      EXPECT_FALSE(across && upDown) << ObjectNameOf(boxes[a]) << " and " << ObjectNameOf(boxes[b]);
    }
  }
}

// In the editor no value box of a section lies over another, whatever the
// sill height: the focal-distance box of a parabola with an inner trapezoid
// stays clear of the bottom-width box when the sill stands at the focus.
TEST_F(SectionSketch, EditorBoxesOfAParabolaWithInnerTrapezoidNeverOverlap) {
  for (float d1 : {0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.4f}) {
    for (float width : {0.1f, 0.3f}) {
      SCOPED_TRACE("D1 " + std::to_string(d1) + ", width " + std::to_string(width));
      DrawEditor(Section(10, width, 0.5f, 0.4f, 0, 0, 0, d1), 1);
      ExpectNoValueBoxOverAnother(editor.Scene(0));
    }
  }
}

TEST_F(SectionSketch, EditorBoxesOfEveryShapeNeverOverlap) {
  for (int shape = 1; shape <= 15; ++shape) {
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE("shape " + std::to_string(shape) + " section " + std::to_string(k));
      // 15: a deep complex trapezoid whose inner channel reaches near the top.
      DrawEditor(shape <= 14 ? SampleSection(shape) : Section(7, 0.5625f, 0.625f, 0, 0.75f, 0.8125f, 0.875f, 0.9375f, 1), k);
      ExpectNoValueBoxOverAnother(editor.Scene(0));
    }
  }
}
