/*
 * Checks BuildRatingGraph, which turns a rating table and a RatingGraphChoices into a
 * GraphPicture: a frame with titled, scaled axes and a legend, plus layers of point series. The
 * fixture computes a ten-row table and clears every flag, so a plain draw has one layer. Each test
 * then sets flags, conditions or choices, and checks the frame's scales against ScaleAxis and the
 * series' points against the rows. The choices hold three quantity codes, two for the left axis
 * and one for the right, plus whether both sides share one axis.
 */
#include "rating/RatingGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "hydraulics/RatingFixtures.h"
#include "hydraulics/RatingTable.h"
#include "model/NumberFormat.h"
#include "rating/GraphConventions.h"
#include "rating/RatingTestSupport.h"

namespace trovalin {
namespace {

class RatingGraphTest : public ::testing::Test {
 protected:
  // 0.05 to 0.5 m by 0.05 gives (0.5 - 0.05) / 0.05 + 1 = 10 rows; every row and table flag is
  // cleared, so each test adds only the flags it checks.
  void SetUp() override {
    flume = ratingtest::DefaultFlume();
    ratingtest::UseTables('.');
    flume.Description = "Graph flume";
    flume.Revision = 4;
    Flag16 computed = 0;
    ComputeRatingTable(flume, 0, computed, 0.05f, 0.5f, 0.05f, rows, conditions, ratingtest::Quiet());
    ASSERT_EQ(rows.Count(), 10);
    for (RatingRow& r : rows) {
      r.FatalFlag = r.WarningFlag = 0;
      r.Conditions.Fill(0);
    }
    conditions.Fill(0);
  }
  // Fails the test unless the picture comes back Drawn; the last argument false asks for screen
  // fonts.
  GraphPicture Draw(RatingGraphChoices c) {
    GraphPicture p;
    EXPECT_EQ(BuildRatingGraph(p, flume, rows, conditions, c, false), GraphResult::Drawn);
    return p;
  }
  FlumeRecord flume;
  RatingRowList rows;
  ConditionFlags conditions{};
};

TEST_F(RatingGraphTest, OneQuantityAgainstDischarge) {
  // Items {1, 0, 0} put head on the left, with no second left quantity and nothing on the right.
  const GraphPicture p = Draw({{1, 0, 0}, false});
  ASSERT_TRUE(p.HasFrame);
  EXPECT_EQ(p.Frame.Title, "Graph flume - Revision 4");
  EXPECT_EQ(p.Frame.X.Title, "Discharge, cu. m/s");
  EXPECT_EQ(p.Frame.Y.Title, "Head, m");
  EXPECT_FALSE(p.Frame.YRight.Defined);
  EXPECT_EQ(p.Frame.X.Style, kAxisStyleWithGrid);
  EXPECT_EQ(p.Frame.X.MinorTicks, 4);
  EXPECT_EQ(p.Frame.Y.MinorTicks, 4);
  EXPECT_EQ(p.Frame.X.GridPattern, 2);
  EXPECT_EQ(p.Frame.LegendTexts, std::vector<std::string>{"Water level at\ngage, h1"});
  // The X axis runs from 0 past the last discharge, as ScaleAxis scales it.
  float lo = 0, hi = 0;
  int16_t k = 0;
  // The expected X range is what ScaleAxis makes of 0 to the largest discharge, which is row 10's.
  ScaleAxis(0, rows(10).Discharge, lo, hi, k);
  EXPECT_FLOAT_EQ(static_cast<float>(p.Frame.X.Maximum), hi);
  EXPECT_EQ(p.Frame.X.Minimum, 0);
  EXPECT_EQ(p.Frame.X.Divisions, k);
  EXPECT_EQ(p.Frame.X.LabelFormat, AxisLabelFormat(lo, hi, k));
  ASSERT_EQ(p.Layers.size(), 1u);  // no flagged row: one pass
  const GraphSeries& s = p.Layers[0].Series.at(0);
  EXPECT_EQ(s.Color, 9);
  EXPECT_EQ(s.Pattern, 1);
  ASSERT_EQ(s.Points.size(), 10u);
  for (std::size_t j = 0; j < 10; ++j) {
    EXPECT_TRUE(s.Points[j].Included);
    EXPECT_FLOAT_EQ(static_cast<float>(s.Points[j].X), rows(static_cast<int>(j) + 1).Discharge);
    EXPECT_FLOAT_EQ(static_cast<float>(s.Points[j].Y), rows(static_cast<int>(j) + 1).HeadAtGage);
  }
  // Font 0 is 133 percent on screen and 166 when printed; printed font 3 is 125.
  EXPECT_EQ(p.Frame.Fonts[0].SizePercent, 133);
  GraphPicture printed;
  BuildRatingGraph(printed, flume, rows, conditions, {{1, 0, 0}, false}, true);
  EXPECT_EQ(printed.Frame.Fonts[0].SizePercent, 166);
  EXPECT_EQ(printed.Frame.Fonts[3].SizePercent, 125);
}

TEST_F(RatingGraphTest, TwoLeftQuantitiesShareTheLeftAxisAndItsTitle) {
  // Depth as the second left quantity joins both titles with a dashed line, switches to the plain
  // axis style and gives the second series colour 6 and pattern 2.
  const GraphPicture p = Draw({{1, 6, 0}, false});
  EXPECT_EQ(p.Frame.Y.Title, "Head, m\n-------\nDepth, m");
  EXPECT_EQ(p.Frame.X.Style, kAxisStylePlain);
  EXPECT_EQ(p.Frame.X.GridPattern, 5);
  ASSERT_EQ(p.Layers[0].Series.size(), 2u);
  EXPECT_EQ(p.Layers[0].Series[1].Color, 6);
  EXPECT_EQ(p.Layers[0].Series[1].Pattern, 2);
  // The left axis covers both series: heads from the first row, depths to the last.
  EXPECT_LE(p.Frame.Y.Minimum, rows(1).HeadAtGage);
  EXPECT_GE(p.Frame.Y.Maximum, rows(10).UpstreamDepth);
}

TEST_F(RatingGraphTest, RightQuantityGetsItsOwnAxisOrTheCommonOne) {
  // The Froude number (item 2) on the right gets its own axis, scaled by ScaleAxis over the Froude
  // values of all rows.
  GraphPicture p = Draw({{1, 0, 2}, false});
  ASSERT_TRUE(p.Frame.YRight.Defined);
  EXPECT_EQ(p.Frame.YRight.Style, kRightAxisStyle);
  EXPECT_EQ(p.Frame.YRight.Title, "Froude\nNumber");
  EXPECT_EQ(p.Frame.YRight.MinorTicks, 4);
  EXPECT_TRUE(p.Layers[0].Series.back().RightAxis);
  EXPECT_FALSE(p.Layers[0].Series.front().RightAxis);
  float frMin = 1e9f, frMax = -1e9f;
  for (const RatingRow& r : rows) {
    frMin = std::min(frMin, r.FroudeNumber);
    frMax = std::max(frMax, r.FroudeNumber);
  }
  float lo = 0, hi = 0;
  int16_t k = 0;
  ScaleAxis(frMin, frMax, lo, hi, k);
  EXPECT_FLOAT_EQ(static_cast<float>(p.Frame.YRight.Minimum), lo);
  EXPECT_FLOAT_EQ(static_cast<float>(p.Frame.YRight.Maximum), hi);

  // With the common flag set both axes share one scale, wide enough for the heads and the Froude
  // numbers together.
  p = Draw({{1, 0, 2}, true});
  EXPECT_EQ(p.Frame.Y.Minimum, p.Frame.YRight.Minimum);
  EXPECT_EQ(p.Frame.Y.Maximum, p.Frame.YRight.Maximum);
  EXPECT_EQ(p.Frame.Y.Divisions, p.Frame.YRight.Divisions);
  ScaleAxis(std::min(rows(1).HeadAtGage, frMin), std::max(rows(10).HeadAtGage, frMax), lo, hi, k);
  EXPECT_FLOAT_EQ(static_cast<float>(p.Frame.Y.Maximum), hi);

  // Three quantities: two on the left, one on the right.
  p = Draw({{1, 5, 2}, false});
  ASSERT_EQ(p.Layers[0].Series.size(), 3u);
  EXPECT_EQ(p.Frame.LegendTexts.size(), 3u);
  EXPECT_EQ(p.Layers[0].Series[2].Pattern, 3);
}

TEST_F(RatingGraphTest, FlaggedRowsAreLeftOutThenDrawnWithTheirNeighbours) {
  // Rows 1, 5 and 10 get a warning flag. The first layer leaves them out; the second draws them
  // with their neighbours, so row 5 brings rows 4 and 6 and row 10 brings row 9, leaving out only
  // rows 3, 7 and 8.
  for (int j : {1, 5, 10}) rows(j).WarningFlag = -1;
  const GraphPicture p = Draw({{1, 0, 0}, false});
  ASSERT_EQ(p.Layers.size(), 2u);
  std::vector<bool> first, second;
  for (const GraphPoint& pt : p.Layers[0].Series[0].Points) first.push_back(pt.Included);
  for (const GraphPoint& pt : p.Layers[1].Series[0].Points) second.push_back(pt.Included);
  EXPECT_EQ(first, (std::vector<bool>{false, true, true, true, false, true, true, true, true, false}));
  EXPECT_EQ(second, (std::vector<bool>{true, true, false, true, true, true, false, false, true, true}));
  EXPECT_EQ(p.Layers[1].Series[0].Pattern, 2);
  // The second pass draws over the first: the frame is the first pass's.
  EXPECT_EQ(p.Frame.X.GridPattern, 2);
}

TEST_F(RatingGraphTest, FatalTableDrawsNothingAndAOneRowTableOnePoint) {
  // A negative condition 8 makes the table fatal: nothing is drawn and the picture stays as the
  // caller passed it.
  conditions[8] = -1;
  GraphPicture p;
  p.HasFrame = true;
  EXPECT_EQ(BuildRatingGraph(p, flume, rows, conditions, {{1, 0, 0}, false}, false), GraphResult::FatalText);
  EXPECT_TRUE(p.HasFrame);  // left as it was: the caller shows the fatal text
  conditions.Fill(0);
  // A one-row table still draws its single point.
  rows.Resize(1);
  const GraphPicture one = Draw({{1, 0, 0}, false});
  ASSERT_EQ(one.Layers.size(), 1u);
  EXPECT_EQ(one.Layers[0].Series[0].Points.size(), 1u);
  EXPECT_TRUE(one.Layers[0].Series[0].Points[0].Included);
}

TEST_F(RatingGraphTest, ChoicesRefuseDuplicatesAndAnEmptyLeftAxis) {
  // Called as (choices, list, item), it refuses an item already held by another list, and None in
  // one left list while the other left list is None too; the calls below end in {0, 4, 3}.
  RatingGraphChoices c{{1, 0, 0}, false};
  EXPECT_FALSE(ChooseRatingGraphItem(c, 1, 1));  // already in list 0
  EXPECT_FALSE(ChooseRatingGraphItem(c, 0, 0));  // both left lists None
  EXPECT_TRUE(ChooseRatingGraphItem(c, 2, 3));
  EXPECT_FALSE(ChooseRatingGraphItem(c, 1, 3));
  EXPECT_TRUE(ChooseRatingGraphItem(c, 1, 4));
  EXPECT_TRUE(ChooseRatingGraphItem(c, 0, 0));   // list 1 still holds a left quantity
  EXPECT_EQ(c.Items, (std::array<int, 3>{0, 4, 3}));
}

TEST_F(RatingGraphTest, AxisTitlesFollowTheDisplayUnits) {
  ratingtest::UseTables('.', 1, 2, 1);  // feet, cubic feet per second, feet per second
  EXPECT_EQ(RatingGraphAxisTitle(1), "Head, ft");
  EXPECT_EQ(RatingGraphAxisTitle(7), "Velocity, ft/s");
  EXPECT_EQ(RatingGraphAxisTitle(10), "Allowable\nTailwater(h2), ft");
  const GraphPicture p = Draw({{1, 0, 0}, false});
  EXPECT_EQ(p.Frame.X.Title, "Discharge, cu. ft/s");
  // Point 10's X is its discharge in cubic feet: the cubic metres divided by 0.3048 three times.
  EXPECT_NEAR(p.Layers[0].Series[0].Points[9].X, rows(10).Discharge / 0.3048 / 0.3048 / 0.3048, 1e-3);
}

}  // namespace
}  // namespace trovalin
