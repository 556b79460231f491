#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "editor/ProfileSketch.h"
#include "editor/SketchFixtures.h"
#include "editor/WaterSurface.h"
#include "hydraulics/Conditions.h"
#include "hydraulics/RatingEngine.h"
#include "support/NewFlume.h"

using namespace trovalin;
using namespace trovalin::sketchtest;

namespace {

constexpr float kTol = 1e-4f;

PrimitiveKey K(Part p, int i = 0) { return {p, i}; }

class ProfileSketch : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTables();
    flume = DefaultFlume();
    SketchSurfaceSizes surfaces;
    surfaces.ProfileWidth = 9360;  // a picture the placements below are worked out for by hand, in window units
    surfaces.ProfileHeight = 2772;
    dims = MakeFlumeDimsSketch(&Measurer(), surfaces, Sizes());
    dims.CurrentFlume = &flume;
    page = MakeFlumeDrawingSketch(&Measurer(), surfaces, Sizes());
    page.CurrentFlume = &flume;
  }
  const SketchScene& Profile(const SketchWindow& w) const { return w.Scene(PicProfile); }

  FlumeRecord flume;
  SketchWindow dims;
  SketchWindow page;
};

void ExpectLine(const SketchScene& sc, PrimitiveKey key, float x1, float y1, float x2, float y2) {
  ASSERT_TRUE(sc.Visible(key)) << ObjectNameOf(key);
  const LineEnds l = sc.Line(key);
  EXPECT_NEAR(l.X1, x1, kTol) << ObjectNameOf(key);
  EXPECT_NEAR(l.Y1, y1, kTol) << ObjectNameOf(key);
  EXPECT_NEAR(l.X2, x2, kTol) << ObjectNameOf(key);
  EXPECT_NEAR(l.Y2, y2, kTol) << ObjectNameOf(key);
}

