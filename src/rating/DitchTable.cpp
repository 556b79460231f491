/*
 * Computes and lays out the ditchrider's rating table: a grid whose rows advance by ten head steps
 * and whose ten columns add one increment each, every cell holding the discharge at that head.
 * ComputeDitchTable fills DitchTableData (rows, conditions, HeadMin/HeadMax, first and last heads,
 * timing and formats) through a DitchRowComputer such as EngineDitchRows returns, and must have
 * succeeded before the row, header, report and warning builders run, since they all read those
 * fields. Every row builder walks one running point index k, from DitchFirstCellIndex, across
 * cells and rows. Edits to the increment, slope or slope-distance choice clear DitchTableComputed,
 * so the next ComputeDitchTable recomputes.
 */
#include "rating/DitchTable.h"

#include <cmath>

#include "hydraulics/Conditions.h"
#include "hydraulics/RatingTable.h"
#include "platform/Cp1252.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"
#include "platform/UserInterface.h"
#include "platform/Stopwatch.h"
#include "printing/ReportText.h"
#include "rating/RatingFormRules.h"
#include "rating/TablePages.h"

namespace trovalin {

namespace {

// Row counts beyond this are refused anyway; it keeps a tiny step from overflowing.
constexpr double kHugeRowCount = 1e9;
// ComputeDitchTable refuses this many rows or more, and DitchRowLines never emits more than one
// fewer.
constexpr int32_t kTooManyRows = 3276;
// Row limit for a smaller increment, checked by CheckDitchIncrementCapacity.
constexpr int32_t kSpinRowLimit = 2000;

// A whole number of cells or rows as an index, held inside what an index can be.
int32_t IndexOf(double x) {
  constexpr double kLimit = 2e9;
  // NaN also fails this test, so it becomes the lower limit; in-range values are truncated toward
  // zero.
  if (!(x > -kLimit)) return static_cast<int32_t>(-kLimit);
  if (x > kLimit) return static_cast<int32_t>(kLimit);
  return static_cast<int32_t>(x);
}

// A zero or negative count gives an empty string, so a text wider than its field gets no padding.
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), ' '); }
int TextLength(const std::string& s) { return static_cast<int>(Utf8Length(s)); }

// Span of a number format: its length less the position of its point, plus
// `extra` (the point itself counted at position 1).
int16_t SpanOf(const std::string& format, int extra, int16_t withoutPoint) {
  const std::size_t at = format.find('.');
  if (at == std::string::npos) return withoutPoint;
  // Example: "0.000" has its point at index 1, so with extra 3 the span is 5 - 2 + 3 = 6.
  return static_cast<int16_t>(static_cast<int>(format.size()) - static_cast<int>(at + 1) + extra);
}

// Decimals of an increment text ("0.001" has 3, "10" none).
int DecimalsOf(const std::string& text) {
  // The program's decimal separator is searched, not '.', because the increment text is already in
  // display form.
  const std::size_t at = text.find(Tables().DecimalSeparator);
  return at == std::string::npos ? 0 : static_cast<int>(text.size() - at - 1);
}

// The head pattern "###0.0000" with at least the increment's decimals, so the
// column heads of a small increment never collapse to "0".
std::string ColumnHeadFormat(const DitchTableData& d) {
  // Example: the increment "0.00001" has 5 decimals, giving "###0.00000"; "0.01" still gets
  // "###0.0000".
  const int decimals = DecimalsOf(d.IncrementText) > 4 ? DecimalsOf(d.IncrementText) : 4;
  return "###0." + std::string(static_cast<std::size_t>(decimals), '0');
}

// Column 1 is the zero offset, so its head is the increment text with each '1' made '0': "0.001"
// becomes "0.000", "10" becomes "00".
std::string IncrementZeros(const DitchTableData& d) {
  std::string t = d.IncrementText;
  for (char& c : t) {
    if (c == '1') c = '0';
  }
  return t;
}

std::string PointCell(const RatingRow& r, const std::string& format) {
  // A "*" marks a point with a warning; the discharge is converted to display units before
  // formatting.
  std::string text = r.WarningFlag != kFalse ? "*" : "";
  text += FormatNumber(r.Discharge * Units().DischargeFactor, format);
  return text;
}

