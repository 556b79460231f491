/*
 * Builds the standard rating table as text: its column list, its three header lines, each row in
 * grid, fixed-width or tab-delimited form, the two reports and the paged printout.
 * RatingTableColumns fixes the column order from the table kind and the ticked boxes. Every header
 * and row builder walks that same list, so heads and cells stay aligned. ValueOf takes row values
 * stored in SI and multiplies them by the current display-unit factors. ReportLines and
 * PaginateRatingTable both assemble the flume header, a rule, the column heads, the rows and the
 * warning summary; the printout hands these to PaginateTable.
 */
#include "rating/RatingTable.h"

#include "hydraulics/Conditions.h"
#include "hydraulics/RatingTable.h"
#include "platform/Cp1252.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"
#include "printing/ReportText.h"
#include "rating/TablePages.h"

namespace trovalin {

// Boxes 0, 1 and 15 are set to 2 (greyed, always on) and every other box to 0, unticked.
RatingColumnBoxes DefaultRatingColumnBoxes() {
  RatingColumnBoxes boxes;
  boxes.Fill(0);
  boxes[0] = 2;
  boxes[1] = 2;
  boxes[15] = 2;
  return boxes;
}

// Counts every box above 0, so greyed boxes count too: the default boxes give 3.
int16_t CountSelectedColumns(const RatingColumnBoxes& boxes) {
  int16_t n = 0;
  for (int i = 0; i <= 15; ++i) n = static_cast<int16_t>(n + (boxes[i] > 0 ? 1 : 0));
  return n;
}

// Bit i is set for each box i above 0. The default boxes give 1 + 2 + 32768 = 32771.
int32_t GetSelectedColumnMask(const RatingColumnBoxes& boxes) {
  int32_t mask = 0;
  for (int i = 0; i <= 15; ++i) {
    if (boxes[i] > 0) mask |= int32_t{1} << i;
  }
  return mask;
}

namespace {

// Each call looks the name up by the current unit index, so a change of display units shows in the
// next header built.
const std::string& LengthName() { return Tables().LengthUnitNames[Units().LengthUnit]; }
const std::string& DischargeName() { return Tables().DischargeUnitNames[Units().DischargeUnit]; }
const std::string& VelocityName() { return Tables().VelocityUnitNames[Units().VelocityUnit]; }

struct ColumnHeads {
  std::string Line1, Line2, Line3;
};

// The three header words of a column; `grid` picks the grid's words where they differ.
ColumnHeads HeadsOf(int column, int16_t kind, bool grid) {
  // Most columns use the abbreviation. Only the head column of a head-ordered table shows the full
  // length name.
  const std::string& L = LengthAbbrev();
  switch (column) {
    case kRatingHeadColumn:
      return {"Head at", "Gage, h1", kind == HeadRatingTable ? LengthName() : L};
    case kRatingDischargeColumn:
      // The grid always shows the discharge abbreviation. The texts show the full name only when
      // rows are ordered by discharge.
      return {"", "Discharge", kind == DischargeRatingTable && !grid ? DischargeName() : DischargeAbbrev()};
    case 2: return {"Froude", "Number", ""};
    case 3: return {"Required", "Head Loss", L};
    case 4: return {"H1/L", "Ratio", ""};
    case 5: return {"Upstream", "Energy", "Head, " + L};
    case 6: return {"Upstream", "Depth", L};
    case 7: return {"Upstream", "Velocity", VelocityName()};
    case 8: return {"Discharge", "Coeff.", ""};
    case 9: return {"Velocity", "Coeff.", ""};
    case 10: return {"Allowable", "Tailwater", "h2, " + L};
    case 11: return {"Tailwater", "Head, h2", L};
    case 12: return {"Tailwater", "Depth, y2", L};
    // Text cells are 10 wide, so the 11-letter word is shortened there; the grid takes it whole.
    case 13: return {grid ? "Submergence" : "Submerge.", "Ratio", ""};
    case 14: return {"Modular", "Limit", ""};
    // Column 15 and any other unknown identifier get the Warnings heading.
    default: return {"", "Warnings", ""};
  }
}

// The shown value of a number column of a row.
double ValueOf(int column, const RatingRow& r) {
  // Lengths, discharges and velocities are scaled to the display units. Ratios and coefficients
  // are dimensionless and shown as stored.
  const DisplayUnits& u = Units();
  switch (column) {
    case kRatingHeadColumn: return r.HeadAtGage * u.LengthFactor;
    case kRatingDischargeColumn: return r.Discharge * u.DischargeFactor;
    case 2: return r.FroudeNumber;
    case 3: return r.RequiredHeadLoss * u.LengthFactor;
    case 4: return r.HeadToLengthRatio;
    case 5: return r.UpstreamEnergyHead * u.LengthFactor;
    case 6: return r.UpstreamDepth * u.LengthFactor;
    case 7: return r.UpstreamVelocity * u.VelocityFactor;
    case 8: return r.DischargeCoefficient;
    case 9: return r.VelocityCoefficient;
    case 10: return r.MaxTailwaterHead * u.LengthFactor;
    case 11: return r.TailwaterHead * u.LengthFactor;
    case 12: return r.TailwaterDepth * u.LengthFactor;
    case 13: return r.SubmergenceRatio;
    case 14: return r.ModularLimit;
    // Column 15 has no number. FormatRatingRow handles it before it calls here, so this branch
    // gives 0 only for unknown columns.
    default: return 0;
  }
}

// This is the decimal span handed to FormatTableCell for decimal alignment: 3 for discharge, 4 for
// the head of a head-ordered table, and 5 otherwise.
int16_t DecimalSpanOf(int column, int16_t kind) {
  if (column == kRatingDischargeColumn) return 3;
  if (column == kRatingHeadColumn) return kind == HeadRatingTable ? 4 : 5;
  return 5;
}

// Counts UTF-8 characters, not bytes, so a rule drawn from a header line matches its visible
// width.
int TextLength(const std::string& s) { return static_cast<int>(Utf8Length(s)); }

// Each header word is centred in a cell 10 wide.
std::string Cell(const std::string& word, int16_t layout) { return FormatTableCell(word, layout, kAlignCentre, 0, 10); }

// In tab layout each cell carries a leading tab. Dropping the first tab keeps a line from opening
// with an empty field.
std::string DropLeadingTab(std::string s) {
  if (!s.empty() && s.front() == '\t') s.erase(0, 1);
  return s;
}

// Collects the warning summary for the whole table (first argument 0) and discards the heading and
// the count.
std::string WarningText(const RatingTableView& view) {
  std::string text, heading;
  int16_t count = 0;
  BuildWarningText(0, *view.Rows, *view.Conditions, text, heading, count);
  return text;
}

// Lines are joined by CR LF with no line end after the last, so the report ends without a trailing
// break.
std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "\r\n";
    out += lines[i];
  }
  return out;
}

