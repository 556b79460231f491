/*
 * Builds the design-alternatives table, both as grid cells and as fixed-width text rows, and
 * manages the evaluation increment and contraction method that the design search uses. Candidate
 * flumes and their evaluations arrive through DesignSearchState; each becomes a row whose columns
 * line up under the headings from AlternativesGridHeadings or GetAlternativesTableHeader. The kind
 * of width column is chosen from the working flume's control shape, while each value comes from
 * the candidate. BuildAlternativesReport joins the report header, headings, rows and settings
 * footer into one CRLF text, and PaginateAlternativesReport splits the same pieces into pages of
 * lines. Lengths are kept in metres and scaled by the global unit factor only when shown.
 */
#include "design/DesignAlternativesReport.h"

#include <cmath>

#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"
#include "platform/Cp1252.h"
#include "printing/ReportText.h"

namespace trovalin {
namespace {

const char* const kReportTitle = "Design Alternatives Report";

// Units 0 to 4 index IncrementUnitFactors and IncrementUnitNames; callers fall back to a factor of
// 1, or to no unit name, for any other value.
bool IncrementUnitValid(int unit) { return unit >= 0 && unit <= 4; }

template <typename Table>
std::string NameOr(const Table& table, int index) {
  // An index the table lacks yields an empty name instead of a failed lookup, so a damaged shape
  // code or unit still formats.
  return table.Contains(index) ? table[index] : std::string();
}

float LengthShown(float metres) { return metres * Units().LengthFactor; }

// Which dimension the width column shows, by the control shape.
enum class WidthColumn { Width, Diameter, None };
// The V shape prints "---" in this column. The round and parabolic shapes, with or without a sill,
// show DiameterOrFocus. Every other shape shows BottomWidth.
WidthColumn WidthColumnOf(int shape) {
  switch (shape) {
    case ShapeVShaped:
      return WidthColumn::None;
    case ShapeCircle:
    case ShapeUShaped:
    case ShapeParabola:
    case ShapeSillInCircle:
    case ShapeSillInUShape:
    case ShapeSillInParabola:
      return WidthColumn::Diameter;
    default:
      return WidthColumn::Width;
  }
}

float WidthValue(const FlumeRecord& candidate, WidthColumn column) {
  const CrossSection& c = candidate.Sections[ControlSection];
  return column == WidthColumn::Diameter ? c.DiameterOrFocus : c.BottomWidth;
}

// Slot 0 of the flags is not checked. Only criteria 1 to 6 must be nonzero for a candidate's
// comment to be shown.
bool AllPass(const CriteriaPassFlags& flags) {
  for (int i = 1; i <= 6; ++i)
    if (flags[i] == 0) return false;
  return true;
}

// The upstream level above the approach bed is the operating depth for a movable crest; otherwise
// it is the head at Qmax plus the sill height. Adding the bed drop and subtracting the tailwater
// gives the loss. For example, a head of 0.30, a sill of 0.20, a bed drop of 0.05 and a tailwater
// of 0.40 give 0.15 m.
float HeadLossAtQmax(const DesignAlternative& c) {
  const FlumeRecord& f = c.Flume;
  const float above = f.CrestType == MovableCrest ? f.OperatingDepth : c.Evaluation.HeadQmax + f.SillHeight;
  return above + f.BedDrop - c.Evaluation.TailwaterQmax;
}

std::string Cell(const std::string& text, int16_t align, int16_t decimals, int16_t width) {
  return FormatTableCell(text, kFixedWidthText, align, decimals, width);
}

// A shape name that fits 17 columns.
std::string ShortShapeName(std::string name) {
  // Only one replacement is made, and the first "Trapezoid" is tried before any "Rectangle". A
  // name can therefore still exceed 17 columns, and Cell receives it as it is.
  if (Utf8Length(name) <= 17) return name;
  std::size_t at = name.find("Trapezoid");
  if (at != std::string::npos) return name.replace(at, 9, "Trap.");
  at = name.find("Rectangle");
  if (at != std::string::npos) return name.replace(at, 9, "Rect.");
  return name;
}

}  // namespace

// Returns an increment unit index and a value in that unit. TakeSearchIncrement divides the value
// by the unit's factor to get metres.
DefaultIncrement DefaultIncrementFor(int16_t lengthUnit) {
  switch (lengthUnit) {
    case 1:
      return {0, 0.1f};   // feet
    case 2:
      return {4, 1};      // millimetres
    case 3:
      return {1, 0.25f};  // inches
    default:
      return {3, 1};      // metres and centimetres: one centimetre
  }
}

void TakeSearchIncrement(FlumeRecord& flume, int16_t lengthUnit, DesignSearchState& state) {
  // A stored increment is kept only when its unit is valid and its value is positive and finite;
  // anything else is replaced by the default for the display length unit.
  const bool stored = IncrementUnitValid(flume.EvaluationIncrementUnit) && flume.EvaluationIncrement > 0 &&
                      std::isfinite(flume.EvaluationIncrement);
  if (stored) {
    state.SearchIncrementUnit = flume.EvaluationIncrementUnit;
    state.SearchIncrement = flume.EvaluationIncrement;
  } else {
    const DefaultIncrement d = DefaultIncrementFor(lengthUnit);
    state.SearchIncrementUnit = d.Unit;
    state.SearchIncrement = d.Shown / IncrementUnitFactors()[d.Unit];
  }
  // Writing the increment back makes the flume carry the same increment and unit as the search
  // state, including a default that was just chosen.
  flume.EvaluationIncrementUnit = state.SearchIncrementUnit;
  flume.EvaluationIncrement = state.SearchIncrement;
}

std::string IncrementText(float metres, int16_t unit) {
  const float factor = IncrementUnitValid(unit) ? IncrementUnitFactors()[unit] : 1.0f;
  return FormatNumberTrimmed(metres * factor, "####0.#####");
}

void CommitIncrement(DesignSearchState& state, const std::string& typed, std::string& message) {
  message.clear();
  const float factor = IncrementUnitValid(state.SearchIncrementUnit) ? IncrementUnitFactors()[state.SearchIncrementUnit]
                                                                     : 1.0f;
  // The typed value is in the selected unit, and dividing by that unit's factor gives metres: 2
  // typed with a factor of 100 gives 0.02. A result that is not positive and finite keeps the
  // previous increment without a message.
  float v = ParseSingle(typed) / factor;
  if (!(v > 0) || !std::isfinite(v)) v = state.SearchIncrement;
  // An increment above half the channel depth is refused with a message, and the old value stays.
  if (v > state.WorkingFlume.ChannelDepth / 2) {
    message = kIncrementTooLarge;
    v = state.SearchIncrement;
  }
  // Only a real change invalidates the alternatives list, so committing the same value again keeps
  // them.
  if (v != state.SearchIncrement) state.AlternativesValid = false;
  state.SearchIncrement = v;
  state.WorkingFlume.EvaluationIncrement = v;
}

MethodChoice MethodsFor(const FlumeRecord& flume) {
  MethodChoice m;
  const bool stationary = flume.CrestType != MovableCrest;
  const int shape = flume.Sections[ControlSection].ShapeCode;
  // Methods 1 and 2 need a stationary crest, and method 3 also needs a shape code above 6. Method
  // 4 works with either crest type but not with the V shape.
  m.Enabled[1] = stationary;
  m.Enabled[2] = stationary;
  m.Enabled[3] = stationary && shape > 6;
  m.Enabled[4] = shape != ShapeVShaped;
  const int stored = flume.ContractionMethod;
  // The stored method is kept when it is enabled. Otherwise method 4 is preferred, and method 1 is
  // the last fallback even when it is not enabled.
  if (stored >= 1 && stored <= 4 && m.Enabled[stored]) {
    m.Selected = static_cast<int16_t>(stored);
  } else if (m.Enabled[4]) {
    m.Selected = 4;
  } else {
    m.Selected = 1;
  }
  return m;
}

void ApplyEndComments(std::vector<DesignAlternative>& candidates) {
  if (candidates.empty()) return;
  DesignAlternative& first = candidates.front();
  // The first candidate is marked Minimum when the tailwater at Qmax divided by 100 exceeds its
  // submergence protection, and the last is marked Maximum when that value exceeds its extra
  // freeboard. With a single candidate both tests apply to it, and Maximum overwrites Minimum.
  if (first.Evaluation.TailwaterQmax / 100 > SubmergenceProtection(first.Evaluation)) first.Comment = "Minimum";
  DesignAlternative& last = candidates.back();
  if (last.Evaluation.TailwaterQmax / 100 > ExtraFreeboard(last.Evaluation)) last.Comment = "Maximum";
}

std::vector<std::string> AlternativesGridHeadings(const FlumeRecord& flume) {
  const std::string u = NameOr(Tables().LengthUnitAbbrevs, Units().LengthUnit);
  auto lines = [](std::initializer_list<std::string> parts) {
    std::string s;
    for (const std::string& p : parts) {
      // A line break goes before every part except the first, so empty leading parts still take up
      // lines and every heading has four aligned lines.
      if (!s.empty() || &p != parts.begin()) s += kCrLf;
      s += p;
    }
    return s;
  };
  const bool movable = flume.CrestType == MovableCrest;
  const WidthColumn width = WidthColumnOf(flume.Sections[ControlSection].ShapeCode);
  // Parabolic shapes label the throat column as a focal distance, but the value shown is the same
  // DiameterOrFocus.
  const bool focal = flume.Sections[ControlSection].ShapeCode == ShapeParabola ||
                     flume.Sections[ControlSection].ShapeCode == ShapeSillInParabola;
  // The headings follow the cell order of AlternativesGridRow; the arrowed criteria headings span
  // six columns.
  return {
      lines({"", "", "Control-Section", "Shape"}),
      movable ? lines({"Operating", "Upstream", "Depth", u}) : lines({"", "Sill", "Height", u}),
      focal ? lines({"Throat", "Focal", "Distance", u})
            : lines({"", "Throat", width == WidthColumn::Diameter ? "Diameter" : "Width", u}),
      lines({"<-----------", "<------------", "Froude", "Number"}),
      lines({"-------------", "PRIMARY", "Freeboard", "at Qmax"}),
      lines({"DESIGN", "CRITERIA", "Tailwater", "at Qmax"}),
      lines({"CRITERIA", "------------>", "Tailwater", "at Qmin"}),
      lines({"-------------", "", "Accuracy", "at Qmax"}),
      lines({"------------>", "", "Accuracy", "at Qmin"}),
      lines({"", "", "Head Loss", "Comment"}),
      lines({"", "Actual", "Head Loss", u}),
      lines({"Actual", "Froude", "Number", "at Qmax"}),
      lines({"Extra", "Freeboard", "at Qmax", u}),
      lines({"", "Submergence", "Protection", u}),
      lines({"", "Estimated", "Random Error", "@ Qmax/Qmin"}),
  };
}

std::vector<std::string> AlternativesGridRow(const DesignAlternative& c, const FlumeRecord& working) {
  const FlumeRecord& f = c.Flume;
  const DesignEvaluation& e = c.Evaluation;
  std::vector<std::string> cells;
  cells.push_back(NameOr(Tables().ShapeNames, f.Sections[ControlSection].ShapeCode));
  cells.push_back(FormatNumberTrimmed(LengthShown(f.CrestType == MovableCrest ? f.OperatingDepth : f.SillHeight),
                                      "######0.000"));
  // The column kind comes from the working flume's shape, so every row shows the dimension its
  // heading names, while the number comes from the candidate.
  const WidthColumn width = WidthColumnOf(working.Sections[ControlSection].ShapeCode);
  cells.push_back(width == WidthColumn::None ? "---"
                                             : FormatNumberTrimmed(LengthShown(WidthValue(f, width)), "######0.000"));
  // kCriteriaDisplayOrder maps each display column to its flag index.
  for (int k : kCriteriaDisplayOrder) cells.push_back(c.Flags[k] != 0 ? "OK" : "Not OK");
  cells.push_back(AllPass(c.Flags) ? c.Comment : "---");
  cells.push_back(FormatNumber(LengthShown(HeadLossAtQmax(c)), "######0.00"));
  cells.push_back(FormatNumber(e.FroudeQmax, "######0.00"));
  cells.push_back(FormatNumber(LengthShown(ExtraFreeboard(e)), "######0.00"));
  cells.push_back(FormatNumber(LengthShown(SubmergenceProtection(e)), "######0.00"));
  cells.push_back("\u00B1 " + FormatNumber(e.UncertaintyQmax, "######0.00 ") + "to " +
                  FormatNumber(e.UncertaintyQmin, "######0.00 ") + "%");
  return cells;
}

AlternativesTableHeader GetAlternativesTableHeader() {
  AlternativesTableHeader h;
  h.Line1 = "                                     <----------------- DESIGN CRITERIA ----------------->              "
            "Actual  Actual   Extra                           ";
  h.Line2 = "                   Sill     Throat   <------- Primary Criteria --------->  <- Secondary ->     Head      "
            "Head   Froude Freeboard Submergence   Estimated ";
  h.Line3 = "Control-Section   Height     Width   Froude Freeboard Tailwater Tailwater    Uncertainty       Loss      "
            "Loss   Number  at Qmax   Protection Random Error";
  std::string u = NameOr(Tables().LengthUnitAbbrevs, Units().LengthUnit);
  // The unit abbreviation is padded to two code points so the columns after it keep their
  // positions; a longer abbreviation shifts them.
  if (const std::size_t length = Utf8Length(u); length < 2) u.append(2 - length, ' ');
  h.UnitLine = "     Shape          " + u + "         " + u +
               "    Number  at Qmax   at Qmax   at Qmin   @ Qmax   @ Qmin    Comment     " + u + "    @ Qmax     " + u +
               "         " + u + "      @ Qmax/Qmin";
  // 153 is the sum of the cell widths in FormatAlternativeRow: 17 + 9 + 9, plus 56 for the six
  // criteria, plus 12 + 8 + 9 + 8 + 12 + 13.
  h.Rule = std::string(153, '-');
  return h;
}

std::string FormatAlternativeRow(const std::vector<DesignAlternative>& candidates, std::size_t index,
                                 const FlumeRecord& working) {
  // An index past the end gives an empty row instead of a failed access.
  if (index >= candidates.size()) return std::string();
  const DesignAlternative& c = candidates[index];
  const FlumeRecord& f = c.Flume;
  const DesignEvaluation& e = c.Evaluation;
  std::string row = Cell(ShortShapeName(NameOr(Tables().ShapeNames, f.Sections[ControlSection].ShapeCode)),
                         kAlignLeft, 0, 17);
  // Unlike the grid, this column always shows SillHeight, even for a movable crest.
  row += Cell(FormatNumberTrimmed(LengthShown(f.SillHeight), "######0.000"), kAlignDecimal, 5, 9);
  const WidthColumn width = WidthColumnOf(working.Sections[ControlSection].ShapeCode);
  row += width == WidthColumn::None
             ? Cell("---", kAlignCentre, 0, 9)
             : Cell(FormatNumberTrimmed(LengthShown(WidthValue(f, width)), "######0.000"), kAlignDecimal, 5, 9);
  const int16_t widths[6] = {9, 10, 10, 9, 9, 9};
  for (int k = 0; k < 6; ++k)
    row += Cell(c.Flags[kCriteriaDisplayOrder[k]] != 0 ? "Ok" : "=Not OK=", kAlignCentre, 0, widths[k]);
  row += Cell(AllPass(c.Flags) ? c.Comment : "---", kAlignCentre, 0, 12);
  row += Cell(FormatNumber(LengthShown(HeadLossAtQmax(c)), "######0.00"), kAlignDecimal, 4, 8);
  row += Cell(FormatNumber(e.FroudeQmax, "######0.00"), kAlignDecimal, 4, 9);
  row += Cell(FormatNumber(LengthShown(ExtraFreeboard(e)), "######0.00"), kAlignDecimal, 4, 8);
  row += Cell(FormatNumber(LengthShown(SubmergenceProtection(e)), "######0.00"), kAlignDecimal, 5, 12);
  row += Cell("\u00B1" + FormatNumber(e.UncertaintyQmax, "######0.00") + "-" +
                  FormatNumber(e.UncertaintyQmin, "######0.00") + "%",
              kAlignRight, 0, 13);
  return row;
}

std::string FormatDesignSearchSettings(const FlumeRecord& working, const std::string& incrementText,
                                       int16_t incrementUnit) {
  // The leading CRLF leaves a blank line between the last row and the settings.
  return std::string(kCrLf) + "Method of Contraction Change = " +
         NameOr(Tables().ContractionMethodNames, working.ContractionMethod) + kCrLf + "Evaluation Increment = " +
         incrementText + " " + (IncrementUnitValid(incrementUnit) ? IncrementUnitNames()[incrementUnit] : std::string());
}

namespace {

std::vector<std::string> HeadingBlock() {
  const AlternativesTableHeader h = GetAlternativesTableHeader();
  return {h.Rule, h.Line1, h.Line2, h.Line3, h.UnitLine, h.Rule};
}

// Splits on the two-character CRLF. Text that ends in CRLF yields a final empty line, and empty
// text yields one empty line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(kCrLf, start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 2;
  }
}