bool HasPoint(const DitchTableData& d, int32_t k) { return k >= 1 && k <= d.DitchRows.Count(); }

// Index 0 asks BuildWarningText for the whole table's warnings; `count` receives the line count it
// reports.
std::string TableWarnings(const DitchTableData& d, int16_t& count) {
  std::string text, heading;
  BuildWarningText(0, d.DitchRows, d.DitchConditions, text, heading, count);
  return text;
}

}  // namespace

void GetDitchTableLayout(float step, float headMin, float headMax, float& firstRowHead, float& lastRowHead,
                         int32_t& rowCount) {
  // A step that is zero, negative, NaN or infinite gets a row count far above every limit, so
  // every caller refuses it.
  if (!(step > 0) || !std::isfinite(step)) {
    firstRowHead = headMin;
    lastRowHead = headMax;
    rowCount = static_cast<int32_t>(kHugeRowCount);
    return;
  }
  const float rowStep = 10 * step;
  firstRowHead = RoundToIncrement(headMin + step / 2, rowStep, -1);
  lastRowHead = RoundToIncrement(headMax + step / 2, rowStep, -1);
  // Example: first row 0.0, last row 0.5 and row step 0.1 give round(5) + 1 = 6 rows; the count is
  // then held within 0 and kHugeRowCount.
  const double n = std::round(static_cast<double>(lastRowHead - firstRowHead) / rowStep) + 1;
  rowCount = static_cast<int32_t>(std::isfinite(n) ? (n > kHugeRowCount ? kHugeRowCount : (n < 0 ? 0 : n))
                                                   : kHugeRowCount);
}

int32_t DitchRowCount(const DitchTableData& d, float headMin, float headMax) {
  float r0 = 0, r1 = 0;
  int32_t n = 0;
  GetDitchTableLayout(d.HeadStep(), headMin, headMax, r0, r1, n);
  return n;
}

// Shows the capacity message and returns false when the increment would need more than
// kSpinRowLimit rows.
bool CheckDitchIncrementCapacity(float increment, float headMin, float headMax, UserInterface& ui) {
  float r0 = 0, r1 = 0;
  int32_t n = 0;
  GetDitchTableLayout(increment, headMin, headMax, r0, r1, n);
  if (n > kSpinRowLimit) {
    ui.Message("A lower increment setting would exceed the capacity of the spreadsheet used to display the results.",
               "", MessageIcon::None);
    return false;
  }
  return true;
}

bool StepDitchIncrement(DitchTableData& d, bool up, float headMin, float headMax, FlumeRecord& flume,
                        UserInterface& ui) {
  // Stepped as the power of ten it is, so no rounding of a product creeps in.
  const float lf = Units().LengthFactor;
  const float next = DitchIncrementOfExponent(DitchIncrementExponent(d.DitchIncrement, lf) + (up ? 1 : -1), lf);
  if (up) {
    // A larger increment is refused once it reaches the whole head range; a smaller one only when
    // it would overflow the row limit.
    if (next >= headMax - headMin) return false;
  } else if (!CheckDitchIncrementCapacity(next, headMin, headMax, ui)) {
    return false;
  }
  d.DitchIncrement = next;
  flume.DitchColumnIncrement = next;
  // Both the document record and the display text follow the new increment, and the table is
  // marked for recomputing.
  d.IncrementText = FormatDitchIncrement(next * lf);
  d.DitchTableComputed = false;
  return true;
}

void SetShowSlopeDistances(DitchTableData& d, bool ticked, FlumeRecord& flume) {
  flume.ShowSlopeDistances = ticked ? kTrue : kFalse;
  d.ShowSlopeDistances = ticked;
  // With a zero slope and the box ticked the table stays computed; any other change marks it
  // stale.
  if (d.DitchSlope != 0 || !ticked) d.DitchTableComputed = false;
}

bool CommitGageSlope(DitchTableData& d, const std::string& text, FlumeRecord& flume, std::string& shownText) {
  float z = ParseSingle(text);
  if (z == d.LastAcceptedSlope) return false;
  // A negative entry falls back to the last accepted slope: the table stays computed, but true is
  // returned and shownText restores the old value, e.g. last 2 and typed -1 shows "2" again.
  if (z < 0) z = d.LastAcceptedSlope;
  if (z != d.LastAcceptedSlope) d.DitchTableComputed = false;
  d.LastAcceptedSlope = z;
  d.DitchSlope = z;
  flume.DitchGageSlope = z;
  shownText = FormatNumberTrimmed(z, "####0.###");
  return true;
}

