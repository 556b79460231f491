#pragma once
// The program's charting kit, free of any window code. A graph is described,
// not drawn: a GraphPicture holds titles, axes with their explicit scales and
// divisions, series of points with include flags, the legend, and the kit's
// colour, line-pattern and marker numbers. One renderer turns it into pixels
// for the screen, the printer, an image and a metafile.
//
// The graph windows fill a picture through GraphKit, whose calls follow the
// order in which those windows send their settings: one drawing pass is
//   GSUseView, [GSSetBG, GSClearView,] AGOpen, the data (AGAmp, AGDist, AGAux),
//   the settings in any order, AGShow calls, AGClose.
// A second pass without GSClearView draws over the first with its own flags.
//
// Meaning of the numbers (the kit's own):
// - colours 0..16: black, blue, green, cyan, red, magenta, brown, light grey,
//   dark grey, light blue, light green, light cyan, light red, light magenta,
//   yellow, white, orange (tones chosen to read on white paper);
// - line patterns (AGPatt, AGGridStyle): 0 no line (markers only), 1 solid,
//   2 dashed, 3 dotted, 4 dash-dot, 5 no line;
// - markers (AGSym): 0 none, 1 plus, 2 cross, 3 star, 4 square, 5 triangle,
//   6 diamond, 7 inverted triangle, 8..11 the same four filled, 12 circle,
//   13 filled circle;
// - axis style bits: 4 axis line, 8 major ticks, 16 labels, 1024 grid lines at
//   the major divisions, 8192 the right-hand axis (4096 the usual side);
// - AGShow(what, how, 0): `what` with 256 draws the frame (axes, grid, titles,
//   legend) unless the view already holds one since it was cleared; `what`
//   with 512 puts the pass's last series on the right axis; `what` without 256
//   draws the series of the pass (and the frame first when there is none yet).
//   `how` is kept as given.
// - flag 256 in AGAux leaves a value out: no marker, and no line to or from it.
// - GSSizeSymbol: marker size, in 1/800 of the graph's height.
// - AGFontStyle(role, face, style, size): roles 0 title, 1 axis titles,
//   2 axis labels, 3 legend; faces 0 Times New Roman, 1 Courier New, 2 Arial;
//   style bits 1 bold, 2 italic; size in per cent of 8 points.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trovalin {

struct KitColor {
  uint8_t Red = 0, Green = 0, Blue = 0;
  bool operator==(const KitColor&) const = default;
};
KitColor KitColorOf(int number);  // numbers outside 0..16 give black

enum GraphAxisIndex { kGraphAxisX = 0, kGraphAxisY = 1, kGraphAxisYRight = 2 };
enum GraphFontRole { kGraphFontTitle = 0, kGraphFontAxisTitles = 1, kGraphFontLabels = 2, kGraphFontLegend = 3 };

inline constexpr int32_t kAxisLineBit = 4;
inline constexpr int32_t kAxisTicksBit = 8;
inline constexpr int32_t kAxisLabelsBit = 16;
inline constexpr int32_t kAxisGridBit = 1024;
inline constexpr int kLeaveOutFlag = 256;
inline constexpr int kNoLinePattern = 5;

struct GraphAxis {
  bool Defined = false;  // a style call was made for it
  int32_t Style = 0;
  int Divisions = 1;
  int Option = 0;
  double Minimum = 0;
  double Maximum = 1;
  int MinorTicks = 0;        // ticks between two major divisions
  std::string LabelFormat;   // number pattern; empty = chosen from the step
  int GridPattern = kNoLinePattern;
  std::string Title;         // lines separated by line feeds
  bool operator==(const GraphAxis&) const = default;
};

struct GraphFont {
  int Face = 2;
  int Style = 0;
  int32_t SizePercent = 100;
  bool operator==(const GraphFont&) const = default;
};

struct GraphPoint {
  double X = 0;
  double Y = 0;
  bool Included = true;
  bool operator==(const GraphPoint&) const = default;
};