// The order is header lines, a blank line, rule, three heads, rule, rows 1..n, a blank line, the
// summary title and its underline, then the warnings. The rule is as long as the first head line.
std::vector<std::string> ReportLines(const RatingTableView& view, const FlumeRecord& flume, int16_t layout,
                                     std::time_t printedAt) {
  std::vector<std::string> lines = SplitLines(BuildReportHeader(flume, "Standard Rating Table", printedAt));
  lines.emplace_back();
  std::string l1, l2, l3;
  BuildRatingTableHeader(view, layout, l1, l2, l3);
  const std::string rule(static_cast<std::size_t>(TextLength(l1)), '-');
  lines.push_back(rule);
  lines.push_back(l1);
  lines.push_back(l2);
  lines.push_back(l3);
  lines.push_back(rule);
  const int n = view.Rows->Count();
  for (int i = 1; i <= n; ++i) lines.push_back(FormatRatingRow(view, layout, i));
  lines.emplace_back();
  lines.emplace_back("Summary of Warning Messages");
  lines.emplace_back("---------------------------");
  std::string warnings = WarningText(view);
  if (layout == kTabDelimitedText) PrefixLinesWithQuote(warnings, "\r\n");
  // The warnings go in as one element, and their own line breaks stay inside it when the lines are
  // joined.
  lines.push_back(warnings);
  return lines;
}

}  // namespace

// The key column leads: Q for a discharge-ordered table, h1 otherwise. Boxes 0 and 1 are never
// read, because both keys are always present. Boxes 2..15 follow in order when above 0, so a
// greyed box 15 adds the warnings column.
std::vector<int> RatingTableColumns(const RatingTableView& view) {
  std::vector<int> cols;
  if (view.Kind == DischargeRatingTable) {
    cols = {kRatingDischargeColumn, kRatingHeadColumn};
  } else {
    cols = {kRatingHeadColumn, kRatingDischargeColumn};
  }
  for (int i = 2; i <= 15; ++i) {
    if (view.Boxes[i] > 0) cols.push_back(i);
  }
  return cols;
}