DitchRowComputer EngineDitchRows(const FlumeRecord& flume, const EngineContext& ctx) {
  // The flume is captured by reference, so it must outlive the returned computer; the context is
  // copied.
  return [&flume, ctx](float first, float last, float step, Flag16& computed, RatingRowList& rows,
                       ConditionFlags& conditions, bool trial) {
    if (trial) {
      // The trial only measures the speed: what it finds the real table shows.
      EngineContext quiet = ctx;
      quiet.Host = nullptr;
      quiet.ReportErrors = false;
      ComputeRatingTable(flume, HeadRatingTable, computed, first, last, step, rows, conditions, quiet);
    } else {
      ComputeRatingTable(flume, HeadRatingTable, computed, first, last, step, rows, conditions, ctx);
    }
  };
}

DitchOutcome ComputeDitchTable(DitchTableData& d, float headMin, float headMax, UserInterface& ui,
                               const DitchRowComputer& computeRows) {
  // Nothing is recomputed until an edit clears DitchTableComputed.
  if (d.DitchTableComputed) return DitchOutcome::AlreadyComputed;
  // Along a z:1 slope the distance is sqrt(z² + 1) times the head; for z = 3 that is about 3.162.
  d.SlopeFactor = d.ShowSlopeDistances ? static_cast<float>(std::sqrt(d.DitchSlope * d.DitchSlope + 1.0f)) : 1.0f;
  const float s = d.HeadStep();
  const float inc = d.DitchIncrement;
  // HeadMin and HeadMax are kept because DitchFirstCellIndex, DitchRowLabel and DitchRowLines
  // rebuild the layout from them.
  d.HeadMin = headMin;
  d.HeadMax = headMax;
  float r0 = 0, r1 = 0;
  int32_t n = 0;
  GetDitchTableLayout(s, headMin, headMax, r0, r1, n);
  // Heads so far above the increment that their multiples leave single precision
  // make no table either.
  const bool tooFine = !(std::fabs(static_cast<double>(headMax) / inc) < 1e15) ||
                       !(std::fabs(static_cast<double>(headMin) / inc) < 1e15);
  if (!(inc > 0) || !std::isfinite(inc) || n >= kTooManyRows || tooFine) {
    ui.Message("The rating table will be too large.  Please increase the column increment.", "",
               MessageIcon::Exclamation);
    return DitchOutcome::TooLarge;
  }
  // The first reading just above the minimum, the last at or above the maximum.
  const auto firstMultipleAbove = [inc](float limit, double from) {
    double a = std::floor(static_cast<double>(limit) / inc) - 1;
    if (a < from) a = from;
    for (int guard = 0; guard < 8 && !(static_cast<float>(a) * inc > limit); ++guard) a += 1;
    return a;
  };
  // Each limit is lowered by 2% of the increment so a reading equal to the limit counts. Example:
  // inc 0.01, headMin 0.05: limit 0.0498, a starts at 3 and stops at 5, so the first head is 0.05.
  // a1 is at least 1 and a2 at least a1 + 1.
  const double a1 = firstMultipleAbove(headMin - 0.02f * inc, 1);
  const double a2 = firstMultipleAbove(headMax - 0.02f * inc, a1 + 1);
  d.DitchFirstHead = RoundToIncrement(static_cast<float>(a1) * inc, s, 0);
  d.DitchLastHead = RoundToIncrement(static_cast<float>(a2) * inc, s, 0);

  // With no speed known yet, 100 points are computed as a trial and timed to estimate seconds per
  // point.
  if (d.SecondsPerPoint == 0) {
    BusyScope busy(ui, "Computing...");
    Flag16 trialDone = kFalse;
    StartStopwatch("", 0);
    computeRows(d.DitchFirstHead, d.DitchFirstHead + 99 * s, s, trialDone, d.DitchRows, d.DitchConditions, true);
    d.SecondsPerPoint = GetElapsedSeconds() / 100;
  }
  // Ten points per row: for example, 500 rows at 0.002 s per point estimate 10 seconds, which
  // triggers the question.
  const float estimate = static_cast<float>(n) * 10 * d.SecondsPerPoint;
  if (estimate >= 10) {
    const std::string question = "This will be a very large table that will take about " +
                                 std::to_string(IndexOf(std::floor(estimate + 0.5))) +
                                 " seconds to compute.  Do you really want to do this?";
    // Anything but Yes declines; button 2 is passed as the default.
    if (ui.Message(question, "", MessageIcon::Question, MessageButtons::YesNo, 2) != MessageAnswer::Yes) {
      return DitchOutcome::Declined;
    }
  }
  Flag16 computed = kFalse;
  StartStopwatch("", 0);
  computeRows(d.DitchFirstHead, d.DitchLastHead, s, computed, d.DitchRows, d.DitchConditions, false);
  // The speed is measured again from the real run, for the next table's estimate.
  if (d.DitchRows.Count() > 0) d.SecondsPerPoint = GetElapsedSeconds() / static_cast<float>(d.DitchRows.Count());
  // A measured speed of 0 would only make the next table repeat the trial.
  if (d.SecondsPerPoint <= 0) d.SecondsPerPoint = 1e-7f;
  // Success needs both the computer's flag and at least one row; only then are the formats taken.
  if (computed == kTrue && d.DitchRows.Count() > 0) {
    d.DitchTableComputed = true;
    TakeDitchFormats(d);
    return DitchOutcome::Computed;
  }
  ui.Message("There was a problem computing the rating table data.", "", MessageIcon::None);
  return DitchOutcome::Failed;
}

