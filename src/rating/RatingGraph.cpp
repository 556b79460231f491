/*
 * Draws the rating graph with discharge on x against up to three chosen quantities: the first two
 * lists share the left axis and the third uses the right axis. A static table, indexed from 0
 * (None) to `kRatingGraphQuantities`, gives each quantity its list text, legend and axis title.
 * Helpers give each quantity's colour and its value in display units. `ChooseRatingGraphItem`
 * keeps the three choices distinct and the left axis non-empty. `BuildRatingGraph` collects the
 * series and the axis ranges, then draws one `GraphKit` pass for the unflagged rows and, when any
 * row carries a fatal or warning flag, a second pass for those rows.
 */
#include "rating/RatingGraph.h"

#include <algorithm>

#include "hydraulics/Conditions.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"
#include "rating/GraphConventions.h"

namespace trovalin {

namespace {

// One quantity's texts: its name in the choice lists, its two-line legend, and its axis title
// stem.
struct Quantity {
  const char* List;
  const char* Legend;
  const char* Axis;  // the unit follows it where the quantity has one
  char Unit;         // 'L' length abbreviation, 'V' velocity name, 0 none
};

// The entry order is the order of the cases in `RatingGraphValue`: entry 1 is the head at the
// gage, entry 14 the modular limit.
constexpr Quantity kQuantities[kRatingGraphQuantities + 1] = {
    {"None", "", "", 0},
    {"Water level at gage, h1", "Water level at\ngage, h1", "Head, ", 'L'},
    {"Froude number", "Froude\nnumber", "Froude\nNumber", 0},
    {"Required energy loss", "Required\nenergy loss", "Energy\nLoss, ", 'L'},
    {"Head-to-crest length ratio, H1/L", "Head-to-crest\nlength ratio, H1/L", "H1/L", 0},
    {"Upstream energy head, H1", "Upstream energy\nhead, H1", "Energy\nHead, ", 'L'},
    {"Upstream depth, y1", "Upstream\ndepth, y1", "Depth, ", 'L'},
    {"Upstream velocity", "Upstream\nvelocity", "Velocity, ", 'V'},
    {"Discharge coefficient", "Discharge\ncoefficient", "Discharge\nCoefficient", 0},
    {"Velocity coefficient", "Velocity\ncoefficient", "Velocity\nCoefficient", 0},
    {"Maximum allowable tailwater, h2", "Maximum allowable\ntailwater, h2", "Allowable\nTailwater(h2), ", 'L'},
    {"Actual tailwater head, h2", "Actual tailwater\nhead, h2", "Tailwater\nHead(h2), ", 'L'},
    {"Actual tailwater depth, y2", "Actual tailwater\ndepth, y2", "Tailwater\nDepth, ", 'L'},
    {"Submergence ratio, H2/H1", "Submergence\nratio, H2/H1", "Submergence\nRatio", 0},
    {"Modular limit", "Modular\nlimit", "Modular\nlimit", 0},
};

// Index 0 (None) is valid, so the text helpers return empty strings for it.
bool ValidIndex(int i) { return i >= 0 && i <= kRatingGraphQuantities; }

}  // namespace

std::string RatingGraphListText(int index) { return ValidIndex(index) ? kQuantities[index].List : ""; }
std::string RatingGraphLegendText(int index) { return ValidIndex(index) ? kQuantities[index].Legend : ""; }

// Adds the unit to titles that have one. Example: index 1 gives "Head, " followed by the length
// abbreviation.
std::string RatingGraphAxisTitle(int index) {
  if (!ValidIndex(index)) return {};
  const Quantity& q = kQuantities[index];
  std::string title = q.Axis;
  if (q.Unit == 'L') title += LengthAbbrev();
  if (q.Unit == 'V') title += Tables().VelocityUnitNames[Units().VelocityUnit];
  return title;
}

// None and any index outside the table get colour 0.
int RatingGraphColour(int index) {
  return index >= 1 && index <= kRatingGraphQuantities ? Tables().RatingGraphColors[index] : 0;
}

// Lengths are scaled by the length factor and velocity by the velocity factor; ratios and
// coefficients are returned unscaled. Any unknown index gives 0.
double RatingGraphValue(int index, const RatingRow& r) {
  const DisplayUnits& u = Units();
  switch (index) {
    case 1: return static_cast<double>(r.HeadAtGage * u.LengthFactor);
    case 2: return r.FroudeNumber;
    case 3: return static_cast<double>(r.RequiredHeadLoss * u.LengthFactor);
    case 4: return r.HeadToLengthRatio;
    case 5: return static_cast<double>(r.UpstreamEnergyHead * u.LengthFactor);
    case 6: return static_cast<double>(r.UpstreamDepth * u.LengthFactor);
    case 7: return static_cast<double>(r.UpstreamVelocity * u.VelocityFactor);
    case 8: return r.DischargeCoefficient;
    case 9: return r.VelocityCoefficient;
    case 10: return static_cast<double>(r.MaxTailwaterHead * u.LengthFactor);
    case 11: return static_cast<double>(r.TailwaterHead * u.LengthFactor);
    case 12: return static_cast<double>(r.TailwaterDepth * u.LengthFactor);
    case 13: return r.SubmergenceRatio;
    case 14: return r.ModularLimit;
    default: return 0;
  }
}

// Refuses a list outside 0 to 2, or an index already chosen in another list; None may repeat.
// Example: with items {3, 0, 5}, choosing 5 for list 1 fails.
bool ChooseRatingGraphItem(RatingGraphChoices& choices, int list, int index) {
  if (list < 0 || list > 2 || !ValidIndex(index)) return false;
  for (int other = 0; other < 3; ++other) {
    if (other != list && index != 0 && choices.Items[static_cast<std::size_t>(other)] == index) return false;
  }
  std::array<int, 3> next = choices.Items;
  next[static_cast<std::size_t>(list)] = index;
  // Lists 0 and 1 must not both be None, since the left axis needs a series. The choices change
  // only when every test passes.
  if (next[0] == 0 && next[1] == 0) return false;
  choices.Items = next;
  return true;
}

namespace {

struct AxisScale {
  float Min = 0, Max = 0;
  int16_t Divisions = 1;
  std::string Format;
};

// `ScaleAxis` rounds the range and picks the divisions; the label format is derived from that
// result.
AxisScale ScaleOf(float low, float high) {
  AxisScale a;
  ScaleAxis(low, high, a.Min, a.Max, a.Divisions);
  a.Format = AxisLabelFormat(a.Min, a.Max, a.Divisions);
  return a;
}

}  // namespace

GraphResult BuildRatingGraph(GraphPicture& view, const FlumeRecord& flume, const RatingRowList& rows,
                             const ConditionFlags& tableConditions, const RatingGraphChoices& choices,
                             bool printing) {
  // A table with fatal errors gets its text result and no graph.
  if (HasFatalErrors(tableConditions)) return GraphResult::FatalText;
  // Holds the list index of each chosen series, so series s is read from
  // `choices.Items[quantities[s]]`.
  std::vector<int> quantities;  // list index 0..2 of each series
  for (int list = 0; list < 3; ++list) {
    if (choices.Items[static_cast<std::size_t>(list)] > 0) quantities.push_back(list);
  }
  const int m = static_cast<int>(quantities.size());
  const int n = rows.Count();
  if (m == 0 || n == 0) return GraphResult::NotDrawn;
  const bool hasRight = choices.Items[2] > 0;

  // `y` is laid out series by series: series s, row j sits at s * n + j - 1. Example: with n = 10,
  // series 1, row 3 is at index 12.
  std::vector<double> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n) * static_cast<std::size_t>(m));
  std::vector<int> f1(static_cast<std::size_t>(n)), f2(static_cast<std::size_t>(n));
  bool secondPass = false;
  bool leftStarted = false, rightStarted = false;
  float leftMin = 0, leftMax = 0, rightMin = 0, rightMax = 0;
  for (int j = 1; j <= n; ++j) {
    const RatingRow& r = rows(j);
    const auto jj = static_cast<std::size_t>(j - 1);
    x[jj] = static_cast<double>(r.Discharge * Units().DischargeFactor);
    // `f1` leaves out flagged rows for the first pass, and `f2` leaves out unflagged rows for the
    // second.
    const bool flagged = r.FatalFlag != kFalse || r.WarningFlag != kFalse;
    f1[jj] = flagged ? kLeaveOutFlag : 0;
    f2[jj] = flagged ? 0 : kLeaveOutFlag;
    secondPass = secondPass || flagged;
    for (int s = 0; s < m; ++s) {
      const int list = quantities[static_cast<std::size_t>(s)];
      const double v = RatingGraphValue(choices.Items[static_cast<std::size_t>(list)], r);
      y[static_cast<std::size_t>(s) * static_cast<std::size_t>(n) + jj] = v;
      const float fv = static_cast<float>(v);
      // The right axis range comes from list 2 alone; lists 0 and 1 share the left range. The
      // first value of each side sets both its minimum and maximum.
      if (list == 2) {
        rightMin = rightStarted ? std::min(rightMin, fv) : fv;
        rightMax = rightStarted ? std::max(rightMax, fv) : fv;
        rightStarted = true;
      } else {
        leftMin = leftStarted ? std::min(leftMin, fv) : fv;
        leftMax = leftStarted ? std::max(leftMax, fv) : fv;
        leftStarted = true;
      }
    }
  }
  MarkCurveNeighbours(f1, f2);

  std::vector<int> colours;
  std::vector<std::string> legend;
  for (int list : quantities) {
    const int q = choices.Items[static_cast<std::size_t>(list)];
    colours.push_back(RatingGraphColour(q));
    legend.push_back(RatingGraphLegendText(q));
  }
  const std::string title = GraphTitle(flume);
  const std::string xTitle = "Discharge, " + Tables().DischargeUnitNames[Units().DischargeUnit];
  std::string leftTitle = RatingGraphAxisTitle(choices.Items[0]);
  // When both left lists are chosen, their titles are stacked with a dashed line between them.
  if (choices.Items[0] > 0 && choices.Items[1] > 0) leftTitle += "\n-------\n";
  if (choices.Items[1] > 0) leftTitle += RatingGraphAxisTitle(choices.Items[1]);
  const std::string rightTitle = hasRight ? RatingGraphAxisTitle(choices.Items[2]) : std::string();

  // The x scale runs from 0 to the discharge of the last row.
  const AxisScale xs = ScaleOf(0, static_cast<float>(x.back()));
  AxisScale left, right;
  // Synced axes share one scale, built from the extremes of both sides.
  if (hasRight && choices.SyncAxes) {
    left = ScaleOf(std::min(leftMin, rightMin), std::max(leftMax, rightMax));
    right = left;
  } else {
    left = ScaleOf(leftMin, leftMax);
    if (hasRight) right = ScaleOf(rightMin, rightMax);
  }
  // The x grid is drawn only for a single series.
  const int32_t xStyle = m == 1 ? kAxisStyleWithGrid : kAxisStylePlain;

  const auto sendAxes = [&](GraphKit& kit) {
    kit.AGXAxisStyle(xStyle, xs.Divisions, 0, xs.Max, xs.Min);
    kit.AGAxisMinorTicks(kGraphAxisX, kMinorTicks);
    if (!xs.Format.empty()) kit.AGLabelFormat(kGraphAxisX, xs.Format);
    kit.AGYAxisStyle(kAxisStyleWithGrid, left.Divisions, 0, left.Max, left.Min);
    kit.AGAxisMinorTicks(kGraphAxisY, kMinorTicks);
    kit.AGTitleY(leftTitle);
    if (!left.Format.empty()) kit.AGLabelFormat(kGraphAxisY, left.Format);
    if (hasRight) {
      kit.AGYRAxisStyle(kRightAxisStyle, right.Divisions, 0, right.Max, right.Min);
      kit.AGAxisMinorTicks(kGraphAxisYRight, kMinorTicks);
      kit.AGTitleYR(rightTitle);
      if (!right.Format.empty()) kit.AGLabelFormat(kGraphAxisYRight, right.Format);
    }
  };
  // Each pass builds a fresh kit with the full data and axes. Only the first pass sets grid
  // styles, the foreground and the distinct patterns 1 to m; the second pass gives every series
  // pattern 2.
  const auto pass = [&](bool first) {
    GraphKit kit;
    BeginGraphPass(kit, view, first);
    kit.AGAmp(n, m, y);
    kit.AGDist(n, x);
    kit.AGAux(n, first ? f1 : f2);
    kit.AGClr(m, colours);
    SendGraphTexts(kit, legend, title, xTitle, leftTitle, printing);
    kit.GSSizeSymbol(kRatingSymbolSize);
    sendAxes(kit);
    if (first) {
      const int g = m == 1 ? 2 : 5;
      kit.AGGridStyle(kGraphAxisX, 0, g);
      kit.AGGridStyle(kGraphAxisY, 0, g);
      kit.AGFGColor(kGraphForeground, kGraphForeground);
      std::vector<int> patterns;
      for (int s = 1; s <= m; ++s) patterns.push_back(s);
      kit.AGPatt(m, patterns);
    } else {
      kit.AGPatt(m, std::vector<int>(static_cast<std::size_t>(m), 2));
    }
    if (hasRight) {
      kit.AGShow(774, first ? 8192 : 4096, 0);
      kit.AGShow(6, first ? 16 : 4096, 0);
    } else {
      kit.AGShow(6, first ? 16396 : 4096, 0);
    }
    kit.AGClose();
  };
  pass(true);
  if (secondPass) pass(false);
  return GraphResult::Drawn;
}

}  // namespace trovalin