TEST_F(ProfileSketch, DefaultFlumeOnTheWorkedExamplePicture) {
  DrawFlumeProfile(dims, flume);
  const SketchScene& sc = Profile(dims);
  // Le = 6 x 0.3 = 1.8; Wx = 1.7 x 6.7 = 11.39 sets the width, H = 11.39 x 2772 / 9360.
  EXPECT_NEAR(sc.Frame().Width, 11.39, kTol);
  EXPECT_NEAR(sc.Frame().Height, 3.3732, kTol);
  EXPECT_NEAR(sc.Frame().Left, 0, kTol);
  EXPECT_NEAR(sc.FrameBottom(), 0, kTol);
  const float yA = 0.6746f, yS = 0.9746f, yL = 0.2361f, g = 0.0675f;
  ExpectLine(sc, K(Part::Line1, 0), 1.139f, yA, 3.7085f, yA);
  ExpectLine(sc, K(Part::Line1, 1), 3.7085f, yA, 4.6085f, yS);
  ExpectLine(sc, K(Part::Line1, 2), 4.6085f, yS, 6.6085f, yS);
  ExpectLine(sc, K(Part::Line1, 3), 6.6085f, yS, 8.4085f, yA);
  ExpectLine(sc, K(Part::Line1, 5), 8.4085f, yA, 10.8205f, yA);
  EXPECT_FALSE(sc.Visible(K(Part::Line1, 4)));
  ExpectLine(sc, K(Part::DimLine, 0), 1.7085f, yL, 1.7085f, yA - g);
  ExpectLine(sc, K(Part::DimLine, 2), 4.6085f, yL, 4.6085f, yS - g);
  ExpectLine(sc, K(Part::DimLine, 4), 8.4085f, yL, 8.4085f, yA - g);
  // The slope triangle: 0.9 across at the crest level, 0.15 down (6:1).
  ExpectLine(sc, K(Part::DimLine, 5), 6.8363f, yS, 7.7363f, yS);
  ExpectLine(sc, K(Part::DimLine, 6), 7.7363f, yS, 7.7363f, 0.8246f);
  // The gage: both sides from the bed to the channel top, marks from 0.7335 to 1.6710.
  ExpectLine(sc, K(Part::GageLine, 0), 1.7085f - 0.05695f, yA, 1.7085f - 0.05695f, 1.6746f);
  ExpectLine(sc, K(Part::GageLine, 1), 1.7085f + 0.05695f, yA, 1.7085f + 0.05695f, 1.6746f);
  EXPECT_NEAR(sc.Line(K(Part::GageMark, 0)).Y1, 0.7335f, kTol);
  EXPECT_NEAR(sc.Line(K(Part::GageMark, 15)).Y1, 1.6710f, kTol);
  for (int i = 1; i < 16; ++i)
    EXPECT_NEAR(sc.Line(K(Part::GageMark, i)).Y1 - sc.Line(K(Part::GageMark, i - 1)).Y1, 1.0f / 16, 1e-5);

  const char* values[] = {"1", "0.3", "2", "0.9", "2", "1.8", "6", "0", "0.1"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(sc.Caption(K(Part::BPTxt, i)), values[i]) << i;
  EXPECT_EQ(sc.Caption(K(Part::ConvergingSlopeLabel)), "3:1");
  EXPECT_EQ(sc.Caption(K(Part::UnitsLabel)), "All dimensions are in meters");
  EXPECT_EQ(sc.Caption(K(Part::UnitsAbbrevLabel)), "m");
  EXPECT_EQ(sc.Caption(K(Part::Label2, 1)), "Sill Height");
  EXPECT_EQ(sc.Caption(K(Part::BPTxt, 9)), "New flume with default dimensions");
  EXPECT_EQ(sc.Value(K(Part::RampStyleOption, 1)), 1);
  EXPECT_EQ(sc.Value(K(Part::RampStyleOption, 0)), 0);
  // Boxes 2 to 5 above their captions, the sill-height box topped at the sill.
  EXPECT_NEAR(sc.Top(K(Part::Label2, 2)), yL, kTol);
  EXPECT_NEAR(sc.Top(K(Part::BPTxt, 2)), yL + sc.Height(K(Part::BPTxt, 2)), kTol);
  EXPECT_NEAR(sc.Left(K(Part::BPTxt, 2)) + sc.Width(K(Part::BPTxt, 2)) / 2, (1.7085f + 3.7085f) / 2, kTol);
  EXPECT_NEAR(sc.Top(K(Part::BPTxt, 1)), yS, kTol);
  EXPECT_NEAR(sc.Left(K(Part::BPTxt, 1)) + sc.Width(K(Part::BPTxt, 1)), 1.139f, kTol);
  EXPECT_NEAR(sc.Left(K(Part::BPTxt, 7)) + sc.Width(K(Part::BPTxt, 7)), 10.8205f, kTol);
  // The units caption in the upper right corner.
  EXPECT_NEAR(sc.Left(K(Part::UnitsLabel)) + sc.Width(K(Part::UnitsLabel)), 0.995f * 11.39f, kTol);
  // The converging slope caption ends at the ramp's midpoint and rests on it.
  EXPECT_NEAR(sc.Left(K(Part::ConvergingSlopeLabel)) + sc.Width(K(Part::ConvergingSlopeLabel)), 4.1585f, kTol);
  EXPECT_NEAR(sc.Top(K(Part::ConvergingSlopeLabel)) - sc.Height(K(Part::ConvergingSlopeLabel)), 0.8246f, kTol);
}

TEST_F(ProfileSketch, ExpansionStylesAndCrestTypes) {
  const SketchScene& sc = Profile(page);
  struct Case {
    const char* what;
    int16_t crest, style;
    float slope, sill, drop;
    bool ramp, tick3, triangle, slopeBox, expansionBox, expansionEnabled, frame, nose;
  } cases[] = {
      {"abrupt", StationaryCrest, 0, 0, 0.3f, 0, false, false, false, false, false, true, true, false},
      {"gradual, no slope", StationaryCrest, 1, 0, 0.3f, 0, false, true, false, true, false, true, true, false},
      {"truncated", StationaryCrest, 2, 6, 0.3f, 0, true, true, true, true, true, true, true, false},
      {"bed rise", StationaryCrest, 1, 6, 0, -0.2f, false, true, true, true, true, false, true, false},
      {"level sill and bed", StationaryCrest, 1, 6, 0, 0, false, true, false, true, true, false, true, false},
      {"movable", MovableCrest, 1, 6, 0.3f, 0, false, false, false, false, false, true, false, true},
  };
  for (const Case& c : cases) {
    flume.CrestType = c.crest;
    flume.ExpansionStyle = c.style;
    flume.DivergingSlope = c.slope;
    flume.SillHeight = c.sill;
    flume.BedDrop = c.drop;
    // A wider tailwater channel gives a ramp without a drop its length.
    flume.Sections[2].BottomWidth = c.sill + c.drop <= 0 ? 2 : 1;
    DrawFlumeProfile(page, flume);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sc.Visible(K(Part::Line1, 4)), c.ramp);
    EXPECT_EQ(sc.Visible(K(Part::DimLine, 3)), c.tick3);
    EXPECT_EQ(sc.Visible(K(Part::DimLine, 5)), c.triangle);
    EXPECT_EQ(sc.Visible(K(Part::DimLine, 6)), c.triangle);
    EXPECT_EQ(sc.Visible(K(Part::Label2, 11)), c.triangle);
    EXPECT_EQ(sc.Visible(K(Part::BPTxt, 6)), c.slopeBox);
    EXPECT_EQ(sc.Visible(K(Part::Label2, 6)), c.slopeBox);
    EXPECT_EQ(sc.Visible(K(Part::BPTxt, 5)), c.expansionBox);
    if (c.expansionBox) {
      EXPECT_EQ(sc.Enabled(K(Part::BPTxt, 5)), c.expansionEnabled);
      EXPECT_EQ(sc.Enabled(K(Part::Label2, 5)), c.expansionEnabled);
    }
    EXPECT_EQ(sc.Visible(K(Part::ExpStyleFrame)), c.crest == StationaryCrest);
    EXPECT_EQ(sc.Visible(K(Part::MovableCrestRadius)), c.nose);
    EXPECT_EQ(sc.Visible(K(Part::ConvergingSlopeLabel)), c.crest == StationaryCrest && c.sill > 0);
  }
}