int32_t DitchFirstCellIndex(const DitchTableData& d) {
  float r0 = 0, r1 = 0;
  int32_t n = 0;
  const float s = d.HeadStep();
  GetDitchTableLayout(s, d.HeadMin, d.HeadMax, r0, r1, n);
  // Grid rows start at r0, which may lie below the first computed head, so the first cells get
  // indexes of 0 or less and show "--". Example: r0 0.0, first head 0.05, step 0.01 gives 1 - 5 =
  // -4, so the sixth cell holds point 1.
  return 1 + IndexOf(RoundToIncrement((r0 - d.DitchFirstHead) / s, 1, 0));
}

float DitchRowLabel(const DitchTableData& d, int32_t r) {
  float r0 = 0, r1 = 0;
  int32_t n = 0;
  const float s = d.HeadStep();
  GetDitchTableLayout(s, d.HeadMin, d.HeadMax, r0, r1, n);
  // Row r's head in display length units, times the slope factor when slope distances are shown.
  return Units().LengthFactor * (r0 + static_cast<float>(r - 1) * 10 * s) * d.SlopeFactor;
}

std::string DitchColumnHead(const DitchTableData& d, int c) {
  if (c <= 1) return IncrementZeros(d);
  // Example: increment 0.001 m and c = 3 give 0.002, formatted with at least four decimals and
  // trimmed.
  return FormatNumberTrimmed(static_cast<float>(c - 1) * d.DitchIncrement * Units().LengthFactor, ColumnHeadFormat(d));
}

// Row heads advance by ten increments, so the format keeps one decimal fewer than the increment
// text: "0.001" gives "########0.00", "0.1" gives "########0" and "10" gives "########00".
std::string DitchHeadFormatFor(const std::string& incrementText) {
  std::string t = incrementText;
  for (char& c : t) {
    if (c == '1') c = '0';
  }
  const std::size_t sep = t.find(Tables().DecimalSeparator);
  if (sep != std::string::npos && sep + 1 < t.size()) {
    // The display separator becomes '.', the point the number format patterns use.
    t[sep] = '.';
    t.pop_back();
  }
  if (!t.empty() && t.back() == '.') t.pop_back();
  return "########" + t;
}

void TakeDitchFormats(DitchTableData& d) {
  d.DitchHeadFormat = DitchHeadFormatFor(d.IncrementText);
  d.DitchDischargeFormat = BuildDischargeFormat(d.DitchRows);
}

std::string DitchGridCorner(const DitchTableData& d) {
  if (d.SlopeLines()) {
    return "Slope distance\r\n(" + FormatNumberTrimmed(d.DitchSlope, "###0.###") + " : 1)\r\n" + LengthAbbrev();
  }
  return "Head, h1\r\n" + LengthAbbrev();
}

