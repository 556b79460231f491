#include <gtest/gtest.h>

#include <string>

#include "editor/EndViews.h"
#include "editor/SectionSketch.h"
#include "editor/SketchFixtures.h"

using namespace trovalin;
using namespace trovalin::sketchtest;
using trovalin::test::Section;

namespace {

constexpr float kTol = 1e-4f;

class EndViews : public DimsSketchTest {
 protected:
  const SketchScene& Up() { return dims.Scene(PicChannel3); }
  const SketchScene& Down() { return dims.Scene(PicChannel4); }
};

struct Connector {
  Part part;
  bool shown;
  float x1, y1, x2, y2;
};

void ExpectConnectors(const SketchScene& sc, int v, const std::vector<Connector>& expected, const std::string& what) {
  for (const Connector& c : expected) {
    const PrimitiveKey key{c.part, v};
    ASSERT_EQ(sc.Visible(key), c.shown) << what << " " << ObjectNameOf(key);
    if (!c.shown) continue;
    const LineEnds l = sc.Line(key);
    EXPECT_NEAR(l.X1, c.x1, kTol) << what << " " << ObjectNameOf(key);
    EXPECT_NEAR(l.Y1, c.y1, kTol) << what << " " << ObjectNameOf(key);
    EXPECT_NEAR(l.X2, c.x2, kTol) << what << " " << ObjectNameOf(key);
    EXPECT_NEAR(l.Y2, c.y2, kTol) << what << " " << ObjectNameOf(key);
  }
}

TEST_F(EndViews, DefaultFlumeConnectsWallTopsAndBottomCorners) {
  // Default: trapezoids 1 wide at 1:1, channel 1 deep, sill 0.3, gradual expansion 6:1.
  // Read in the control section's frame (its invert at 0): the approach bed lies
  // 0.3 lower; its wall tops at x = +-1.5 and the control's at +-1.2 are both at 0.7.
  DrawEndViews(dims, flume);
  const std::vector<Connector> both = {
      {Part::ConnectLine1, true, -1.5f, 0.7f, -1.2f, 0.7f},
      {Part::ConnectLine2, true, -0.5f, -0.3f, -0.5f, 0},
      {Part::ConnectLine3, true, 0.5f, -0.3f, 0.5f, 0},
      {Part::ConnectLine4, true, 1.5f, 0.7f, 1.2f, 0.7f},
      {Part::ConnectLine5, false, 0, 0, 0, 0},
  };
  ExpectConnectors(Up(), 3, both, "upstream");
  ExpectConnectors(Down(), 5, both, "downstream");
  // Both views use one frame width, fitted to the widest section.
  EXPECT_FLOAT_EQ(Up().Frame().Width, Down().Frame().Width);
}

TEST_F(EndViews, CrestAndExpansionDecideTheBottomConnectors) {
  struct Case {
    const char* what;
    int16_t crest;
    int16_t style;
    float slope;
    bool upBottom, downBottom, ramp;
  } cases[] = {
      {"movable crest", MovableCrest, 1, 6, false, false, false},
      {"abrupt expansion", StationaryCrest, 0, 0, true, false, false},
      {"gradual with no slope", StationaryCrest, 1, 0, true, false, false},
      {"truncated ramp", StationaryCrest, 2, 6, true, true, true},
  };
  for (const Case& c : cases) {
    flume.CrestType = c.crest;
    flume.ExpansionStyle = c.style;
    flume.DivergingSlope = c.slope;
    DrawEndViews(dims, flume);
    EXPECT_EQ(Up().Visible({Part::ConnectLine2, 3}), c.upBottom) << c.what;
    EXPECT_EQ(Down().Visible({Part::ConnectLine2, 5}), c.downBottom) << c.what;
    EXPECT_EQ(Down().Visible({Part::ConnectLine3, 5}), c.downBottom) << c.what;
    EXPECT_EQ(Down().Visible({Part::ConnectLine5, 5}), c.ramp) << c.what;
    EXPECT_TRUE(Up().Visible({Part::ConnectLine1, 3})) << c.what;
    EXPECT_TRUE(Down().Visible({Part::ConnectLine4, 5})) << c.what;
  }
  // The truncated ramp's edge: half of sill height plus drop (0.15) above the
  // tailwater bed, as wide as the tailwater channel there (1 + 2 x 0.15).
  ExpectConnectors(Down(), 5,
                   {{Part::ConnectLine5, true, -0.65f, -0.15f, 0.65f, -0.15f},
                    {Part::ConnectLine2, true, -0.65f, -0.15f, -0.5f, 0}},
                   "ramp");
}

TEST_F(EndViews, WholeCircleIsNotLevelledToTheControlTops) {
  // A circular approach drawn whole: its upper point is the top of the circle.
  flume.Sections[0] = Section(4, 0, 0, 0.6f);
  DrawEndViews(dims, flume);
  const LineEnds top = Up().Line({Part::ConnectLine1, 3});
  EXPECT_NEAR(top.X1, 0, kTol);
  EXPECT_NEAR(top.Y1, 0.6f - 0.3f, kTol);  // circle top, read in the control frame
  EXPECT_NEAR(top.X2, -1.2f, kTol);
  EXPECT_NEAR(top.Y2, 0.7f, kTol);
  // A circle cut by its mask: the cut point on the circle at the wall top.
  flume.Sections[0] = Section(4, 0, 0, 1.6f);
  DrawEndViews(dims, flume);
  const LineEnds cut = Up().Line({Part::ConnectLine1, 3});
  EXPECT_NEAR(cut.X1 * cut.X1 + (cut.Y1 + 0.3f - 0.8f) * (cut.Y1 + 0.3f - 0.8f), 0.64f, 1e-4);
  EXPECT_NEAR(cut.Y1, 0.7f, kTol);
}

TEST_F(EndViews, LowerBlockGoesToTheBack) {
  // A U-shaped approach: its mask rests at its centre height (0.5 above its
  // invert, 0.2 in the control frame), lower than the control's (unused) mask.
  flume.Sections[0] = Section(5, 0, 0, 1);
  DrawEndViews(dims, flume);
  const auto& order = Up().DrawingOrder();
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(order[0], (PrimitiveKey{Part::Parabola, 3}));
  EXPECT_EQ(order[1], (PrimitiveKey{Part::CircleShape, 3}));
  EXPECT_EQ(order[2], (PrimitiveKey{Part::BlankBox, 3}));
  // Equal lower edges move nothing: two circles of one diameter.
  SketchWindow fresh = DimsSketch();
  flume.SillHeight = 0;
  flume.Sections[0] = Section(4, 0, 0, 1.5f);
  flume.Sections[1] = Section(4, 0, 0, 1.5f);
  fresh.CurrentFlume = &flume;
  const auto before = fresh.Scene(PicChannel3).DrawingOrder();
  DrawEndViews(fresh, flume);
  EXPECT_EQ(fresh.Scene(PicChannel3).DrawingOrder(), before);
}

TEST_F(EndViews, ConnectorsFollowTheCurrentFlumeNotTheDrawnCopy) {
  // The property dialogs preview a copy with a movable crest; the current flume is stationary.
  FlumeRecord copy = flume;
  copy.CrestType = MovableCrest;
  DrawEndViews(dims, copy);
  EXPECT_TRUE(Up().Visible({Part::ConnectLine2, 3}));
}

TEST_F(EndViews, EveryShapePairGivesFiniteConnectors) {
  for (int outer = 1; outer <= 7; ++outer) {
    for (int control = 1; control <= 14; ++control) {
      flume.Sections[0] = SampleSection(outer);
      flume.Sections[2] = SampleSection(outer);
      flume.Sections[1] = SampleSection(control);
      DrawEndViews(dims, flume);
      const std::string what = std::to_string(outer) + "/" + std::to_string(control);
      ExpectAllFinite(Up(), what);
      ExpectAllFinite(Down(), what);
      // The top connectors leave the outer outline's upper-left point.
      EXPECT_TRUE(Up().Visible({Part::ConnectLine1, 3})) << what;
      const LineEnds l1 = Up().Line({Part::ConnectLine1, 3}), l4 = Up().Line({Part::ConnectLine4, 3});
      EXPECT_NEAR(l1.X1, -l4.X1, kTol) << what;
      EXPECT_NEAR(l1.Y2, l4.Y2, kTol) << what;
    }
  }
}

}  // namespace