TEST_F(ProfileSketch, ShapesOfTheDivergingTransition) {
  const SketchScene& sc = Profile(page);
  // Abrupt: the crest ends in a vertical drop, the last tick at its end.
  flume.ExpansionStyle = 0;
  flume.DivergingSlope = 0;
  DrawFlumeProfile(page, flume);
  ProfileStations st = ComputeProfileStations(flume, sc);
  ExpectLine(sc, K(Part::Line1, 3), st.xT, st.yS, st.xT, st.yT);
  ExpectLine(sc, K(Part::DimLine, 4), st.xT, st.yL, st.xT, st.yT - st.g);
  // Truncated ramp: half the drop over half the full ramp, then a vertical step.
  flume.ExpansionStyle = 2;
  flume.DivergingSlope = 6;
  DrawFlumeProfile(page, flume);
  st = ComputeProfileStations(flume, sc);
  EXPECT_NEAR(st.Le, 0.9f, 1e-6);
  ExpectLine(sc, K(Part::Line1, 3), st.xT, st.yS, st.xT + 0.9f, st.yS - 0.15f);
  ExpectLine(sc, K(Part::Line1, 4), st.xT + 0.9f, st.yS - 0.15f, st.xT + 0.9f, st.yT);
  // Movable crest: the bed steps down at the end of the approach; the nose's
  // visible quarter runs from the bed to the crest line R above it.
  flume.CrestType = MovableCrest;
  flume.BedDrop = 0.2f;
  DrawFlumeProfile(page, flume);
  st = ComputeProfileStations(flume, sc);
  EXPECT_NEAR(sc.Frame().Width, 1.7f * 4, kTol);
  ExpectLine(sc, K(Part::Line1, 1), st.xE, st.yA, st.xE, st.yT);
  ExpectLine(sc, K(Part::Line1, 2), st.xE + 0.1f, st.yA + 0.1f, st.xE + 2, st.yA + 0.1f);
  const BoxPlace nose = sc.Box(K(Part::MovableCrestRadius));
  EXPECT_NEAR(nose.Left + nose.Width / 2, st.xE + 0.1f, kTol);
  EXPECT_NEAR(nose.Top - nose.Height / 2, st.yA, kTol);
  EXPECT_EQ(sc.Caption(K(Part::Label2, 1)), "Operating Depth");
  EXPECT_EQ(sc.Caption(K(Part::BPTxt, 1)), "0.8");
  EXPECT_FALSE(sc.Visible(K(Part::Line1, 3)));
  EXPECT_FALSE(sc.Visible(K(Part::BPTxt, 3)));
}

