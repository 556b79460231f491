#pragma once
// What the three graphs of the rating windows (rating graph, equation graph,
// measured-data graph) share, in one place so they cannot drift apart: the
// text shown for a fatal table, the fonts, legend and titles of a pass, how a
// pass opens, the axis label formats, the neighbour rule of the second pass,
// and each graph's kit parameters (symbols, colours, patterns, axis and grid
// styles, show codes).
#include <cstdint>
#include <string>
#include <vector>

#include "model/FlumeRecord.h"
#include "platform/GraphKit.h"

namespace trovalin {

inline constexpr const char* kFatalTableText = "Fatal Errors in Rating Table";

// Axis styles of the kit: labels, ticks and line on the usual side, with grid
// lines (5148) or without (4124); the right-hand axis with grid bit (9244).
inline constexpr int32_t kAxisStyleWithGrid = 5148;
inline constexpr int32_t kAxisStylePlain = 4124;
inline constexpr int32_t kRightAxisStyle = 9244;
inline constexpr int kMinorTicks = 4;
inline constexpr int kGraphBackground = 15;
inline constexpr int kGraphForeground = 8;

// The kit parameters in which the three graphs differ.
struct GraphStyle {
  double SymbolSize = 12.0;
  std::vector<int> Symbols;         // empty: AGSym not called
  std::vector<int> Colours;         // empty: the colours of the chosen quantities
  std::vector<int> Pass1Patterns;   // empty: not called
  std::vector<int> Pass2Patterns;
  int GridPattern = 2;              // of the first pass
  bool Pass2MinorTicks = true;
  bool Pass2PlainAxes = false;      // the second pass draws its axes without grid
  int32_t Pass1ShowWhat = 6, Pass1ShowHow = 16396;  // one AGShow (after the frame call, when there is one)
  int32_t FrameShowWhat = 0, FrameShowHow = 0;      // 0: no separate frame call
  int32_t Pass2FrameShowWhat = 0, Pass2FrameShowHow = 0;
  int32_t Pass2ShowWhat = 6, Pass2ShowHow = 4096;
};
GraphStyle EquationGraphStyle();
GraphStyle MeasuredGraphStyle();
// The rating graph's own rules depend on its series (see RatingGraph.h); its
// fixed values are these.
inline constexpr double kRatingSymbolSize = 12.0;

// The data of a graph of two series over one set of slots (the equation and
// measured-data graphs): heads series after series, discharges two per slot.
struct TwoSeriesGraph {
  int Slots = 0;
  std::vector<double> Y, X;
  std::vector<int> Pass1, Pass2;  // one flag per X value
  std::vector<std::string> Legend;
  std::string Title, XTitle, YTitle;
  float XMin = 0, XMax = 1, YMin = 0, YMax = 1;
  int16_t XDivisions = 1, YDivisions = 1;
  bool SecondPass = false;
};
// Draws it in its one or two passes with the style's kit parameters.
void DrawTwoSeriesGraph(GraphPicture& view, const GraphStyle& style, const TwoSeriesGraph& graph, bool printing);

// Per cent size of the graph texts: 125 on a printed page, 100 on the screen.
int32_t GraphFontScale(bool printing);

// Opens a drawing pass on the view: the first pass clears it to the background.
void BeginGraphPass(GraphKit& kit, GraphPicture& view, bool firstPass);
// The legend, its style, the three titles and the four fonts of a pass.
void SendGraphTexts(GraphKit& kit, const std::vector<std::string>& legend, const std::string& title,
                    const std::string& xTitle, const std::string& yTitle, bool printing);
// "Description - Revision n".
std::string GraphTitle(const FlumeRecord& flume);
// The label pattern of an axis when its step needs decimals, else "".
std::string AxisLabelFormat(float axisMin, float axisMax, int16_t divisions);

// The second pass draws a flagged stretch joined to its neighbours: every row
// 2..n-1 next to a row left out of the first pass is drawn in the second.
// `pass1` and `pass2` hold one flag per row (256 leaves the value out).
void MarkCurveNeighbours(const std::vector<int>& pass1, std::vector<int>& pass2);

}  // namespace trovalin