struct GraphSeries {
  std::vector<GraphPoint> Points;
  int Color = 0;
  int Pattern = 1;
  int Symbol = 0;
  bool RightAxis = false;
  bool operator==(const GraphSeries&) const = default;
};

struct GraphFrame {
  std::string Title;
  GraphAxis X, Y, YRight;  // YRight is drawn when it is Defined
  std::array<GraphFont, 4> Fonts{};
  std::vector<std::string> LegendTexts;  // one per series, lines separated by line feeds
  std::array<int, 5> LegendStyle{};
  std::vector<GraphSeries> LegendSeries; // the look of each series, without points
  int AxisColor = 0;
  int TextColor = 0;
  double SymbolSize = 10;
  bool operator==(const GraphFrame&) const = default;
};

struct GraphLayer {
  std::vector<GraphSeries> Series;
  double SymbolSize = 10;
  int32_t ShowCode = 0;
  int32_t ShowOptions = 0;
  bool operator==(const GraphLayer&) const = default;
};

// What a graph control shows.
struct GraphPicture {
  int Background = 15;
  std::string StandInText;   // shown alone, in place of the graph, when not empty
  bool HasFrame = false;
  GraphFrame Frame;
  std::vector<GraphLayer> Layers;  // drawn in order, each over the ones before
  bool operator==(const GraphPicture&) const = default;
};

// Builds a picture from the graph windows' calls. Wrong counts (more points or
// series than values given) are refused with PlatformError 5; a value that is
// not finite is left out of the graph.
class GraphKit {
 public:
  // The view the following calls draw into; it must outlive their use.
  void GSUseView(GraphPicture& view);
  void GSSetBG(int colour);
  void GSClearView(int mode);
  void GSSizeSymbol(double size);

  void AGOpen();
  // `points` values per series, `series` series, the values series after series.
  void AGAmp(int points, int series, const std::vector<double>& values);
  // X values: one per point shared by every series, or one per point and series
  // (row after row: point 1 of series 1, 2, ..., then point 2 ...).
  void AGDist(int count, const std::vector<double>& values);
  // Flags, counted as AGDist; 256 leaves the value out.
  void AGAux(int count, const std::vector<int>& flags);
  void AGClr(int count, const std::vector<int>& colours);
  void AGPatt(int count, const std::vector<int>& patterns);
  void AGSym(int count, const std::vector<int>& symbols);
  // The legend texts of the series, separated by tab characters.
  void VBAGLegend(int count, std::string_view texts);
  void AGLegendStyle(int a, int b, int c, int d, int e);
  void AGTitleG(std::string_view title);
  void AGTitleX(std::string_view title);
  void AGTitleY(std::string_view title);
  void AGTitleYR(std::string_view title);
  void AGFontStyle(int role, int face, int style, int32_t sizePercent);
  void AGXAxisStyle(int32_t style, int divisions, int option, double maximum, double minimum);
  void AGYAxisStyle(int32_t style, int divisions, int option, double maximum, double minimum);
  void AGYRAxisStyle(int32_t style, int divisions, int option, double maximum, double minimum);
  void AGAxisMinorTicks(int axis, int ticks);
  void AGLabelFormat(int axis, std::string_view format);
  void AGGridStyle(int axis, int option, int pattern);
  void AGFGColor(int axisColour, int textColour);
  void AGShow(int32_t what, int32_t how, int32_t reserved);
  void AGClose();

 private:
  GraphPicture& View();
  GraphAxis& Axis(int axis);
  std::vector<GraphSeries> BuildSeries() const;

  GraphPicture* view_ = nullptr;
  double symbolSize_ = 10;
  // Settings of the open pass.
  int points_ = 0;
  int series_ = 0;
  std::vector<double> y_, x_;
  std::vector<int> flags_, colours_, patterns_, symbols_;
  bool rightLast_ = false;
  GraphFrame frame_;
};

}  // namespace trovalin