TEST_F(ProfileSketch, CaptionsAndBoxesBelowTheBedNeverLieOverEachOther) {
  const SketchScene& sc = Profile(page);
  struct Case {
    const char* what;
    int16_t crest;
    float approach, converging, control;
    bool spread;  // whether some pair has to leave its station
  } cases[] = {
      {"ordinary lengths", StationaryCrest, 2, 0.9f, 2, false},
      {"no approach nor converging length", StationaryCrest, 0, 0, 2, true},
      {"every length short", StationaryCrest, 0.05f, 0.05f, 0.05f, true},
      {"movable crest without approach", MovableCrest, 0, 0, 0.05f, true},
  };
  for (const Case& c : cases) {
    flume = DefaultFlume();
    flume.CrestType = c.crest;
    flume.ApproachLength = c.approach;
    flume.ConvergingLength = c.converging;
    flume.ControlLength = c.control;
    DrawFlumeProfile(page, flume);
    SCOPED_TRACE(c.what);
    const ProfileStations st = ComputeProfileStations(flume, sc);
    // Each pair's station: the middle of its length (the crest's for the control box).
    std::vector<std::pair<int, float>> pairs = {{2, (st.xG + st.xE) / 2}};
    if (c.crest == StationaryCrest) {
      pairs.push_back({3, (st.xE + st.xC) / 2});
      pairs.push_back({4, (st.xC + st.xT) / 2});
    } else {
      pairs.push_back({4, st.xE + (flume.SillRadius + flume.ControlLength) / 2});
    }
    std::vector<PrimitiveKey> row;
    float previousLeft = -1;
    for (const auto& [i, x] : pairs) {
      const PrimitiveKey box = K(Part::BPTxt, i), label = K(Part::Label2, i);
      ASSERT_TRUE(sc.Visible(box)) << i;
      row.push_back(box);
      row.push_back(label);
      // Caption and box stay centred on each other, in the order of the stations.
      EXPECT_NEAR(sc.Left(box) + sc.Width(box) / 2, sc.Left(label) + sc.Width(label) / 2, kTol) << i;
      EXPECT_GT(sc.Left(box), previousLeft) << i;
      previousLeft = sc.Left(box);
      if (!c.spread) {
        EXPECT_NEAR(sc.Left(box) + sc.Width(box) / 2, x, kTol) << i;
      }
    }
    row.push_back(K(Part::Label2, 10));
    for (std::size_t a = 0; a < row.size(); ++a) {
      for (std::size_t b = a + 1; b < row.size(); ++b) {
        const BoxPlace p = sc.Box(row[a]), q = sc.Box(row[b]);
        const float e = 1e-4f;  // a caption touching its box's lower edge is no overlap
        const bool across = p.Left + e < q.Left + q.Width && q.Left + e < p.Left + p.Width;
        const bool upDown = p.Top - p.Height + e < q.Top && q.Top - q.Height + e < p.Top;
        EXPECT_FALSE(across && upDown) << ObjectNameOf(row[a]) << " and " << ObjectNameOf(row[b]);
      }
    }
  }
}

TEST_F(ProfileSketch, EmptyExtentsTakeTenMetres) {
  const SketchScene& sc = Profile(page);
  flume.ChannelDepth = 0;
  flume.BedDrop = 0;
  flume.ApproachLength = flume.ConvergingLength = flume.ControlLength = 0;
  flume.DivergingSlope = 0;
  DrawFlumeProfile(page, flume);
  // Both extents 10 m: the taller one sets the height, the width follows the picture.
  EXPECT_NEAR(sc.Frame().Height, 10, kTol);
  EXPECT_NEAR(sc.Frame().Width, 10 * 9360.0f / 2772, 1e-3);
  flume.ChannelDepth = 1;
  DrawFlumeProfile(page, flume);
  EXPECT_NEAR(sc.Frame().Width, 10, kTol);
  EXPECT_NEAR(sc.Frame().Height, 10 * 2772.0f / 9360, kTol);
  flume.ChannelDepth = 0;
  DrawFlumeProfile(page, flume);
  // With no depth every gage mark lies on the approach bed.
  const float yA = sc.Line(K(Part::Line1, 0)).Y1;
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(sc.Line(K(Part::GageMark, i)).Y1, yA, kTol) << i;
  // A bed rise larger than the depth frames a positive height all the same.
  flume.ChannelDepth = 0.5f;
  flume.BedDrop = -1;
  DrawFlumeProfile(page, flume);
  EXPECT_GT(sc.Frame().Height, 0);
  ExpectAllFinite(sc, "bed rise");
}

TEST_F(ProfileSketch, CheckBoxesStackBesideTheSillHeightBox) {
  // A picture of screen size, where the boxes are large against the drawing.
  SketchWindow screen = DimsSketch();
  screen.CurrentFlume = &flume;
  const SketchScene& sc = Profile(screen);
  const PrimitiveKey max = K(Part::ShowWSPChk, 0), min = K(Part::ShowWSPChk, 1);
  auto room = [&] {
    return sc.Top(K(Part::BPTxt, 0)) - sc.Top(K(Part::BPTxt, 1)) >= sc.Height(K(Part::BPTxt, 0)) + 2 * sc.Height(min);
  };
  // The default flume leaves room above the sill-height box.
  DrawFlumeProfile(screen, flume);
  ASSERT_TRUE(room());
  EXPECT_NEAR(sc.Top(min), sc.Top(K(Part::BPTxt, 1)) + 1.25f * sc.Height(min), kTol);
  EXPECT_NEAR(sc.Top(max), sc.Top(min) + sc.Height(max), kTol);
  // A sill as high as a deep channel on a short flume: below the caption instead.
  flume.SillHeight = 1;
  flume.ApproachLength = 0.5f;
  flume.ConvergingLength = 0.3f;
  flume.ControlLength = 0.5f;
  flume.DivergingSlope = 0;
  DrawFlumeProfile(screen, flume);
  ASSERT_FALSE(room());
  EXPECT_NEAR(sc.Top(max), sc.Top(K(Part::Label2, 1)) - 1.25f * sc.Height(max), kTol);
  EXPECT_NEAR(sc.Top(min), sc.Top(max) - sc.Height(min), kTol);
}

