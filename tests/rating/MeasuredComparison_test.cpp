/*
 * Tests the comparison of measured gage points against the flume's computed rating, once with '.'
 * and once with ',' as decimal separator. Each test fills a point list, runs
 * ComputeMeasuredComparison into the fixture's MeasuredComparison, then checks rows, headers,
 * graph or report text through a MeasuredView that points at both the list and the comparison. The
 * rounding of typed entries and the stable sort of points by head are checked on their own.
 */
#include "rating/MeasuredComparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hydraulics/RatingFixtures.h"
#include "hydraulics/RatingTable.h"
#include "model/NumberFormat.h"
#include "printing/ReportText.h"
#include "rating/RatingTestSupport.h"

namespace trovalin {
namespace {

using ratingtest::Num;

class MeasuredTest : public ::testing::TestWithParam<char> {
 protected:
  void SetUp() override {
    flume = ratingtest::DefaultFlume();
    // The separator in force decides how Num writes the expected numbers, so SetUp must install
    // the tables before any text is built.
    ratingtest::UseTables(GetParam());
    flume.Description = "Measured flume";
  }
  // Points on the flume's own rating at `heads`, their discharges raised by `factor`.
  MeasuredPointList PointsOnRating(std::initializer_list<float> heads, float factor) {
    // The heads go through the flume's own head rating, so each point starts exactly on the curve;
    // a factor of 1.05 then gives a known difference of +5 %.
    RatingValueList h;
    for (float x : heads) h.Add(x);
    RatingRowList rows;
    ConditionFlags cond{};
    ComputeHeadRatingRows(flume, h, rows, cond, ratingtest::Quiet());
    MeasuredPointList points;
    for (const RatingRow& r : rows) points.Add({r.HeadAtGage, r.Discharge * factor});
    return points;
  }
  MeasuredView View(const MeasuredPointList& points) {
    // The view holds only pointers: the point list and cmp must outlive it, so callers keep both
    // in scope while they use it.
    MeasuredView v;
    v.Points = &points;
    v.Comparison = &cmp;
    return v;
  }
  FlumeRecord flume;
  MeasuredComparison cmp;
};

TEST_P(MeasuredTest, DifferencesMatchAKnownOffset) {
  const MeasuredPointList points = PointsOnRating({0.1f, 0.2f, 0.3f, 0.4f}, 1.05f);
  ASSERT_TRUE(ComputeMeasuredComparison(cmp, flume, points, ratingtest::Quiet()));
  ASSERT_EQ(cmp.PointRows.Count(), 4);
  // The curve rows run from the smallest point head, 0.1, to the largest, 0.4, in 25 steps.
  EXPECT_EQ(cmp.CurveRows.Count(), 25);
  EXPECT_FLOAT_EQ(cmp.CurveRows(1).HeadAtGage, 0.1f);
  EXPECT_NEAR(cmp.CurveRows(25).HeadAtGage, 0.4f, 1e-6);
  // The discharge format is built from the computed point rows and set before any row is
  // formatted.
  cmp.ComparisonDischargeFormat = BuildDischargeFormat(cmp.PointRows);
  const MeasuredView v = View(points);
  for (int i = 1; i <= 4; ++i) {
    const RatingRow& r = cmp.PointRows(i);
    EXPECT_FLOAT_EQ(points(i).Discharge, 1.05f * r.Discharge);
    // Six columns of 11 characters make 66: head at 0, measured at 11, theoretical at 22,
    // difference at 33, per cent at 44, warnings at 55.
    const std::string row = FormatComparisonRow(v, 1, i);
    ASSERT_EQ(row.size(), 66u) << row;
    // Columns: head, measured, theoretical, difference, per cent, warnings; 11 each.
    EXPECT_EQ(TrimBlanks(row.substr(44, 11)), Num("5.00"));
    // Measured is 1.05 Q, so the difference is 0.05 Q and the per cent 5.00.
    EXPECT_EQ(TrimBlanks(row.substr(33, 11)), FormatNumber(0.05 * r.Discharge, "###0.00"));
    EXPECT_EQ(TrimBlanks(row.substr(0, 11)), FormatNumber(r.HeadAtGage, "###0.000"));
  }
  std::string l1, l2, l3;
  BuildComparisonHeaderLines(v, l1, l2, l3);
  // Words centred in 11, the odd blank in front.
  EXPECT_EQ(l1, "  Head at    Measured Theoretical Discharge  Discharge            ");
  EXPECT_EQ(l2, "  Gage, h1  Discharge  Discharge  Difference Difference  Warnings ");
  EXPECT_EQ(l3, "     m       cu. m/s    cu. m/s    cu. m/s       %                ");
  // In the grid header the words of one cell are split by CRLF and the columns by tabs.
  EXPECT_EQ(BuildComparisonGridHeader(v).substr(0, 27), "Head at\r\nGage, h1\r\nmeters\tM");
}

TEST_P(MeasuredTest, FailedPointShowsOnlyItsHeadDischargeAndWarnings) {
  // A point at head 0 cannot be computed and is marked failed, while the other two still let the
  // comparison succeed.
  MeasuredPointList points;
  points.Add({0, 0.05f});
  points.Add({0.2f, 0.1f});
  points.Add({0.3f, 0.2f});
  ASSERT_TRUE(ComputeMeasuredComparison(cmp, flume, points, ratingtest::Quiet()));
  ASSERT_TRUE(IsFailedPoint(cmp.PointRows(1)));
  MeasuredView v = View(points);
  v.Boxes[5] = 1;
  // With Boxes[5] set the row is 77 characters; the four computed columns from 22 to 66 show
  // dashes, and the warnings after 66 carry a star and code 8.
  const std::string row = FormatComparisonRow(v, 1, 1);
  ASSERT_EQ(row.size(), 77u);
  EXPECT_EQ(row.substr(22, 44), std::string("    ---    ") + "    ---    " + "    ---    " + "    ---    ");
  EXPECT_EQ(row.substr(66, 1), " ");
  EXPECT_NE(row.substr(66).find('*'), std::string::npos);
  EXPECT_NE(row.substr(66).find('8'), std::string::npos);
  GraphPicture p;
  EXPECT_EQ(BuildMeasuredGraph(p, flume, v, false), GraphResult::FatalText);
}

// The value returned is the one the shown text parses to, so the stored entry always matches what
// is displayed; a negative entry keeps the previous value, and input that is no number gives 0.
TEST_P(MeasuredTest, EnteredValuesAreRoundedToTheirThreeShownDecimals) {
  struct Case {
    std::string typed;
    float before;
    std::string shown;
  };
  const Case cases[] = {
      {Num("0.0045"), 0, Num("0.004")},  // 0.0045 is just below the half in single precision
      {Num("0.12345"), 0, Num("0.123")},
      {Num("2.500"), 0, Num("2.5")},
      {"-3", 1.25f, Num("1.25")},
      {"+", 0.7f, "0"},
      {"abc", 0.7f, "0"},
  };
  for (const Case& c : cases) {
    std::string shown;
    const float v = RoundMeasuredEntry(c.typed, c.before, shown);
    EXPECT_EQ(shown, c.shown) << c.typed;
    EXPECT_EQ(v, ParseSingle(c.shown)) << c.typed;
  }
}

// The two points at head 0.1 keep their typed order, discharge 2 before 4.
TEST_P(MeasuredTest, SortKeepsTheOrderOfEqualHeads) {
  MeasuredPointList points;
  for (auto [h, q] : {std::pair{0.3f, 1.f}, {0.1f, 2.f}, {0.2f, 3.f}, {0.1f, 4.f}, {0.05f, 5.f}}) points.Add({h, q});
  SortMeasuredData(points);
  std::vector<float> q;
  for (const MeasuredPoint& p : points) q.push_back(p.Discharge);
  EXPECT_EQ(q, (std::vector<float>{5, 2, 4, 3, 1}));
}

// Hundreds of points on a few heads, as a long series of gage readings has them:
// a sort that is not stable (introsort beyond 16 elements) mixes up the points of
// one head. Heads that are no number, first, in the middle and last, go last in
// their own order. The expected order is built by collecting the points head by
// head in the order they were typed.
TEST_P(MeasuredTest, SortKeepsTheTypedOrderOfEqualHeadsAndPutsNoNumberLast) {
  // 600 points with NaN heads at indices 0, 300 and 599; the rest take a head from (i*7 + i/5) %
  // 4, for example i = 1 gives 3 (0.05) and i = 5 gives 0 (0.3).
  const float nan = std::nanf("");
  const std::vector<float> heads = {0.3f, 0.1f, 0.2f, 0.05f};
  MeasuredPointList points;
  std::vector<float> typed;  // each point's head, in typed order; its discharge is its index
  for (int i = 0; i < 600; ++i) {
    const float h = i == 0 || i == 300 || i == 599 ? nan : heads[static_cast<std::size_t>((i * 7 + i / 5) % 4)];
    typed.push_back(h);
  }
  for (std::size_t i = 0; i < typed.size(); ++i) points.Add({typed[i], static_cast<float>(i)});
  std::vector<float> expected;
  // Ascending heads, each head's points by typed index; a NaN compares unequal to every h, so
  // those points are appended after.
  for (float h : {0.05f, 0.1f, 0.2f, 0.3f}) {
    for (std::size_t i = 0; i < typed.size(); ++i) {
      if (typed[i] == h) expected.push_back(static_cast<float>(i));
    }
  }
  for (std::size_t i = 0; i < typed.size(); ++i) {
    if (std::isnan(typed[i])) expected.push_back(static_cast<float>(i));
  }
  SortMeasuredData(points);
  std::vector<float> sorted;
  for (const MeasuredPoint& p : points) sorted.push_back(p.Discharge);
  EXPECT_EQ(sorted, expected);
}

// A single point at head 0 leaves no head above zero: the call returns false and the comparison
// stays uncomputed.
TEST_P(MeasuredTest, NoHeadAboveZeroComputesNothing) {
  MeasuredPointList points;
  points.Add({0, 0});
  EXPECT_FALSE(ComputeMeasuredComparison(cmp, flume, points, ratingtest::Quiet()));
  EXPECT_FALSE(cmp.ComparisonComputed);
}

TEST_P(MeasuredTest, GraphAxisCoversEveryPointAndTheCurve) {
  // The largest measured discharge is not the last point's.
  MeasuredPointList points = PointsOnRating({0.1f, 0.2f, 0.3f}, 1.0f);
  // Tripling the middle point makes it the largest discharge, so the axis maximum cannot be taken
  // from the last point alone.
  points(2).Discharge *= 3;
  ASSERT_TRUE(ComputeMeasuredComparison(cmp, flume, points, ratingtest::Quiet()));
  GraphPicture p;
  ASSERT_EQ(BuildMeasuredGraph(p, flume, View(points), false), GraphResult::Drawn);
  EXPECT_GE(p.Frame.X.Maximum, points(2).Discharge);
  EXPECT_EQ(p.Frame.Y.Minimum, 0);  // three points: the filler slots hold 0
  ASSERT_EQ(p.Layers[0].Series.size(), 2u);
  const GraphSeries& measured = p.Layers[0].Series[0];
  // The measured series has 25 slots for only three points; slots 0 to 2 are included and the rest
  // are not.
  ASSERT_EQ(measured.Points.size(), 25u);
  EXPECT_TRUE(measured.Points[2].Included);
  EXPECT_FALSE(measured.Points[3].Included);
  EXPECT_EQ(measured.Symbol, 13);
  EXPECT_EQ(p.Frame.LegendTexts[1], "Rating curve computed\nby Trovalin from\nhydraulic theory");
  EXPECT_EQ(p.Frame.Y.Title, "Head, m");
}

TEST_P(MeasuredTest, TableTextEndsWithTheSummary) {
  const MeasuredPointList points = PointsOnRating({0.1f, 0.2f}, 1.1f);
  ASSERT_TRUE(ComputeMeasuredComparison(cmp, flume, points, ratingtest::Quiet()));
  const std::string text = BuildMeasuredTableText(View(points), flume, 0);
  // The text opens with the report header up to its first blank line, then a 66-dash rule over the
  // table header, and ends with the warnings summary.
  EXPECT_EQ(text.substr(0, text.find("\r\n\r\n")), BuildReportHeader(flume, "Measured Data Table", 0));
  EXPECT_NE(text.find("\r\n" + std::string(66, '-') + "\r\n  Head at  "), std::string::npos);
  EXPECT_NE(text.find("\r\n\r\nSummary of Warning Messages\r\n---------------------------\r\n"), std::string::npos);
}

// Every MeasuredTest runs twice, with '.' and with ',' as decimal separator.
INSTANTIATE_TEST_SUITE_P(Separators, MeasuredTest, ::testing::Values('.', ','));

}  // namespace
}  // namespace trovalin
