/*
 * Tests GraphKit, which records graph calls into a GraphPicture. GSUseView binds the picture and
 * must precede GSClearView, which empties it. After AGOpen come values, flags, styles and colours.
 * Each AGShow records the frame, taken from the first show after clearing, and adds a layer of
 * series unless it asks for the frame only, so later passes draw over earlier ones. Bad counts
 * throw PlatformError 5.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/CheckedMath.h"
#include "model/GlobalTables.h"
#include "platform/GraphKit.h"
#include "platform/TestGraph.h"

using namespace trovalin;

namespace {

// One pass with three points of two series.
GraphPicture TwoSeries(const std::vector<double>& x, const std::vector<int>& flags, int32_t what = 6) {
  GraphPicture view;
  GraphKit kit;
  kit.GSUseView(view);
  kit.GSClearView(1);
  kit.AGOpen();
  kit.AGAmp(3, 2, {1, 2, 3, 10, 20, 30});
  if (!x.empty()) kit.AGDist(static_cast<int>(x.size()), x);
  if (!flags.empty()) kit.AGAux(static_cast<int>(flags.size()), flags);
  kit.AGXAxisStyle(5148, 4, 0, 1, 0);
  kit.AGYAxisStyle(5148, 4, 0, 40, 0);
  kit.AGShow(what, 16, 0);
  kit.AGClose();
  return view;
}

// Reads the first layer only; at() throws if none was recorded.
std::vector<GraphPoint> PointsOf(const GraphPicture& v, int series) {
  return v.Layers.at(0).Series.at(static_cast<std::size_t>(series)).Points;
}

// Flag 256 leaves a point out and 0 keeps it. Three X values are shared by both series. Six are
// taken in turn per series, so 0.15 belongs to series 2 of row 1.
TEST(GraphKit, ValuesAreSharedOrGivenPerSeriesRowAfterRow) {
  const struct {
    std::vector<double> x;
    std::vector<int> flags;
    std::vector<GraphPoint> first, second;
  } cases[] = {
      // One X and one flag per row, shared by both series.
      {{0.1, 0.2, 0.3},
       {0, 256, 0},
       {{0.1, 1, true}, {0.2, 2, false}, {0.3, 3, true}},
       {{0.1, 10, true}, {0.2, 20, false}, {0.3, 30, true}}},
      // Two per row: row 1 series 1, row 1 series 2, row 2 series 1 ...
      {{0.1, 0.15, 0.2, 0.25, 0.3, 0.35},
       {0, 256, 256, 0, 0, 0},
       {{0.1, 1, true}, {0.2, 2, false}, {0.3, 3, true}},
       {{0.15, 10, false}, {0.25, 20, true}, {0.35, 30, true}}},
      // Without X values the points are numbered; without flags all are drawn.
      {{}, {}, {{1, 1, true}, {2, 2, true}, {3, 3, true}}, {{1, 10, true}, {2, 20, true}, {3, 30, true}}},
  };
  for (const auto& c : cases) {
    const GraphPicture v = TwoSeries(c.x, c.flags);
    EXPECT_EQ(PointsOf(v, 0), c.first) << c.x.size();
    EXPECT_EQ(PointsOf(v, 1), c.second) << c.x.size();
  }
}

TEST(GraphKit, TheFrameComesFromTheFirstShowAfterClearingAndLaterPassesDrawOverIt) {
  GraphPicture view;
  const test::TestGraphData d = test::BuildTestRatingGraph(view, 3, false);
  ASSERT_TRUE(view.HasFrame);
  ASSERT_EQ(view.Layers.size(), 2u);  // pass 1, then pass 2 over it
  const GraphFrame& f = view.Frame;
  EXPECT_EQ(f.Title, d.title);
  EXPECT_EQ(f.Y.Title, "Head, m\n-------\nFroude\nNumber");
  EXPECT_EQ(f.YRight.Title, "Modular\nlimit");
  EXPECT_TRUE(f.YRight.Defined);
  EXPECT_EQ(f.X.Style, 4124);
  EXPECT_EQ(f.X.Divisions, d.xDiv);
  EXPECT_DOUBLE_EQ(f.Y.Maximum, d.yMax);
  EXPECT_EQ(f.Y.MinorTicks, 4);
  EXPECT_EQ(f.Y.GridPattern, 5);
  EXPECT_EQ(f.AxisColor, 8);
  EXPECT_EQ(f.Fonts[0].SizePercent, 133);
  EXPECT_EQ(f.Fonts[3].SizePercent, 100);
  EXPECT_EQ(f.LegendTexts, (std::vector<std::string>{"Water level at\ngage, h1", "Froude\nnumber", "Modular\nlimit"}));
  // The legend shows the first pass's look.
  ASSERT_EQ(f.LegendSeries.size(), 3u);
  EXPECT_EQ(f.LegendSeries[1].Pattern, 2);
  EXPECT_EQ(f.LegendSeries[2].Color, 14);
  EXPECT_TRUE(f.LegendSeries[2].RightAxis);

  const GraphLayer& pass1 = view.Layers[0];
  const GraphLayer& pass2 = view.Layers[1];
  // Pass 1 gives patterns 1 to 3 and pass 2 gives pattern 2 to all. Only the third series uses the
  // right axis.
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(pass1.Series[static_cast<std::size_t>(s)].Pattern, s + 1);
    EXPECT_EQ(pass2.Series[static_cast<std::size_t>(s)].Pattern, 2);
    EXPECT_EQ(pass1.Series[static_cast<std::size_t>(s)].RightAxis, s == 2);
    EXPECT_EQ(pass2.Series[static_cast<std::size_t>(s)].RightAxis, s == 2);
  }
  // Rows 10 and 11 carry warnings: left out of pass 1, drawn with their
  // neighbours in pass 2.
  for (int j = 0; j < d.n; ++j) {
    // Index j is row j + 1. Pass 2 takes rows 9 to 12, the warned rows with a neighbour each side,
    // so their line joins the rest.
    EXPECT_EQ(pass1.Series[0].Points[static_cast<std::size_t>(j)].Included, j != 9 && j != 10) << j;
    EXPECT_EQ(pass2.Series[0].Points[static_cast<std::size_t>(j)].Included, j >= 8 && j <= 11) << j;
  }

  // Clearing the view starts a new picture.
  GraphKit kit;
  // A new kit on the same view clears it, since the picture holds what was built.
  kit.GSUseView(view);
  kit.GSClearView(1);
  EXPECT_FALSE(view.HasFrame);
  EXPECT_TRUE(view.Layers.empty());
}

TEST(GraphKit, SeriesWithMarkersDrawNoLineUnlessAPatternIsGiven) {
  GraphPicture view;
  GraphKit kit;
  kit.GSUseView(view);
  kit.GSClearView(1);
  kit.AGOpen();
  kit.AGAmp(2, 2, {1, 2, 3, 4});
  kit.AGSym(2, {13, 0});
  kit.AGClr(2, {0, 9});
  kit.AGShow(265, 28, 0);  // frame only
  EXPECT_TRUE(view.HasFrame);
  EXPECT_TRUE(view.Layers.empty());
  // The series with marker 13 gets pattern 0, so no line. The one with marker 0 gets pattern 1 and
  // its colour 9.
  kit.AGShow(6, 16384, 0);
  ASSERT_EQ(view.Layers.size(), 1u);
  EXPECT_EQ(view.Layers[0].Series[0].Pattern, 0);
  EXPECT_EQ(view.Layers[0].Series[0].Symbol, 13);
  EXPECT_EQ(view.Layers[0].Series[1].Pattern, 1);
  EXPECT_EQ(view.Layers[0].Series[1].Color, 9);
  // Without a right-axis style, 512 puts nothing on a right axis.
  kit.AGShow(774, 4096, 0);
  kit.AGShow(6, 4096, 0);
  EXPECT_FALSE(view.Layers.back().Series[1].RightAxis);
}

TEST(GraphKit, ValuesThatAreNotFiniteAreLeftOutAndScalesStayDrawable) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  GraphPicture view;
  GraphKit kit;
  kit.GSUseView(view);
  kit.GSClearView(1);
  kit.AGOpen();
  // Every point has one non-finite value, and the X axis maximum is NaN.
  kit.AGAmp(3, 1, {1, nan, inf});
  kit.AGDist(3, {nan, 2, 3});
  kit.AGXAxisStyle(5148, 0, 0, nan, 0);
  kit.AGYAxisStyle(5148, 5, 0, 1, 2);  // reversed
  kit.AGShow(6, 16, 0);
  // Left-out points still get finite coordinates, and the scales fall back to a finite, non-empty
  // range.
  const auto& p = view.Layers[0].Series[0].Points;
  for (const GraphPoint& pt : p) {
    EXPECT_FALSE(pt.Included);
    EXPECT_TRUE(std::isfinite(pt.X) && std::isfinite(pt.Y));
  }
  EXPECT_TRUE(std::isfinite(view.Frame.X.Maximum));
  EXPECT_GT(view.Frame.X.Maximum, view.Frame.X.Minimum);
  EXPECT_GT(view.Frame.Y.Maximum, view.Frame.Y.Minimum);
  EXPECT_GE(view.Frame.X.Divisions, 1);
}

TEST(GraphKit, WrongCountsAreRefused) {
  GraphPicture view;
  GraphKit kit;
  // Only a PlatformError numbered 5 passes; a normal return fails.
  const auto expectRefused = [](const std::function<void()>& f, const char* what) {
    try {
      f();
      ADD_FAILURE() << what << ": no error";
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.Number(), 5) << what;
    }
  };
  expectRefused([&] { kit.GSClearView(1); }, "no view");
  kit.GSUseView(view);
  kit.AGOpen();
  expectRefused([&] { kit.AGAmp(3, 2, {1, 2, 3}); }, "too few Y values");
  expectRefused([&] { kit.AGDist(4, {1, 2}); }, "too few X values");
  expectRefused([&] { kit.AGClr(3, {1}); }, "too few colours");
  expectRefused([&] { kit.AGFontStyle(4, 2, 0, 100); }, "font role");
  expectRefused([&] { kit.AGAxisMinorTicks(3, 4); }, "axis number");
  kit.AGAmp(3, 2, {1, 2, 3, 4, 5, 6});
  // AGDist accepts these four values. At show, four matches neither 3 points nor 3 × 2, so the
  // show is refused.
  kit.AGDist(4, {1, 2, 3, 4});  // neither 3 nor 6
  expectRefused([&] { kit.AGShow(6, 16, 0); }, "X count at show");
}

TEST(GraphKit, LegendTextsAreSplitAtTabs) {
  const struct {
    int count;
    const char* texts;
    std::vector<std::string> legend;
  } cases[] = {{2, "a\nb\tc", {"a\nb", "c"}}, {2, "a\tb\tc", {"a", "b"}}, {3, "a\tb", {"a", "b"}}, {0, "a", {}}};
  // The count bounds the texts: extras are dropped, missing ones are not added, and a newline
  // stays inside its text.
  for (const auto& c : cases) {
    GraphPicture view;
    GraphKit kit;
    kit.GSUseView(view);
    kit.AGOpen();
    kit.VBAGLegend(c.count, c.texts);
    kit.AGShow(262, 0, 0);
    EXPECT_EQ(view.Frame.LegendTexts, c.legend) << c.texts;
  }
}

TEST(GraphKit, ColourNumbers) {
  const std::pair<int, KitColor> cases[] = {{0, {0, 0, 0}},     {15, {255, 255, 255}}, {4, {190, 0, 0}},
                                            {16, {255, 130, 0}}, {-1, {0, 0, 0}},      {17, {0, 0, 0}}};
  // Numbers outside 0 to 16 come out black.
  for (const auto& [n, c] : cases) EXPECT_EQ(KitColorOf(n), c) << n;
  // Every quantity colour of the rating graph must read on white paper.
  InitGlobalTables('.');
  for (int q = 1; q <= 14; ++q) {
    const KitColor c = KitColorOf(Tables().RatingGraphColors[q]);
    // Relative luminance by Rec. 709 weights; under 200 of 255, a line stays visible on white.
    const double luminance = 0.2126 * c.Red + 0.7152 * c.Green + 0.0722 * c.Blue;
    EXPECT_LT(luminance, 200) << "quantity " << q;
  }
}

}  // namespace