// ---- water surfaces ---------------------------------------------------------------

float Level(const SketchScene& sc, int p, int k) { return sc.Line({Part::WaterLine, 11 * p + k}).Y1; }

TEST_F(ProfileSketch, DefaultSurfacesLieBetweenBedAndBankMaximumAboveMinimum) {
  DrawFlumeProfile(dims, flume);
  const SketchScene& sc = Profile(dims);
  const ProfileStations st = ComputeProfileStations(flume, sc);
  for (int p = 0; p < 2; ++p) {
    for (int k = 0; k <= 10; ++k) EXPECT_TRUE(sc.Visible({Part::WaterLine, 11 * p + k})) << p << " " << k;
    EXPECT_EQ(sc.Value(K(Part::ShowWSPChk, p)), 1);
    const float pool = Level(sc, p, 0);
    EXPECT_GT(pool, st.yS) << p;
    EXPECT_LT(pool, st.yA + flume.ChannelDepth) << p;
    // The pool level is the head at the gage above the sill top.
    const float Q = p == 0 ? flume.Qmax : flume.Qmin;
    EXPECT_NEAR(pool - st.yS, QtoH(flume, Q).HeadAtGage, 1e-4);
    // The flow over the crest stays above the crest and below the pool.
    const LineEnds crest = sc.Line({Part::WaterLine, 11 * p + 2});
    EXPECT_GT(crest.Y2, st.yS);
    EXPECT_LT(crest.Y1, pool);
    // The tailwater surface above the tailwater bed and below the bank.
    const float tail = Level(sc, p, 6);  // the default flume has no tailwater data: on the bed
    EXPECT_GE(tail, st.yT - kTol);
    EXPECT_LT(tail, st.yT + flume.ChannelDepth + flume.BedDrop);
    // No line of the passage ends beyond the tailwater bed's end.
    for (int k = 3; k <= 5; ++k) EXPECT_LE(sc.Line({Part::WaterLine, 11 * p + k}).X2, st.xN + kTol);
    // The chain is joined: each passage line starts where the one before ends.
    EXPECT_NEAR(sc.Line({Part::WaterLine, 11 * p + 6}).X1, sc.Line({Part::WaterLine, 11 * p + 5}).X2, kTol);
    // The pool starts right of the check boxes.
    EXPECT_NEAR(sc.Line({Part::WaterLine, 11 * p}).X1,
                std::max(st.x0, sc.Left(K(Part::ShowWSPChk, 0)) + sc.Width(K(Part::ShowWSPChk, 0))), kTol);
  }
  EXPECT_GT(Level(sc, 0, 0), Level(sc, 1, 0));
  // The drawing page starts the pool at the upstream end of the bed.
  DrawFlumeProfile(page, flume);
  EXPECT_NEAR(Profile(page).Line({Part::WaterLine, 0}).X1, 0.1f * Profile(page).Frame().Width, kTol);
}

TEST_F(ProfileSketch, UndrawableProfilesAreHiddenAndGreyed) {
  const SketchScene& sc = Profile(dims);
  // No minimum discharge: only the maximum profile, the minimum box grey.
  flume.Qmin = 0;
  DrawFlumeProfile(dims, flume);
  EXPECT_TRUE(sc.Visible({Part::WaterLine, 0}));
  EXPECT_FALSE(sc.Visible({Part::WaterLine, 11}));
  EXPECT_EQ(sc.Value(K(Part::ShowWSPChk, 1)), 2);
  EXPECT_EQ(sc.Value(K(Part::ShowWSPChk, 0)), 1);
  // Drawable again: the box returns to checked.
  flume.Qmin = 0.1f;
  DrawFlumeProfile(dims, flume);
  EXPECT_EQ(sc.Value(K(Part::ShowWSPChk, 1)), 1);
  // A maximum so large the channel overflows is fatal: hidden and grey, the minimum drawn.
  flume.Qmax = 50;
  ASSERT_TRUE(HasFatalErrors(QtoH(flume, 50).Conditions));
  DrawFlumeProfile(dims, flume);
  EXPECT_FALSE(sc.Visible({Part::WaterLine, 0}));
  EXPECT_EQ(sc.Value(K(Part::ShowWSPChk, 0)), 2);
  EXPECT_TRUE(sc.Visible({Part::WaterLine, 11}));
  // The menu item unchecked: hidden, the box left as it is.
  flume.Qmax = 1;
  dims.WaterSurfaceMenuChecked = [](int p) { return p != 1; };
  const int before = sc.Value(K(Part::ShowWSPChk, 1));
  DrawFlumeProfile(dims, flume);
  EXPECT_FALSE(sc.Visible({Part::WaterLine, 11}));
  EXPECT_TRUE(sc.Visible({Part::WaterLine, 0}));
  EXPECT_EQ(sc.Value(K(Part::ShowWSPChk, 1)), before);
  // The drawing page has no check boxes to touch.
  flume.Qmin = 0;
  EXPECT_NO_THROW(DrawFlumeProfile(page, flume));
  EXPECT_FALSE(Profile(page).Visible({Part::WaterLine, 11}));
}

