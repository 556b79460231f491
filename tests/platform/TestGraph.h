/*
 * Fills a TestGraphData with 21 discharges and one or three series, then replays the same kit
 * calls twice on one view. The rows each pass draws are chosen by its own auxiliary list. The
 * returned data lets tests map expected points and texts onto what was drawn.
 */
#pragma once
// A rating graph built with the kit's calls in the order the rating window
// sends them: heads and Froude numbers on the left axis, the modular limit on
// the right, two rows with warnings drawn again in a second pass.
#include <cmath>
#include <string>
#include <vector>

#include "model/NumberFormat.h"
#include "platform/GraphKit.h"

namespace trovalin::test {

struct TestGraphData {
  int n = 0;
  int m = 0;
  std::vector<double> x;
  std::vector<double> y;  // series after series
  std::vector<int> pass1, pass2;
  float xMin = 0, xMax = 0, yMin = 0, yMax = 0, yrMin = 0, yrMax = 0;
  int16_t xDiv = 0, yDiv = 0, yrDiv = 0;
  std::string title = "Test flume on the main canal - Revision 3";
};

// seriesCount 1: heads only; 3: heads, Froude numbers and the modular limit.
inline TestGraphData BuildTestRatingGraph(GraphPicture& view, int seriesCount, bool printing) {
  TestGraphData d;
  d.n = 21;
  d.m = seriesCount;
  // Discharges run from 0.02 in steps of 0.024 up to 0.50 at row 20. In the heads series below,
  // 0.50 gives (0.5/0.85)^(2/3), about 0.70.
  for (int j = 0; j < d.n; ++j) d.x.push_back(0.02 + 0.024 * j);
  // Rectangular throat 0.5 m wide: Q = 1.7 b H^1.5 gives the head.
  for (int j = 0; j < d.n; ++j) d.y.push_back(std::pow(d.x[j] / (1.7 * 0.5), 2.0 / 3.0));
  if (seriesCount == 3) {
    for (int j = 0; j < d.n; ++j) d.y.push_back(0.25 + 0.1 * std::sqrt(d.x[j]));
    for (int j = 0; j < d.n; ++j) d.y.push_back(0.72 + 0.1 * d.x[j]);
  }
  // Rows 9 and 10 get 256 in pass 1 and 0 in pass 2, and every other row the reverse. Rows 8 and
  // 11, which neighbour a flagged row, are then zeroed in pass 2 as well. Pass 2 is nonzero only
  // on rows 0–7 and 12–20.
  for (int j = 0; j < d.n; ++j) {
    const bool flagged = j == 9 || j == 10;
    d.pass1.push_back(flagged ? 256 : 0);
    d.pass2.push_back(flagged ? 0 : 256);
  }
  for (int j = 1; j + 1 < d.n; ++j) {
    if (d.pass1[j - 1] == 256 || d.pass1[j + 1] == 256) d.pass2[j] = 0;
  }
  const double s = printing ? 125 : 100;
  ScaleAxis(0, static_cast<float>(d.x.back()), d.xMin, d.xMax, d.xDiv);
  float lo = 1e9f, hi = -1e9f;
  // Only the first one or two series set the left axis range. With three series that is 42 values,
  // so the right-axis series (0.722 to 0.77) does not stretch it.
  for (int k = 0; k < d.n * std::min(seriesCount, 2); ++k) {
    lo = std::min(lo, static_cast<float>(d.y[k]));
    hi = std::max(hi, static_cast<float>(d.y[k]));
  }
  ScaleAxis(lo, hi, d.yMin, d.yMax, d.yDiv);
  if (seriesCount == 3) ScaleAxis(0.72f, 0.77f, d.yrMin, d.yrMax, d.yrDiv);

  const std::string legend = seriesCount == 3 ? "Water level at\ngage, h1\tFroude\nnumber\tModular\nlimit"
                                              : "Water level at\ngage, h1";
  const std::string leftTitle = seriesCount == 3 ? "Head, m\n-------\nFroude\nNumber" : "Head, m";
  const std::vector<int> colours = {9, 12, 14};
  GraphKit kit;
  // Only pass 1 sets the background, clears the view and sets grids and foreground colours. Pass 2
  // draws on top of it with other patterns and display arguments.
  for (int pass = 1; pass <= 2; ++pass) {
    kit.GSUseView(view);
    if (pass == 1) {
      kit.GSSetBG(15);
      kit.GSClearView(1);
    }
    kit.AGOpen();
    kit.AGAmp(d.n, d.m, d.y);
    kit.AGDist(d.n, d.x);
    kit.AGAux(d.n, pass == 1 ? d.pass1 : d.pass2);
    kit.AGClr(d.m, colours);
    kit.VBAGLegend(d.m, legend);
    kit.AGLegendStyle(0, 2, 50, 0, 1);
    kit.AGTitleG(d.title);
    kit.AGTitleX("Discharge, cubic meters per second");
    kit.AGTitleY(leftTitle);
    kit.AGFontStyle(0, 2, 0, std::lround(1.33 * s));
    for (int role = 1; role <= 3; ++role) kit.AGFontStyle(role, 2, 0, static_cast<int32_t>(s));
    kit.GSSizeSymbol(12.0);
    kit.AGXAxisStyle(seriesCount == 1 ? 5148 : 4124, d.xDiv, 0, d.xMax, d.xMin);
    kit.AGAxisMinorTicks(0, 4);
    // A positive decimal count becomes a label format such as "########0.00" for two decimals.
    // With zero, the kit's own format stays.
    const int16_t xd = CountDecimalsForStep(d.xMin, d.xMax, d.xDiv);
    if (xd > 0) kit.AGLabelFormat(0, "########0." + std::string(static_cast<std::size_t>(xd), '0'));
    kit.AGYAxisStyle(5148, d.yDiv, 0, d.yMax, d.yMin);
    kit.AGAxisMinorTicks(1, 4);
    kit.AGTitleY(leftTitle);
    const int16_t yd = CountDecimalsForStep(d.yMin, d.yMax, d.yDiv);
    if (yd > 0) kit.AGLabelFormat(1, "########0." + std::string(static_cast<std::size_t>(yd), '0'));
    if (seriesCount == 3) {
      kit.AGYRAxisStyle(9244, d.yrDiv, 0, d.yrMax, d.yrMin);
      kit.AGAxisMinorTicks(2, 4);
      kit.AGTitleYR("Modular\nlimit");
      const int16_t rd = CountDecimalsForStep(d.yrMin, d.yrMax, d.yrDiv);
      if (rd > 0) kit.AGLabelFormat(2, "########0." + std::string(static_cast<std::size_t>(rd), '0'));
    }
    if (pass == 1) {
      const int g = seriesCount == 1 ? 2 : 5;
      kit.AGGridStyle(0, 0, g);
      kit.AGGridStyle(1, 0, g);
      kit.AGFGColor(8, 8);
      kit.AGPatt(d.m, {1, 2, 3});
      if (seriesCount == 3) {
        kit.AGShow(774, 8192, 0);
        kit.AGShow(6, 16, 0);
      } else {
        kit.AGShow(6, 16396, 0);
      }
    } else {
      kit.AGPatt(d.m, {2, 2, 2});
      if (seriesCount == 3) kit.AGShow(774, 4096, 0);
      kit.AGShow(6, 4096, 0);
    }
    kit.AGClose();
  }
  return d;
}

}  // namespace trovalin::test
