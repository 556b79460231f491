/*
 * Builds the kit calls for the equation and measured-data graphs from a GraphStyle and a
 * TwoSeriesGraph, along with the title, font, legend and axis-label helpers that the graphs share.
 * DrawTwoSeriesGraph runs one or two passes. Each pass opens through BeginGraphPass, which clears
 * the view only on the first pass, so a second pass draws over the first. Within a pass the order
 * is data, symbols and patterns, texts, axes, then the show calls and AGClose.
 */
#include "rating/GraphConventions.h"

#include <cmath>

#include "model/NumberFormat.h"

namespace trovalin {

// Differs from the measured style in its smaller symbols and first-pass patterns, and in a second
// pass drawn with plain axes and no minor ticks.
GraphStyle EquationGraphStyle() {
  GraphStyle s;
  s.SymbolSize = 10.0;
  s.Symbols = {12, 0};
  s.Colours = {0, 9};
  s.Pass1Patterns = {0, 1};
  s.Pass2Patterns = {5, 2};
  s.GridPattern = 2;
  s.Pass2MinorTicks = false;
  s.Pass2PlainAxes = true;
  s.FrameShowWhat = 262;
  s.FrameShowHow = 8220;
  s.Pass1ShowWhat = 6;
  s.Pass1ShowHow = 8192;
  s.Pass2FrameShowWhat = 262;
  s.Pass2FrameShowHow = 16;
  s.Pass2ShowWhat = 6;
  s.Pass2ShowHow = 4096;
  return s;
}

// With no first-pass patterns, AGPatt is skipped on that pass; the second pass keeps gridded axes
// and minor ticks.
GraphStyle MeasuredGraphStyle() {
  GraphStyle s;
  s.SymbolSize = 15.0;
  s.Symbols = {13, 0};
  s.Colours = {0, 9};
  s.Pass2Patterns = {5, 2};
  s.GridPattern = 2;
  s.Pass2MinorTicks = true;
  s.FrameShowWhat = 265;
  s.FrameShowHow = 28;
  s.Pass1ShowWhat = 6;
  s.Pass1ShowHow = 16384;
  s.Pass2FrameShowWhat = 265;
  s.Pass2FrameShowHow = 16;
  s.Pass2ShowWhat = 6;
  s.Pass2ShowHow = 4096;
  return s;
}

void DrawTwoSeriesGraph(GraphPicture& view, const GraphStyle& style, const TwoSeriesGraph& g, bool printing) {
  const auto pass = [&](bool first) {
    GraphKit kit;
    BeginGraphPass(kit, view, first);
    // Y holds two series of Slots values each; X and the pass flags hold 2*Slots values.
    kit.AGAmp(g.Slots, 2, g.Y);
    kit.AGDist(2 * g.Slots, g.X);
    kit.AGAux(2 * g.Slots, first ? g.Pass1 : g.Pass2);
    kit.AGSym(2, style.Symbols);
    kit.AGClr(2, style.Colours);
    const std::vector<int>& patterns = first ? style.Pass1Patterns : style.Pass2Patterns;
    if (!patterns.empty()) kit.AGPatt(2, patterns);
    SendGraphTexts(kit, g.Legend, g.Title, g.XTitle, g.YTitle, printing);
    kit.GSSizeSymbol(style.SymbolSize);
    // Only the second pass of a style with Pass2PlainAxes drops the grid lines.
    const int32_t axisStyle = !first && style.Pass2PlainAxes ? kAxisStylePlain : kAxisStyleWithGrid;
    kit.AGXAxisStyle(axisStyle, g.XDivisions, 0, g.XMax, g.XMin);
    kit.AGYAxisStyle(axisStyle, g.YDivisions, 0, g.YMax, g.YMin);
    if (first || style.Pass2MinorTicks) {
      kit.AGAxisMinorTicks(kGraphAxisX, kMinorTicks);
      kit.AGAxisMinorTicks(kGraphAxisY, kMinorTicks);
    }
    // The grid, foreground colour and frame show belong to the first pass; the second pass adds
    // only its own frame and series show calls.
    if (first) {
      kit.AGGridStyle(kGraphAxisX, 0, style.GridPattern);
      kit.AGGridStyle(kGraphAxisY, 0, style.GridPattern);
      kit.AGFGColor(kGraphForeground, kGraphForeground);
      kit.AGShow(style.FrameShowWhat, style.FrameShowHow, 0);
      kit.AGShow(style.Pass1ShowWhat, style.Pass1ShowHow, 0);
    } else {
      kit.AGShow(style.Pass2FrameShowWhat, style.Pass2FrameShowHow, 0);
      kit.AGShow(style.Pass2ShowWhat, style.Pass2ShowHow, 0);
    }
    kit.AGClose();
  };
  // With no slots nothing is drawn, and the view is not cleared either.
  if (g.Slots <= 0) return;
  pass(true);
  if (g.SecondPass) pass(false);
}

int32_t GraphFontScale(bool printing) { return printing ? 125 : 100; }

void BeginGraphPass(GraphKit& kit, GraphPicture& view, bool firstPass) {
  kit.GSUseView(view);
  if (firstPass) {
    kit.GSSetBG(kGraphBackground);
    kit.GSClearView(1);
  }
  kit.AGOpen();
}

void SendGraphTexts(GraphKit& kit, const std::vector<std::string>& legend, const std::string& title,
                    const std::string& xTitle, const std::string& yTitle, bool printing) {
  // The legend is sent as one tab-separated string together with its entry count.
  std::string joined;
  for (std::size_t i = 0; i < legend.size(); ++i) {
    if (i > 0) joined += '\t';
    joined += legend[i];
  }
  kit.VBAGLegend(static_cast<int>(legend.size()), joined);
  kit.AGLegendStyle(0, 2, 50, 0, 1);
  kit.AGTitleG(title);
  kit.AGTitleX(xTitle);
  kit.AGTitleY(yTitle);
  const int32_t s = GraphFontScale(printing);
  // The title is a third larger than the other texts: 133 on screen, and lround(166.25) = 166 when
  // printing.
  kit.AGFontStyle(kGraphFontTitle, 2, 0, static_cast<int32_t>(std::lround(1.33 * s)));
  kit.AGFontStyle(kGraphFontAxisTitles, 2, 0, s);
  kit.AGFontStyle(kGraphFontLabels, 2, 0, s);
  kit.AGFontStyle(kGraphFontLegend, 2, 0, s);
}

std::string GraphTitle(const FlumeRecord& flume) {
  return flume.Description.Trimmed() + " - Revision " + std::to_string(flume.Revision);
}

// d decimals give that many zeros after the point, so d = 2 gives "########0.00"; for 0 or fewer,
// "" leaves the axis without a pattern.
std::string AxisLabelFormat(float axisMin, float axisMax, int16_t divisions) {
  const int16_t d = CountDecimalsForStep(axisMin, axisMax, divisions);
  if (d <= 0) return {};
  return "########0." + std::string(static_cast<std::size_t>(d), '0');
}

// j runs over rows 2..n-1 only, so the first and last rows never change and fewer than three rows
// change nothing; pass2 must hold at least n flags. With pass1 = {0, 256, 0, 0}, j = 2 lies next
// to the left-out row, so pass2[2] becomes 0.
void MarkCurveNeighbours(const std::vector<int>& pass1, std::vector<int>& pass2) {
  const std::size_t n = pass1.size();
  for (std::size_t j = 1; j + 1 < n; ++j) {
    if (pass1[j - 1] == kLeaveOutFlag || pass1[j + 1] == kLeaveOutFlag) pass2[j] = 0;
  }
}

}  // namespace trovalin