TEST_F(ProfileSketch, PassageIntoTheTailwater) {
  const SketchScene& sc = Profile(page);
  // Tailwater above the flow leaving the crest but below the modular limit: a
  // roller that rises to the tailwater level (a power curve through 0.3 m at
  // 0.1 m3/s and 0.72 m at 1 m3/s).
  test::SetTailwaterCurve(flume, 0.1f, 0.3f, 1, 0.72f);
  DrawFlumeProfile(page, flume);
  const HydraulicPoint high = QtoH(flume, flume.Qmax);
  const ProfileStations st = ComputeProfileStations(flume, sc);
  ASSERT_FALSE(HasFatalErrors(high.Conditions));
  const float leave = 0.95f * high.CriticalDepth + flume.SillHeight;
  ASSERT_GT(high.TailwaterDepth, leave);
  const LineEnds l2 = sc.Line({Part::WaterLine, 2}), l3 = sc.Line({Part::WaterLine, 3});
  EXPECT_NEAR(sc.Line({Part::WaterLine, 5}).Y2, st.yT + high.TailwaterDepth, 1e-4);
  EXPECT_GT(l3.Y1, l2.Y2);  // the roller stands on the jet
  EXPECT_GT(l2.X2, l3.X1);  // and the jet runs on under it
  EXPECT_NEAR(sc.Line({Part::WaterLine, 6}).Y1, st.yT + high.TailwaterDepth, 1e-4);
  // A low tailwater below a ramp: the jet follows the ramp down to the tailwater.
  flume.TailwaterPointLevels[1] = 0.02f;
  flume.TailwaterPointLevels[2] = 0.1f;
  DrawFlumeProfile(page, flume);
  const HydraulicPoint low = QtoH(flume, flume.Qmax);
  ASSERT_FALSE(HasFatalErrors(low.Conditions));
  ASSERT_LT(low.TailwaterDepth, 0.95f * low.CriticalDepth + flume.SillHeight);
  const LineEnds r3 = sc.Line({Part::WaterLine, 3}), r5 = sc.Line({Part::WaterLine, 5});
  const float a = flume.SillHeight + low.CriticalDepth - low.TailwaterDepth;
  EXPECT_NEAR(r3.X2 - r3.X1, a * flume.DivergingSlope / 3, 1e-3);
  EXPECT_NEAR(r5.Y2, st.yT + low.TailwaterDepth, 1e-4);
  // No ramp and a low tailwater: a falling jet, dropping the whole difference.
  flume.ExpansionStyle = 0;
  flume.DivergingSlope = 0;
  DrawFlumeProfile(page, flume);
  for (int p = 0; p < 2; ++p) {
    const float Q = p == 0 ? flume.Qmax : flume.Qmin;
    const HydraulicPoint point = QtoH(flume, Q);
    if (HasFatalErrors(point.Conditions)) continue;
    const LineEnds l2 = sc.Line({Part::WaterLine, 11 * p + 2}), l5 = sc.Line({Part::WaterLine, 11 * p + 5});
    const float Dt = point.TailwaterDepth - (0.95f * point.CriticalDepth + flume.SillHeight + flume.BedDrop);
    ASSERT_LT(Dt, 0) << p;
    EXPECT_NEAR(l5.Y2, l2.Y2 + Dt, 1e-4) << p;
    EXPECT_LE(l5.X2, st.xN + kTol);
  }
}

