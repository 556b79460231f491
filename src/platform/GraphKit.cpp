/*
 * Builds a GraphPicture from the graph windows' calls without drawing anything. The calls between
 * AGOpen and AGClose store one pass's data and frame settings in members. Each AGShow turns those
 * into series through BuildSeries and appends a layer to the view chosen by GSUseView. The first
 * AGShow after a clear also copies the frame settings and each series' look into the picture's
 * frame, which stays fixed until GSClearView. Wrong counts and wrong axis or font-role numbers
 * throw PlatformError 5 through Refuse, while non-finite numbers are kept out of the drawing.
 * AGOpen resets everything except the view and the marker size.
 */
#include "platform/GraphKit.h"

#include <cmath>

#include "platform/CheckedMath.h"

namespace trovalin {

KitColor KitColorOf(int number) {
  static const KitColor kPalette[17] = {
      {0, 0, 0},       {0, 0, 170},     {0, 140, 0},     {0, 150, 150},   {190, 0, 0},     {160, 0, 160},
      {150, 90, 0},    {192, 192, 192}, {96, 96, 96},    {40, 100, 255},  {30, 190, 30},   {0, 190, 215},
      {255, 40, 40},   {225, 50, 225},  {215, 170, 0},   {255, 255, 255}, {255, 130, 0},
  };
  // Any number outside 0..16 gives palette entry 0 instead of reading past the table.
  if (number < 0 || number > 16) return kPalette[0];
  return kPalette[number];
}

namespace {

[[noreturn]] void Refuse(const char* what) {
  // Every refusal carries error number 5, with the reason in parentheses after the standard text.
  throw PlatformError(5, std::string("Invalid procedure call or argument (") + what + ")");
}

double FiniteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// Colours of series that were given none, so that curves stay apart.
constexpr int kDefaultColours[] = {9, 12, 2, 0, 5, 6, 16, 1, 4, 8, 3, 13, 10, 14};

}  // namespace

void GraphKit::GSUseView(GraphPicture& view) { view_ = &view; }

GraphPicture& GraphKit::View() {
  // Every call that touches the picture needs GSUseView first; without it this throws instead of
  // following a null pointer.
  if (view_ == nullptr) Refuse("no view in use");
  return *view_;
}

void GraphKit::GSSetBG(int colour) { View().Background = colour; }

void GraphKit::GSClearView(int) {
  GraphPicture& v = View();
  v.HasFrame = false;
  v.Frame = GraphFrame{};
  v.Layers.clear();
}

// Zero, negative, NaN or infinite sizes fall back to 10.
void GraphKit::GSSizeSymbol(double size) { symbolSize_ = size > 0 && std::isfinite(size) ? size : 10; }

void GraphKit::AGOpen() {
  // The titles, axes, fonts and legend in frame_ reset here too, so each pass has to set them
  // again before its first frame-taking AGShow.
  points_ = 0;
  series_ = 0;
  y_.clear();
  x_.clear();
  flags_.clear();
  colours_.clear();
  patterns_.clear();
  symbols_.clear();
  rightLast_ = false;
  frame_ = GraphFrame{};
}

void GraphKit::AGAmp(int points, int series, const std::vector<double>& values) {
  if (points < 0 || series < 0) Refuse("negative count");
  // The product is taken in size_t so large counts cannot overflow int. Values beyond
  // points*series are ignored, and series s's point j is stored at s*points+j.
  if (static_cast<std::size_t>(points) * static_cast<std::size_t>(series) > values.size()) Refuse("too few values");
  points_ = points;
  series_ = series;
  y_.assign(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(points) * series);
}

void GraphKit::AGDist(int count, const std::vector<double>& values) {
  if (count < 0 || static_cast<std::size_t>(count) > values.size()) Refuse("too few values");
  // Whether this count matches the point count is checked only later, in BuildSeries.
  x_.assign(values.begin(), values.begin() + count);
}

void GraphKit::AGAux(int count, const std::vector<int>& flags) {
  if (count < 0 || static_cast<std::size_t>(count) > flags.size()) Refuse("too few flags");
  flags_.assign(flags.begin(), flags.begin() + count);
}

namespace {
// Shared by colours, patterns and markers. A series beyond the list's length gets defaults in
// BuildSeries.
void TakeList(int count, const std::vector<int>& given, std::vector<int>& out) {
  if (count < 0 || static_cast<std::size_t>(count) > given.size()) Refuse("too few values");
  out.assign(given.begin(), given.begin() + count);
}
}  // namespace

void GraphKit::AGClr(int count, const std::vector<int>& colours) { TakeList(count, colours, colours_); }
void GraphKit::AGPatt(int count, const std::vector<int>& patterns) { TakeList(count, patterns, patterns_); }
void GraphKit::AGSym(int count, const std::vector<int>& symbols) { TakeList(count, symbols, symbols_); }

void GraphKit::VBAGLegend(int count, std::string_view texts) {
  std::vector<std::string> items;
  std::size_t from = 0;
  // Takes at most count tab-separated items, and fewer when there are fewer tabs. With count 2,
  // "a\tb\tc" gives "a" and "b"; a count of zero or less clears the legend.
  while (count > 0 && static_cast<int>(items.size()) < count) {
    const std::size_t at = texts.find('\t', from);
    items.emplace_back(texts.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) break;
    from = at + 1;
  }
  frame_.LegendTexts = std::move(items);
}

void GraphKit::AGLegendStyle(int a, int b, int c, int d, int e) { frame_.LegendStyle = {a, b, c, d, e}; }
void GraphKit::AGTitleG(std::string_view title) { frame_.Title = std::string(title); }
void GraphKit::AGTitleX(std::string_view title) { frame_.X.Title = std::string(title); }
void GraphKit::AGTitleY(std::string_view title) { frame_.Y.Title = std::string(title); }
void GraphKit::AGTitleYR(std::string_view title) { frame_.YRight.Title = std::string(title); }

void GraphKit::AGFontStyle(int role, int face, int style, int32_t sizePercent) {
  // Roles 0..3 match the four Fonts slots. A size of zero or less becomes 100 per cent.
  if (role < 0 || role > 3) Refuse("font role");
  frame_.Fonts[static_cast<std::size_t>(role)] = GraphFont{face, style, sizePercent > 0 ? sizePercent : 100};
}

GraphAxis& GraphKit::Axis(int axis) {
  switch (axis) {
    case kGraphAxisX:
      return frame_.X;
    case kGraphAxisY:
      return frame_.Y;
    case kGraphAxisYRight:
      return frame_.YRight;
    default:
      // Any axis number other than 0, 1 or 2 throws, so Axis never returns past the three axes.
      Refuse("axis number");
  }
}

namespace {
void SetAxis(GraphAxis& a, int32_t style, int divisions, int option, double maximum, double minimum) {
  a.Defined = true;
  a.Style = style;
  // Divisions below 1 become 1, a non-finite minimum becomes 0, and a maximum that is non-finite
  // or not above the minimum becomes minimum+1. Note the order is maximum then minimum: (s, 5, 0,
  // 3, 7) gives 7..8.
  a.Divisions = divisions > 0 ? divisions : 1;
  a.Option = option;
  a.Minimum = FiniteOr(minimum, 0);
  a.Maximum = FiniteOr(maximum, a.Minimum + 1);
  // An empty or reversed range still needs a scale to draw on.
  if (!(a.Maximum > a.Minimum)) a.Maximum = a.Minimum + 1;
}
}  // namespace

void GraphKit::AGXAxisStyle(int32_t style, int divisions, int option, double maximum, double minimum) {
  SetAxis(frame_.X, style, divisions, option, maximum, minimum);
}
void GraphKit::AGYAxisStyle(int32_t style, int divisions, int option, double maximum, double minimum) {
  SetAxis(frame_.Y, style, divisions, option, maximum, minimum);
}
void GraphKit::AGYRAxisStyle(int32_t style, int divisions, int option, double maximum, double minimum) {
  SetAxis(frame_.YRight, style, divisions, option, maximum, minimum);
}

void GraphKit::AGAxisMinorTicks(int axis, int ticks) { Axis(axis).MinorTicks = ticks > 0 ? ticks : 0; }
void GraphKit::AGLabelFormat(int axis, std::string_view format) { Axis(axis).LabelFormat = std::string(format); }
// The middle argument is ignored.
void GraphKit::AGGridStyle(int axis, int, int pattern) { Axis(axis).GridPattern = pattern; }

void GraphKit::AGFGColor(int axisColour, int textColour) {
  frame_.AxisColor = axisColour;
  frame_.TextColor = textColour;
}

std::vector<GraphSeries> GraphKit::BuildSeries() const {
  const int n = points_;
  const int m = series_;
  const std::size_t nm = static_cast<std::size_t>(n) * static_cast<std::size_t>(m);
  // One X (and flag) per point shared by all series, or one per point and series.
  const bool xPerSeries = m > 1 && x_.size() == nm;
  const bool flagPerSeries = m > 1 && flags_.size() == nm;
  // Any other non-zero count throws: for example, 5 X values for 4 points and 2 series.
  if (!x_.empty() && x_.size() != static_cast<std::size_t>(n) && x_.size() != nm) Refuse("X count");
  if (!flags_.empty() && flags_.size() != static_cast<std::size_t>(n) && flags_.size() != nm) Refuse("flag count");

  std::vector<GraphSeries> out(static_cast<std::size_t>(m));
  for (int s = 0; s < m; ++s) {
    GraphSeries& series = out[static_cast<std::size_t>(s)];
    const auto idx = static_cast<std::size_t>(s);
    // Series past the given colours cycle through the 14 defaults by series index.
    series.Color = idx < colours_.size() ? colours_[idx] : kDefaultColours[idx % std::size(kDefaultColours)];
    series.Symbol = idx < symbols_.size() ? symbols_[idx] : 0;
    // Without a given pattern, a series with a marker draws no line and one without a marker draws
    // solid.
    series.Pattern = idx < patterns_.size() ? patterns_[idx] : (series.Symbol != 0 ? 0 : 1);
    // Only the pass's last series can go on the right, and only after a 512 show and once the
    // right axis has been styled.
    series.RightAxis = rightLast_ && s == m - 1 && frame_.YRight.Defined;
    series.Points.resize(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
      GraphPoint& p = series.Points[static_cast<std::size_t>(j)];
      const std::size_t shared = static_cast<std::size_t>(j);
      // With 3 points and 2 series, series 1's point 2 reads y at 1*3+2 = 5, its own X at 2*2+1 =
      // 5, and a shared X at 2.
      const std::size_t own = shared * static_cast<std::size_t>(m) + idx;
      const double y = y_[idx * static_cast<std::size_t>(n) + shared];
      // With no X values, points stand at 1, 2, 3 and so on.
      const double x = x_.empty() ? j + 1.0 : x_[xPerSeries ? own : shared];
      const int flag = flags_.empty() ? 0 : flags_[flagPerSeries ? own : shared];
      // Left-out points still carry coordinates, with non-finite ones replaced by 0.
      p.Included = flag != kLeaveOutFlag && std::isfinite(x) && std::isfinite(y);
      p.X = FiniteOr(x, 0);
      p.Y = FiniteOr(y, 0);
    }
  }
  return out;
}

void GraphKit::AGShow(int32_t what, int32_t how, int32_t) {
  GraphPicture& v = View();
  // The 512 bit stays set until the next AGOpen, so it also applies to the later shows of the
  // pass. The third argument is ignored.
  if ((what & 512) != 0) rightLast_ = true;
  const bool frameCall = (what & 256) != 0;
  // The frame is taken only once per clear. Its LegendSeries keep each series' colour, pattern,
  // marker and axis but no points.
  if (!v.HasFrame) {
    v.HasFrame = true;
    v.Frame = frame_;
    v.Frame.SymbolSize = symbolSize_;
    v.Frame.LegendSeries = BuildSeries();
    for (GraphSeries& s : v.Frame.LegendSeries) s.Points.clear();
  }
  // A frame-only call adds no layer, but the frame is still taken here if there was none.
  if (frameCall) return;
  GraphLayer layer;
  layer.Series = BuildSeries();
  layer.SymbolSize = symbolSize_;
  layer.ShowCode = what;
  layer.ShowOptions = how;
  v.Layers.push_back(std::move(layer));
}

// Does nothing; the pass's settings stay until the next AGOpen.
void GraphKit::AGClose() {}

}  // namespace trovalin