// k is advanced by ten, so successive calls carry the point index from row to row.
std::string FormatDitchGridRow(const DitchTableData& d, float label, int32_t& k) {
  std::string row = TrimBlanks(FormatNumber(label, d.DitchHeadFormat));
  const int16_t span = SpanOf(d.DitchDischargeFormat, 3, 3);
  for (int c = 1; c <= 10; ++c, ++k) {
    row += '\t';
    if (!HasPoint(d, k)) {
      row += "--     ";
    } else if (d.DitchRows(k).FatalFlag != kFalse) {
      row += "FATAL  ";
    } else {
      row += AlignDecimalPoint(PointCell(d.DitchRows(k), d.DitchDischargeFormat), span);
    }
  }
  return row;
}

std::string FormatDitchTextRow(const DitchTableData& d, float label, int32_t& k, int16_t layout) {
  std::string row;
  const std::string labelText = FormatNumber(label, d.DitchHeadFormat);
  if (layout == kTabDelimitedText) {
    row = labelText;
  } else {
    const std::string aligned = AlignDecimalPoint(labelText, SpanOf(d.DitchHeadFormat, 3, 3));
    // The label is padded on the left to 8 columns before the "| " separator.
    row = Blanks(8 - TextLength(aligned)) + aligned + "| ";
  }
  // Tab-delimited text gets two more decimals than the fixed-width layout.
  const std::string format = layout == kTabDelimitedText ? d.DitchDischargeFormat + "00" : d.DitchDischargeFormat;
  const int16_t span = SpanOf(d.DitchDischargeFormat, 2, 2);
  for (int c = 1; c <= 10; ++c, ++k) {
    if (!HasPoint(d, k)) {
      row += FormatTableCell("--", layout, kAlignCentre, 0, 8);
    } else if (d.DitchRows(k).FatalFlag != kFalse) {
      row += FormatTableCell("FATAL", layout, kAlignCentre, 0, 8);
    } else {
      row += FormatTableCell(PointCell(d.DitchRows(k), format), layout, kAlignDecimal, span, 8);
    }
  }
  return row;
}

void BuildDitchTableHeader(const DitchTableData& d, int16_t layout, std::string& line1, std::string& line2,
                           std::string& line3, std::string& line4, std::string& rule) {
  const bool fixed = layout != kTabDelimitedText;
  const auto centred = [](const std::string& s) { return FormatTableCell(s, kFixedWidthText, kAlignCentre, 0, 8); };
  std::string prefix;
  if (d.SlopeLines()) {
    line1 = "Slope";
    line2 = "distance";
    prefix = "(" + FormatNumberTrimmed(d.DitchSlope, "###0.###") + ":1)";
    if (fixed) {
      line1 = centred(line1);
      line2 = centred(line2);
      prefix = centred(prefix);
    }
  } else {
    line1.clear();
    line2.clear();
    prefix = fixed ? " Head,h1" : "Head,h1";
  }
  // The caption is centred on an 80-column line after the head's prefix.
  line3 = prefix + Blanks((80 - TextLength(d.HeadingCaption)) / 2) + d.HeadingCaption;
  line4 = fixed ? centred(LengthAbbrev()) + "  " : LengthAbbrev();
  for (int c = 1; c <= 10; ++c) line4 += FormatTableCell(DitchColumnHead(d, c), layout, kAlignCentre, 0, 8);
  // The rule spans the label column, its bar and the ten 8-wide cells.
  rule = fixed ? std::string(8, ' ') + "|" + std::string(81, '=') : std::string(85, '=');
}