TEST_F(ProfileSketch, MovableCrestSurfacesDrawTheGate) {
  flume.CrestType = MovableCrest;
  flume.Sections[1] = test::Rectangle(1);
  DrawFlumeProfile(dims, flume);
  const SketchScene& sc = Profile(dims);
  const ProfileStations st = ComputeProfileStations(flume, sc);
  for (int p = 0; p < 2; ++p) {
    const float Q = p == 0 ? flume.Qmax : flume.Qmin;
    const HydraulicPoint point = QtoH(flume, Q);
    ASSERT_FALSE(HasFatalErrors(point.Conditions)) << p;
    const float c = flume.OperatingDepth - point.HeadAtGage;
    // The pool at the operating depth; the crest line c above the approach bed.
    EXPECT_NEAR(Level(sc, p, 0), st.yA + flume.OperatingDepth, kTol);
    const LineEnds crest = sc.Line({Part::MovingCrest, p});
    EXPECT_TRUE(sc.Visible({Part::MovingCrest, p}));
    EXPECT_NEAR(crest.Y1, st.yA + c, kTol);
    EXPECT_NEAR(crest.X1, st.xE + flume.SillRadius, kTol);
    // The face runs from the approach bed up to the nose.
    const LineEnds face = sc.Line({Part::MovingCrestVertical, p});
    EXPECT_NEAR(face.Y1, st.yA, kTol);
    EXPECT_NEAR(face.Y2, st.yA + c - flume.SillRadius, kTol);
    const BoxPlace nose = sc.Box({Part::MovingCrestRadius, p});
    EXPECT_NEAR(nose.Left + nose.Width / 2, crest.X1, kTol);
    EXPECT_NEAR(nose.Top - nose.Height / 2, crest.Y1 - flume.SillRadius, kTol);
  }
  // The lower discharge needs the higher crest.
  EXPECT_GT(sc.Line({Part::MovingCrest, 1}).Y1, sc.Line({Part::MovingCrest, 0}).Y1);
  // Back to a stationary crest: the gates disappear.
  flume.CrestType = StationaryCrest;
  flume.Sections[1] = test::Trapezoid(1, 1);
  DrawFlumeProfile(dims, flume);
  for (int p = 0; p < 2; ++p) EXPECT_FALSE(sc.Visible({Part::MovingCrest, p}));
}

TEST_F(ProfileSketch, WorkingCopyDrawsTheBottomWithTheCurrentSurfaces) {
  // The property dialogs preview a copy: its bottom, the current flume's water.
  FlumeRecord copy = flume;
  copy.SillHeight = 0.5f;
  copy.Qmax = 0.2f;
  DrawFlumeProfile(page, copy);
  const SketchScene& sc = Profile(page);
  const float yA = sc.Line(K(Part::Line1, 0)).Y1;
  EXPECT_NEAR(sc.Line(K(Part::Line1, 2)).Y1, yA + 0.5f, kTol);
  EXPECT_NEAR(Level(sc, 0, 0), yA + 0.3f + QtoH(flume, flume.Qmax).HeadAtGage, 1e-4);
}

}  // namespace

namespace {

TEST_F(ProfileSketch, NoValueThatIsNotFiniteEverReachesTheProfile) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> length(-1, 5);
  const float extremes[] = {0, -2, 1e-30f, 1e30f, 3e38f};
  for (int round = 0; round < 200; ++round) {
    FlumeRecord f = flume;
    f.ChannelDepth = length(rng);
    f.ApproachLength = length(rng);
    f.ConvergingLength = length(rng);
    f.ControlLength = length(rng);
    f.DivergingSlope = length(rng);
    f.SillHeight = length(rng) / 4;
    f.BedDrop = length(rng) / 4;
    f.SillRadius = length(rng) / 10;
    f.OperatingDepth = length(rng);
    f.CrestType = round % 3 == 0 ? MovableCrest : StationaryCrest;
    f.ExpansionStyle = static_cast<int16_t>(round % 3);
    f.Qmax = length(rng);
    f.Qmin = length(rng) / 5;
    if (round % 4 == 0) f.ChannelDepth = extremes[(round / 4) % 5];
    if (round % 6 == 0) f.ApproachLength = extremes[(round / 6) % 5];
    flume = f;
    for (SketchWindow* w : {&dims, &page}) {
      try {
        DrawFlumeProfile(*w, f);
      } catch (const std::exception&) {
        // A failure goes to the window that asked for the drawing.
      }
      ExpectAllFinite(Profile(*w), "round " + std::to_string(round));
    }
  }
}

}  // namespace

namespace {

// Whether the segment runs through the inside of the box (surface units, y down).
bool Crosses(const Primitive& line, const Primitive& box) {
  // Sampled finely: the boxes are tens of units, the lines hundreds.
  for (int i = 0; i <= 400; ++i) {
    const float t = static_cast<float>(i) / 400;
    const float x = line.X1 + t * (line.X2 - line.X1), y = line.Y1 + t * (line.Y2 - line.Y1);
    if (x > box.Left + 1 && x < box.Left + box.Width - 1 && y > box.Top + 1 && y < box.Top + box.Height - 1) return true;
  }
  return false;
}

}  // namespace