std::string Footer(const DesignSearchState& state) {
  return FormatDesignSearchSettings(state.WorkingFlume, IncrementText(state.SearchIncrement, state.SearchIncrementUnit),
                                    state.SearchIncrementUnit);
}

}  // namespace

std::string BuildAlternativesReport(const FlumeRecord& current, const DesignSearchState& state, std::time_t printedAt) {
  // The two CRLFs leave a blank line between the report header and the heading block.
  std::string text = BuildReportHeader(current, kReportTitle, printedAt) + kCrLf + kCrLf;
  for (const std::string& line : HeadingBlock()) text += line + kCrLf;
  for (std::size_t i = 0; i < state.Candidates.size(); ++i)
    text += FormatAlternativeRow(state.Candidates, i, state.WorkingFlume) + kCrLf;
  return text + Footer(state);
}

std::vector<std::vector<std::string>> PaginateAlternativesReport(const FlumeRecord& current,
                                                                 const DesignSearchState& state,
                                                                 std::time_t printedAt, int linesPerPage) {
  const std::vector<std::string> header = SplitLines(BuildReportHeader(current, kReportTitle, printedAt));
  std::vector<std::vector<std::string>> pages;
  int count = 0;
  // Every page opens with two blank lines, the report header, a page number counted from 1 and a
  // blank line. Count then holds the page's full length, so the row test measures the whole page.
  auto newPage = [&](bool withHeadings) {
    pages.emplace_back();
    auto& page = pages.back();
    page.insert(page.end(), {"", ""});
    page.insert(page.end(), header.begin(), header.end());
    page.push_back("Page " + std::to_string(pages.size()));
    page.push_back("");
    if (withHeadings) {
      const std::vector<std::string> block = HeadingBlock();
      page.insert(page.end(), block.begin(), block.end());
    }
    count = static_cast<int>(page.size());
  };
  // A five-line header makes a first page of 2 + 5 + 2 + 6 = 15 lines. With 60 lines per page, the
  // break comes when count reaches 56, after 41 rows.
  newPage(true);
  const std::size_t n = state.Candidates.size();
  for (std::size_t i = 0; i < n; ++i) {
    pages.back().push_back(FormatAlternativeRow(state.Candidates, i, state.WorkingFlume));
    ++count;
    // At or past the page's last row line, so a short page still breaks.
    if (i + 1 < n && count >= linesPerPage - 4) newPage(true);
  }
  const std::vector<std::string> footer = SplitLines(Footer(state));
  // The footer moves to a page of its own, without column headings, when it would push the page
  // past linesPerPage minus 3.
  if (linesPerPage - 3 < static_cast<int>(footer.size()) + count) newPage(false);
  pages.back().insert(pages.back().end(), footer.begin(), footer.end());
  return pages;
}

}  // namespace trovalin