namespace {

std::vector<std::string> DitchHeadLines(const DitchTableData& d, int16_t layout) {
  std::string l1, l2, l3, l4, rule;
  BuildDitchTableHeader(d, layout, l1, l2, l3, l4, rule);
  // The head opens with a dashed line as long as the rule; the two slope lines appear only for
  // slope distances.
  std::vector<std::string> lines{std::string(static_cast<std::size_t>(TextLength(rule)), '-')};
  if (!l1.empty() || !l2.empty()) {
    lines.push_back(l1);
    lines.push_back(l2);
  }
  lines.insert(lines.end(), {l3, l4, rule});
  return lines;
}

std::vector<std::string> DitchRowLines(const DitchTableData& d, int16_t layout) {
  std::vector<std::string> rows;
  float r0 = 0, r1 = 0;
  int32_t n = 0;
  GetDitchTableLayout(d.HeadStep(), d.HeadMin, d.HeadMax, r0, r1, n);
  int32_t k = DitchFirstCellIndex(d);
  // One running k across all rows; never more rows than ComputeDitchTable accepts.
  for (int32_t r = 1; r <= n && r < kTooManyRows; ++r) rows.push_back(FormatDitchTextRow(d, DitchRowLabel(d, r), k, layout));
  return rows;
}

std::string DitchReport(const DitchTableData& d, const FlumeRecord& flume, int16_t layout, std::time_t printedAt) {
  std::vector<std::string> lines = SplitLines(BuildReportHeader(flume, "Ditchrider's Rating Table", printedAt));
  lines.emplace_back();
  for (std::string& l : DitchHeadLines(d, layout)) lines.push_back(std::move(l));
  for (std::string& l : DitchRowLines(d, layout)) lines.push_back(std::move(l));
  lines.emplace_back();
  lines.emplace_back();
  if (layout == kTabDelimitedText) {
    lines.emplace_back("Summary of Warning Messages (*'s indicate warnings)");
    lines.emplace_back(51, '-');
  } else {
    lines.emplace_back("Summary of Warning Messages (*'s indicate errors or warnings)");
    lines.emplace_back(61, '-');
  }
  int16_t count = 0;
  std::string warnings = TableWarnings(d, count);
  // In the tab-delimited report each warning line is prefixed with a quote.
  if (layout == kTabDelimitedText) PrefixLinesWithQuote(warnings, "\r\n");
  lines.push_back(warnings);
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Lines are joined with CR LF, with no separator after the last.
    if (i > 0) out += "\r\n";
    out += lines[i];
  }
  return out;
}

}  // namespace

std::string BuildDitchTableText(const DitchTableData& d, const FlumeRecord& flume, std::time_t printedAt) {
  return DitchReport(d, flume, kFixedWidthText, printedAt);
}

std::string BuildDitchTableTabText(const DitchTableData& d, const FlumeRecord& flume, std::time_t printedAt) {
  return DitchReport(d, flume, kTabDelimitedText, printedAt);
}

std::vector<std::vector<std::string>> PaginateDitchTable(const DitchTableData& d, const FlumeRecord& flume,
                                                         int linesPerPage, bool landscape, std::time_t printedAt) {
  TablePrintPlan plan;
  SetReportPageHeads(plan, BuildReportHeader(flume, "Ditchrider's Rating Table", printedAt),
                     DitchHeadLines(d, kFixedWidthText), landscape ? 3 : 0);
  plan.Rows = DitchRowLines(d, kFixedWidthText);
  int16_t count = 0;
  const std::string warnings = TableWarnings(d, count);
  plan.Summary = {"", "Summary of Warning Messages (*'s indicate warnings)", std::string(51, '-')};
  for (std::string& l : SplitLines(warnings)) plan.Summary.push_back(std::move(l));
  // The three lines set before the warnings plus the count BuildWarningText reports.
  plan.SummaryCount = count + 3;
  plan.SummaryMargin = 4;
  return PaginateTable(plan, linesPerPage);
}

void DitchCellWarnings(const DitchTableData& d, int32_t row, int32_t column, std::string& heading,
                       std::string& text) {
  if (row <= 0) return;
  // Grid row and column start at 1, so k = (row - 1) * 10 + column - 1 + the first cell's index. A
  // cell without a point, or an index above 32767, asks for index 0: the whole table's warnings.
  int32_t k = IndexOf(static_cast<double>(row) * 10 + column + DitchFirstCellIndex(d) - 11);
  if (!HasPoint(d, k)) k = 0;
  int16_t count = 0;
  BuildWarningText(static_cast<int16_t>(k > 32767 ? 0 : k), d.DitchRows, d.DitchConditions, text, heading, count);
  // For a single cell the row heading is renamed to speak of one flow.
  if (heading == "Warning messages for this row") heading = "Warning messages for this flow";
}

}  // namespace trovalin