// The captions and boxes that stand in the water's way (the slope over the
// crest level, the bed drop on the tailwater bed), the sill-height or
// operating-depth caption at the left edge and the unit of the channel depth,
// on the profile pictures of a small, a middle and a large screen (text and
// boxes grow with the screen's font, the picture more).
TEST_F(ProfileSketch, CaptionsStayClearOfTheWaterAndInsideThePicture) {
  struct Screen {
    const char* name;
    float width, height, font;
  } screens[] = {{"800x600", 790, 270, 1.25f}, {"1280x800", 1270, 360, 1.6f}, {"1920x1080", 1910, 470, 2.2f}};
  struct Flume {
    const char* name;
    std::function<void(FlumeRecord&)> set;
  } flumes[] = {
      {"default", [](FlumeRecord&) {}},
      {"roller in a deep tailwater",
       [](FlumeRecord& f) {
         test::SetTailwaterCurve(f, 0.1f, 0.3f, 1, 0.72f);
       }},
      {"bed drop under a deep tailwater",
       [](FlumeRecord& f) {
         f.BedDrop = 0.2f;
         test::SetTailwaterCurve(f, 0.1f, 0.35f, 1, 0.8f);
       }},
      {"truncated ramp", [](FlumeRecord& f) { f.ExpansionStyle = 2; }},
      {"movable crest",
       [](FlumeRecord& f) {
         f.CrestType = MovableCrest;
         f.Sections[1] = test::Rectangle(1);
         f.BedDrop = 0.1f;
       }},
  };
  for (const Screen& s : screens) {
    const float k = s.font;
    FixedTextMeasurer measurer(7 * k, 14 * k);
    SketchControlSizes sizes;
    sizes.ValueBoxWidth *= k;
    sizes.ValueBoxHeight *= k;
    sizes.CheckBoxWidth *= k;
    sizes.CheckBoxHeight *= k;
    sizes.OptionWidth *= k;
    sizes.OptionHeight *= k;
    SketchSurfaceSizes surfaces;
    surfaces.ProfileWidth = s.width;
    surfaces.ProfileHeight = s.height;
    for (const Flume& fl : flumes) {
      SCOPED_TRACE(std::string(s.name) + ", " + fl.name);
      SketchWindow window = MakeFlumeDimsSketch(&measurer, surfaces, sizes);
      flume = DefaultFlume();
      fl.set(flume);
      window.CurrentFlume = &flume;
      DrawFlumeProfile(window, flume);
      const SketchScene& sc = Profile(window);
      std::vector<PrimitiveKey> water;
      for (PrimitiveKey key : sc.DrawingOrder())
        if (key.part == Part::WaterLine && sc.Visible(key)) water.push_back(key);
      ASSERT_GE(water.size(), 11u);
      for (PrimitiveKey key : {K(Part::Label2, 6), K(Part::BPTxt, 6), K(Part::Label2, 7), K(Part::BPTxt, 7)}) {
        if (!sc.Visible(key)) continue;
        const Primitive& box = sc.Get(key);
        for (PrimitiveKey w : water) EXPECT_FALSE(Crosses(sc.Get(w), box)) << ObjectNameOf(key) << " by " << ObjectNameOf(w);
        EXPECT_GE(box.Left, 0) << ObjectNameOf(key);
        EXPECT_GE(box.Top, 0) << ObjectNameOf(key);
        EXPECT_LE(box.Left + box.Width, sc.SurfaceWidth()) << ObjectNameOf(key);
        EXPECT_LE(box.Top + box.Height, sc.SurfaceHeight()) << ObjectNameOf(key);
      }
      // The caption still names its box: over it, or beside it.
      if (sc.Visible(K(Part::BPTxt, 6))) {
        EXPECT_NEAR(sc.Left(K(Part::Label2, 6)), sc.Left(K(Part::BPTxt, 6)), kTol);
        EXPECT_GT(sc.Top(K(Part::Label2, 6)), sc.Top(K(Part::BPTxt, 6)));
      }
      EXPECT_NEAR(sc.Top(K(Part::Label2, 7)) - sc.Height(K(Part::Label2, 7)),
                  sc.Top(K(Part::BPTxt, 7)) - sc.Height(K(Part::BPTxt, 7)), kTol);
      EXPECT_LT(sc.Left(K(Part::Label2, 7)), sc.Left(K(Part::BPTxt, 7)));
      // "Sill Height" or "Operating Depth" and its box whole inside the picture.
      for (PrimitiveKey key : {K(Part::Label2, 1), K(Part::BPTxt, 1)}) EXPECT_GE(sc.Get(key).Left, 0) << ObjectNameOf(key);
      // The unit beside the channel depth stands level with its box.
      const Primitive& unit = sc.Get(K(Part::UnitsAbbrevLabel));
      const Primitive& depth = sc.Get(K(Part::BPTxt, 0));
      EXPECT_NEAR(unit.Top + unit.Height / 2, depth.Top + depth.Height / 2, 1);
      EXPECT_GE(unit.Left, depth.Left + depth.Width);
    }
  }
}
