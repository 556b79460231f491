/*
 * Keeps the column-selection boxes of the measured-data table, sorts and rounds measured points,
 * and compares them with the theoretical rating. The output is one rating row per measured head,
 * plus a curve of at least 25 evenly spaced rows from the first head to the last. Points are
 * expected sorted before ComputeMeasuredComparison runs, because the curve takes its range from
 * the first and last head. The comparison is computed once and kept until its ComparisonComputed
 * flag is cleared. After that, the grid rows, the text report, the paginated pages and the graph
 * all read it through a MeasuredView, which also carries the boxes that pick the columns.
 */
#include "rating/MeasuredComparison.h"

#include <algorithm>
#include <cmath>

#include "hydraulics/Conditions.h"
#include "hydraulics/RatingTable.h"
#include "platform/Cp1252.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"
#include "printing/ReportText.h"
#include "rating/GraphConventions.h"
#include "rating/TablePages.h"

namespace trovalin {

// Columns 0 to 4 and the warnings column 18 start greyed (2); every other box starts unticked.
MeasuredColumnBoxes DefaultMeasuredColumnBoxes() {
  MeasuredColumnBoxes boxes;
  boxes.Fill(0);
  for (int i : {0, 1, 2, 3, 4, 18}) boxes[i] = 2;
  return boxes;
}

// Ticked and greyed boxes both count, so the default boxes give 6.
int16_t CountMeasuredColumns(const MeasuredColumnBoxes& boxes) {
  int16_t n = 0;
  for (int i = 0; i <= 18; ++i) n = static_cast<int16_t>(n + (boxes[i] > 0 ? 1 : 0));
  return n;
}

// Bit i is set for each box above 0; the default boxes give bits 0 to 4 and 18, which is 0x4001F.
int32_t GetMeasuredColumnMask(const MeasuredColumnBoxes& boxes) {
  int32_t mask = 0;
  for (int i = 0; i <= 18; ++i) {
    if (boxes[i] > 0) mask |= int32_t{1} << i;
  }
  return mask;
}

// Bits 0 to 4 and 18 of the mask are ignored and those boxes are always greyed. A clear bit among
// 5 to 17 leaves its box as it was rather than unticking it.
void ApplyMeasuredColumnMask(int32_t mask, MeasuredColumnBoxes& boxes) {
  if (mask == 0) return;
  for (int i : {0, 1, 2, 3, 4, 18}) boxes[i] = 2;
  for (int i = 5; i <= 17; ++i) {
    if ((mask & (int32_t{1} << i)) != 0) boxes[i] = 1;
  }
}

void SortMeasuredData(MeasuredPointList& points) {
  // Stable, so points of equal heads keep the order they were typed in. A head
  // that is no number goes last, which keeps the order a strict one.
  std::stable_sort(points.Items().begin(), points.Items().end(), [](const MeasuredPoint& a, const MeasuredPoint& b) {
    // Two heads that are both no number compare equal, so they also keep their typed order.
    if (std::isnan(a.HeadAtGage)) return false;
    return std::isnan(b.HeadAtGage) || a.HeadAtGage < b.HeadAtGage;
  });
}

// ParseSingle yields 0 for text that is no number, so such text stores 0 rather than the old
// value.
float RoundMeasuredEntry(const std::string& text, float valueBeforeEdit, std::string& shownText) {
  float v = ParseSingle(text);
  if (v < 0) v = valueBeforeEdit;
  shownText = FormatNumberTrimmed(v, "###0.###");
  // Reading the shown text back makes the stored value exactly what the cell displays, e.g.
  // "1.23456" is stored as 1.235.
  return ParseSingle(shownText);
}

bool ComputeMeasuredComparison(MeasuredComparison& cmp, const FlumeRecord& flume, const MeasuredPointList& points,
                               const EngineContext& ctx) {
  // Once computed, the comparison is returned as is; a caller that changes the points or the flume
  // must clear ComparisonComputed to get a new one.
  if (cmp.ComparisonComputed) return true;
  // The grid and graph flags are cleared so that both are rebuilt from the new rows.
  cmp.ComparisonGridFilled = false;
  cmp.ComparisonGraphDrawn = false;
  const int n = points.Count();
  RatingValueList heads;
  bool anyHead = false;
  for (const MeasuredPoint& p : points) {
    heads.Add(p.HeadAtGage);
    // A head that is no number compares false here, so a list holding only such heads and zeros
    // counts as having no head.
    anyHead = anyHead || p.HeadAtGage > 0;
  }
  cmp.PointRows.Clear();
  // The rows are sized and the conditions cleared before the early return, so a false result still
  // leaves n blank point rows.
  cmp.PointRows.Resize(n);
  cmp.PointConditions.Fill(kFalse);
  if (!anyHead) return false;
  ComputeHeadRatingRows(flume, heads, cmp.PointRows, cmp.PointConditions, ctx);
  cmp.ComparisonComputed = true;
  // For example, 10 points give 25 curve rows and 40 points give 40.
  const int m = std::max(n, 25);
  cmp.CurveRows.Clear();
  cmp.CurveRows.Resize(m);
  cmp.CurveConditions.Fill(kFalse);
  // The list is 1-based and assumed ascending. For example, heads 0.1 to 0.5 with 25 rows give an
  // increment of 0.4 / 24, about 0.0167.
  const float first = heads(1);
  const float last = heads(n);
  const float increment = (last - first) / static_cast<float>(m - 1);
  Flag16 computed = kFalse;
  ComputeRatingTable(flume, HeadRatingTable, computed, first, last, increment, cmp.CurveRows, cmp.CurveConditions,
                     ctx);
  return true;
}

// A row counts as failed only when both the upstream depth is 0 and the fatal flag is set.
bool IsFailedPoint(const RatingRow& row) { return row.UpstreamDepth == 0 && row.FatalFlag != kFalse; }

namespace {

// The three header lines of a column; grid and text differ only in the third line. Span is the
// decimal-alignment figure passed to FormatTableCell for decimal-aligned cells.
struct Column {
  std::string Line1, Line2, GridLine3, TextLine3;
  int16_t Span = 5;
};

// The index is the box index. A unitless column gets " " as its grid third line but "" as its text
// third line, and column 0 shows the full length unit name in the grid but the abbreviation in
// text.
Column ColumnOf(int i) {
  const std::string& L = LengthAbbrev();
  const std::string& Q = Tables().DischargeUnitNames[Units().DischargeUnit];
  const std::string& V = Tables().VelocityUnitNames[Units().VelocityUnit];
  switch (i) {
    case 0: return {"Head at", "Gage, h1", Tables().LengthUnitNames[Units().LengthUnit], L, 4};
    case 1: return {"Measured", "Discharge", Q, Q, 4};
    case 2: return {"Theoretical", "Discharge", Q, Q, 4};
    case 3: return {"Discharge", "Difference", Q, Q, 4};
    case 4: return {"Discharge", "Difference", "%", "%", 4};
    case 5: return {"Froude", "Number", " ", "", 5};
    case 6: return {"Required", "Head Loss", L, L, 5};
    case 7: return {"H1/L", "Ratio", " ", "", 5};
    case 8: return {"Upstream", "Energy", "Head, " + L, "Head, " + L, 5};
    case 9: return {"Upstream", "Depth", L, L, 5};
    case 10: return {"Upstream", "Velocity", V, V, 5};
    case 11: return {"Discharge", "Coeff.", " ", "", 5};
    case 12: return {"Velocity", "Coeff.", " ", "", 5};
    case 13: return {"Allowable", "Tailwater", "h2, " + L, "h2, " + L, 5};
    case 14: return {"Tailwater", "Head, h2", L, L, 5};
    case 15: return {"Tailwater", "Depth, y2", L, L, 5};
    case 16: return {"Submergence", "Ratio", " ", "", 5};
    case 17: return {"Modular", "Limit", " ", "", 5};
    default: return {"", "Warnings", "", "", 0};
  }
}

// Columns come in ascending box order, which fixes the left-to-right order of every header and
// row.
std::vector<int> Columns(const MeasuredView& v) {
  std::vector<int> cols;
  for (int i = 0; i <= 18; ++i) {
    if (v.Boxes[i] > 0) cols.push_back(i);
  }
  return cols;
}

// Lengths and velocities are scaled to display units, while ratios and coefficients are returned
// as stored. Columns 0 to 4 and 18 are handled in CellText and would give 0 here.
double ParameterValue(int i, const RatingRow& r) {
  const DisplayUnits& u = Units();
  switch (i) {
    case 5: return r.FroudeNumber;
    case 6: return static_cast<double>(r.RequiredHeadLoss * u.LengthFactor);
    case 7: return r.HeadToLengthRatio;
    case 8: return static_cast<double>(r.UpstreamEnergyHead * u.LengthFactor);
    case 9: return static_cast<double>(r.UpstreamDepth * u.LengthFactor);
    case 10: return static_cast<double>(r.UpstreamVelocity * u.VelocityFactor);
    case 11: return r.DischargeCoefficient;
    case 12: return r.VelocityCoefficient;
    case 13: return static_cast<double>(r.MaxTailwaterHead * u.LengthFactor);
    case 14: return static_cast<double>(r.TailwaterHead * u.LengthFactor);
    case 15: return static_cast<double>(r.TailwaterDepth * u.LengthFactor);
    case 16: return r.SubmergenceRatio;
    case 17: return r.ModularLimit;
    default: return 0;
  }
}

// The index i is 1-based into both the point rows and the measured points, so both lists need at
// least i entries.
std::string CellText(const MeasuredView& v, int column, int i, int16_t& align) {
  const RatingRow& r = v.Comparison->PointRows(i);
  const MeasuredPoint& p = (*v.Points)(i);
  const std::string& qFormat = v.Comparison->ComparisonDischargeFormat;
  const float df = Units().DischargeFactor;
  align = kAlignDecimal;
  if (column == 18) {
    align = kAlignRight;
    return FormatErrorCodeList(r.FatalFlag != kFalse ? "*" : "", r.Conditions, 11);
  }
  // The head is taken from the rating row, which was computed at the measured point's head.
  if (column == 0) return FormatNumber(r.HeadAtGage * Units().LengthFactor, "###0.000");
  if (column == 1) return FormatNumber(p.Discharge * df, qFormat);
  // This check comes after columns 0 and 1, so a failed point still shows its head and measured
  // discharge.
  if (IsFailedPoint(r)) {
    align = kAlignCentre;
    return "---";
  }
  switch (column) {
    case 2: return FormatNumber(r.Discharge * df, qFormat);
    // The difference is measured minus theoretical. For example, measured 1.05 and theoretical
    // 1.00 give 0.05 here and 5.00 in column 4.
    case 3: return FormatNumber((p.Discharge - r.Discharge) * df, "###0.00");
    case 4:
      // A theoretical discharge of 0 shows 0.00 instead of dividing by zero.
      if (r.Discharge == 0) return WithDecimalSeparator("0.00");
      return FormatNumber(100.0 * (static_cast<double>(p.Discharge) - r.Discharge) / r.Discharge, "###0.00");
    default: return FormatNumber(ParameterValue(column, r), "###0.000");
  }
}

// The warnings cover the point rows only, not the curve rows; count is filled by BuildWarningText.
std::string WarningText(const MeasuredView& v, int16_t& count) {
  std::string text, heading;
  BuildWarningText(0, v.Comparison->PointRows, v.Comparison->PointConditions, text, heading, count);
  return text;
}

std::vector<std::string> TableHead(const MeasuredView& v) {
  std::string l1, l2, l3;
  BuildComparisonHeaderLines(v, l1, l2, l3);
  const std::string rule(Utf8Length(l1), '-');
  return {rule, l1, l2, l3, rule};
}

}  // namespace

// Columns are separated by tabs, and the three lines within one header cell by CRLF.
std::string BuildComparisonGridHeader(const MeasuredView& view) {
  std::string out;
  bool first = true;
  for (int c : Columns(view)) {
    const Column col = ColumnOf(c);
    if (!first) out += '\t';
    first = false;
    out += col.Line1 + "\r\n" + col.Line2 + "\r\n" + col.GridLine3;
  }
  return out;
}

// Each line gets one centred cell per shown column, with the same width figure, 11, as the rows.
void BuildComparisonHeaderLines(const MeasuredView& view, std::string& line1, std::string& line2,
                                std::string& line3) {
  line1.clear();
  line2.clear();
  line3.clear();
  for (int c : Columns(view)) {
    const Column col = ColumnOf(c);
    line1 += FormatTableCell(col.Line1, kFixedWidthText, kAlignCentre, 0, 11);
    line2 += FormatTableCell(col.Line2, kFixedWidthText, kAlignCentre, 0, 11);
    line3 += FormatTableCell(col.TextLine3, kFixedWidthText, kAlignCentre, 0, 11);
  }
}

// Kind 0 gives grid cells and any other kind fixed-width text. In grid form a leading tab is
// removed so that the first column does not open with an empty cell.
std::string FormatComparisonRow(const MeasuredView& view, int16_t kind, int i) {
  const int16_t layout = kind == 0 ? kGridCell : kFixedWidthText;
  std::string row;
  for (int c : Columns(view)) {
    int16_t align = kAlignDecimal;
    const std::string text = CellText(view, c, i, align);
    row += FormatTableCell(text, layout, align, align == kAlignDecimal ? ColumnOf(c).Span : 0, 11);
  }
  if (kind == 0 && !row.empty() && row.front() == '\t') row.erase(0, 1);
  return row;
}

// Rows stop at the shorter of the points list and the computed rows, so points added after
// computing are not printed.
std::string BuildMeasuredTableText(const MeasuredView& view, const FlumeRecord& flume, std::time_t printedAt) {
  std::string out = BuildReportHeader(flume, "Measured Data Table", printedAt) + "\r\n";
  for (const std::string& l : TableHead(view)) out += "\r\n" + l;
  for (int i = 1; i <= view.Points->Count() && i <= view.Comparison->PointRows.Count(); ++i) {
    out += "\r\n" + FormatComparisonRow(view, 1, i);
  }
  int16_t count = 0;
  out += "\r\n\r\nSummary of Warning Messages\r\n---------------------------\r\n" + WarningText(view, count);
  return out;
}

// The three summary heading lines are added to the warning count, so SummaryCount covers all the
// summary lines.
std::vector<std::vector<std::string>> PaginateMeasuredTable(const MeasuredView& view, const FlumeRecord& flume,
                                                            int linesPerPage, std::time_t printedAt) {
  TablePrintPlan plan;
  SetReportPageHeads(plan, BuildReportHeader(flume, "Measured Data Table", printedAt), TableHead(view));
  for (int i = 1; i <= view.Points->Count() && i <= view.Comparison->PointRows.Count(); ++i) {
    plan.Rows.push_back(FormatComparisonRow(view, 1, i));
  }
  int16_t count = 0;
  const std::string warnings = WarningText(view, count);
  plan.Summary = {"", "Summary of Warning Messages", "---------------------------"};
  for (std::string& l : SplitLines(warnings)) plan.Summary.push_back(std::move(l));
  plan.SummaryCount = count + 3;
  plan.SummaryMargin = 3;
  return PaginateTable(plan, linesPerPage);
}

// There are m slots: y holds the point heads in its first half and the curve heads in its second
// half, and x holds the point and curve discharges of each slot as an even/odd pair. Slots past
// the last point are left out of both passes for the point series. Flagged curve rows go to the
// second pass, and unflagged ones to the first.
GraphResult BuildMeasuredGraph(GraphPicture& view, const FlumeRecord& flume, const MeasuredView& data,
                               bool printing) {
  const MeasuredComparison& cmp = *data.Comparison;
  if (HasFatalErrors(cmp.PointConditions)) return GraphResult::FatalText;
  const MeasuredPointList& points = *data.Points;
  const int n = points.Count();
  const int m = cmp.CurveRows.Count();
  // No curve rows means the comparison was never computed, so nothing is drawn.
  if (m == 0) return GraphResult::NotDrawn;
  const float lf = Units().LengthFactor, df = Units().DischargeFactor;
  const auto M = static_cast<std::size_t>(m);
  std::vector<double> y(2 * M), x(2 * M);
  std::vector<int> f1(2 * M), f2(2 * M), curve1(M), curve2(M);
  float yMin = 0, yMax = 0, xMax = 0;
  bool flagged = false;
  for (int i = 1; i <= m; ++i) {
    const auto ii = static_cast<std::size_t>(i - 1);
    const bool isPoint = i <= n;
    const MeasuredPoint p = isPoint ? points(i) : MeasuredPoint{};
    const RatingRow& r = cmp.CurveRows(i);
    const float ph = p.HeadAtGage * lf, ch = r.HeadAtGage * lf;
    const float pq = p.Discharge * df, cq = r.Discharge * df;
    y[ii] = ph;
    y[M + ii] = ch;
    x[2 * ii] = pq;
    x[2 * ii + 1] = cq;
    f1[2 * ii] = isPoint ? 0 : kLeaveOutFlag;
    f2[2 * ii] = kLeaveOutFlag;
    const bool rowFlagged = r.FatalFlag != kFalse || r.WarningFlag != kFalse;
    flagged = flagged || rowFlagged;
    curve1[ii] = rowFlagged ? kLeaveOutFlag : 0;
    curve2[ii] = rowFlagged ? 0 : kLeaveOutFlag;
    // The first slot seeds the head range; later slots only widen it.
    yMin = i == 1 ? std::min(ph, ch) : std::min({yMin, ph, ch});
    yMax = i == 1 ? std::max(ph, ch) : std::max({yMax, ph, ch});
    // The discharge axis covers every point and every curve row, so none is clipped.
    xMax = std::max({xMax, pq, cq});
  }
  // The curve flags are passed through MarkCurveNeighbours before they are spread into the odd
  // slots of both passes.
  MarkCurveNeighbours(curve1, curve2);
  for (std::size_t i = 0; i < M; ++i) {
    f1[2 * i + 1] = curve1[i];
    f2[2 * i + 1] = curve2[i];
  }
  TwoSeriesGraph g;
  g.Slots = m;
  g.Y = std::move(y);
  g.X = std::move(x);
  g.Pass1 = std::move(f1);
  g.Pass2 = std::move(f2);
  g.Legend = {"Measured data", "Rating curve computed\nby Trovalin from\nhydraulic theory"};
  g.Title = GraphTitle(flume);
  g.XTitle = "Discharge, " + Tables().DischargeUnitNames[Units().DischargeUnit];
  g.YTitle = "Head, " + LengthAbbrev();
  ScaleAxis(0, xMax, g.XMin, g.XMax, g.XDivisions);
  ScaleAxis(yMin, yMax, g.YMin, g.YMax, g.YDivisions);
  // The second pass is drawn only when some curve row carried a fatal or warning flag.
  g.SecondPass = flagged;
  DrawTwoSeriesGraph(view, MeasuredGraphStyle(), g, printing);
  return GraphResult::Drawn;
}

}  // namespace trovalin