// The three lines are cleared first, so the caller may pass strings that already hold text.
void BuildRatingTableHeader(const RatingTableView& view, int16_t layout, std::string& line1, std::string& line2,
                            std::string& line3) {
  line1.clear();
  line2.clear();
  line3.clear();
  for (int c : RatingTableColumns(view)) {
    const ColumnHeads h = HeadsOf(c, view.Kind, false);
    line1 += Cell(h.Line1, layout);
    line2 += Cell(h.Line2, layout);
    line3 += Cell(h.Line3, layout);
  }
  if (layout == kTabDelimitedText) {
    line1 = DropLeadingTab(line1);
    line2 = DropLeadingTab(line2);
    line3 = DropLeadingTab(line3);
  }
}

// An empty third word becomes a single space, so every cell carries three non-empty lines.
std::string BuildRatingGridHeader(const RatingTableView& view) {
  std::string out;
  bool first = true;
  for (int c : RatingTableColumns(view)) {
    const ColumnHeads h = HeadsOf(c, view.Kind, true);
    if (!first) out += '\t';
    first = false;
    out += h.Line1 + "\r\n" + h.Line2 + "\r\n" + (h.Line3.empty() ? std::string(" ") : h.Line3);
  }
  return out;
}

// i is 1-based, as the row list's call operator takes it. Tab layout shows five decimals and
// extends the discharge format by "000", so "##0.00" becomes "##0.00000". The other layouts show
// three decimals and the format as stored.
std::string FormatRatingRow(const RatingTableView& view, int16_t layout, int i) {
  const RatingRow& r = (*view.Rows)(i);
  const std::string numberFormat = layout == kTabDelimitedText ? "#####0.00000" : "#####0.000";
  const std::string dischargeFormat =
      layout == kTabDelimitedText ? view.DischargeFormat + "000" : view.DischargeFormat;
  std::string row;
  for (int c : RatingTableColumns(view)) {
    // The warnings cell is the row's error codes, led by "*" when the fatal flag is set,
    // right-aligned in width 10.
    if (c == 15) {
      const std::string codes = FormatErrorCodeList(r.FatalFlag != kFalse ? "*" : "", r.Conditions, 10);
      row += FormatTableCell(codes, layout, kAlignRight, 0, 10);
      continue;
    }
    const std::string text =
        FormatNumber(ValueOf(c, r), c == kRatingDischargeColumn ? dischargeFormat : numberFormat);
    row += FormatTableCell(text, layout, kAlignDecimal, DecimalSpanOf(c, view.Kind), 10);
  }
  // The fixed-width row keeps its leading characters. Grid and tab rows lose their first tab.
  return layout == kFixedWidthText ? row : DropLeadingTab(row);
}

// The two reports differ only in layout: fixed width here, tab-delimited below.
std::string BuildRatingTableText(const RatingTableView& view, const FlumeRecord& flume, std::time_t printedAt) {
  return Join(ReportLines(view, flume, kFixedWidthText, printedAt));
}

std::string BuildRatingTableTabText(const RatingTableView& view, const FlumeRecord& flume, std::time_t printedAt) {
  return Join(ReportLines(view, flume, kTabDelimitedText, printedAt));
}

// The heads are measured in fixed-width layout, and every row is formatted fixed width for the
// printout.
std::vector<std::vector<std::string>> PaginateRatingTable(const RatingTableView& view, const FlumeRecord& flume,
                                                          int linesPerPage, std::time_t printedAt) {
  std::string l1, l2, l3;
  BuildRatingTableHeader(view, kFixedWidthText, l1, l2, l3);
  const std::string rule(static_cast<std::size_t>(TextLength(l1)), '-');
  TablePrintPlan plan;
  SetReportPageHeads(plan, BuildReportHeader(flume, "Flume Rating Table", printedAt), {rule, l1, l2, l3, rule});
  for (int i = 1; i <= view.Rows->Count(); ++i) plan.Rows.push_back(FormatRatingRow(view, kFixedWidthText, i));
  std::string text, heading;
  int16_t count = 0;
  BuildWarningText(0, *view.Rows, *view.Conditions, text, heading, count);
  plan.Summary = {"", "Summary of Warning Messages", "---------------------------"};
  for (std::string& line : SplitLines(text)) plan.Summary.push_back(std::move(line));
  // SummaryCount adds the three title lines to the warning count. PaginateTable uses it with a
  // margin of 3 to decide whether the summary fits after the last row.
  plan.SummaryCount = count + 3;
  plan.SummaryMargin = 3;
  return PaginateTable(plan, linesPerPage);
}

}  // namespace trovalin
