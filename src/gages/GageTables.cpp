/*
 * Computes the fixed-head and fixed-discharge wall gage tables of a flume and turns their rows
 * into grid cells, plain text and paged report lines. ComputeGageTables returns at once when both
 * tables are valid; otherwise each ticked gage's table goes to the rating engine through a host
 * that shows each OK-only notice once per pass. ValuesOf converts every row into referenced
 * vertical head, slope distance and discharge in display units. FormatHeadGageRow and
 * FormatDischargeGageRow then format those values, and the text and report builders both use them.
 * The report pager counts its own lines and starts a new page, with the header and table headings
 * repeated, before the line limit is reached.
 */
#include "gages/GageTables.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "hydraulics/Conditions.h"
#include "hydraulics/RatingTable.h"
#include "model/ChangeDetection.h"
#include "platform/Cp1252.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"
#include "platform/UserInterface.h"
#include "printing/ReportText.h"

namespace trovalin {
namespace {

constexpr const char* kCrLf = "\r\n";
constexpr int kTextColumnWidth = 20;
constexpr int kLongTableRows = 300;

// The top of the range cut back to a whole number of steps; a maximum short of
// a step by less than a thousandth of it still reaches that step.
float WholeStepTop(float min, float max, float increment) {
  // A zero, negative or NaN increment leaves the maximum as it is.
  if (!(increment > 0)) return max;
  // With min 0, max 1.0 and increment 0.3, floor(0.001 + 3.333) gives 3 steps and a top of 0.9.
  // With max 0.8999, floor(0.001 + 2.9997) still gives 3 steps, so the top is 0.9.
  const double steps = std::floor(0.001 + (static_cast<double>(max) - min) / increment);
  const double top = min + steps * static_cast<double>(increment);
  // If the product overflows to a non-finite value, the unchanged maximum is returned.
  return std::isfinite(top) ? static_cast<float>(top) : max;
}

// The host of one pass over the tables: both tables check the same flume, so a
// notice that only asks for OK is shown once however many tables raise it.
class OncePerPassHost : public UserInterface {
 public:
  explicit OncePerPassHost(UserInterface& host) : host_(host) {}
  MessageAnswer Message(std::string_view text, std::string_view title, MessageIcon icon, MessageButtons buttons,
                        int defaultButton) override {
    // Only OK-only messages are suppressed, and only when the same title and text were already
    // shown. Questions always reach the real host, because their answer matters.
    if (buttons == MessageButtons::Ok) {
      std::string notice = std::string(title) + '\n' + std::string(text);
      if (std::find(shown_.begin(), shown_.end(), notice) != shown_.end()) return MessageAnswer::Ok;
      shown_.push_back(std::move(notice));
    }
    return host_.Message(text, title, icon, buttons, defaultButton);
  }
  std::optional<std::string> InputBox(std::string_view prompt, std::string_view title,
                                      std::string_view proposed) override {
    return host_.InputBox(prompt, title, proposed);
  }
  void Status(std::string_view text, double seconds) override { host_.Status(text, seconds); }
  void StatusModal(std::string_view text, double seconds) override { host_.StatusModal(text, seconds); }
  void HideStatus() override { host_.HideStatus(); }
  void Busy(std::string_view caption) override { host_.Busy(caption); }
  void BusyEnd() override { host_.BusyEnd(); }
  void ProcessEvents() override { host_.ProcessEvents(); }
  void TrappedError(std::string_view handler, int number, std::string_view text) override {
    host_.TrappedError(handler, number, text);
  }

 private:
  UserInterface& host_;
  std::vector<std::string> shown_;
};

// One table: computed unless valid; false when its range was refused.
bool ComputeOneTable(int g, WallGageState& s, const FlumeRecord& flume, const EngineContext& ctx) {
  // These references select the head members (g 0) or the discharge members (g 1), so the rest of
  // the function serves both gages.
  Flag16& valid = g == 0 ? s.HeadTableValid : s.DischargeTableValid;
  const float mn = g == 0 ? s.GageHeadMin : s.GageDischargeMin;
  const float mx = g == 0 ? s.GageHeadMax : s.GageDischargeMax;
  const float inc = g == 0 ? s.GageHeadIncrement : s.GageDischargeIncrement;
  RatingRowList& rows = g == 0 ? s.HeadGageRows : s.DischargeGageRows;
  ConditionFlags& flags = g == 0 ? s.HeadGageWarnings : s.DischargeGageWarnings;
  // BusyEnd is called here only on failure. On success the busy state is left for
  // ComputeGageTables to end once, after both tables.
  if (ctx.Host != nullptr) ctx.Host->Busy("Computing...");
  const float top = WholeStepTop(mn, mx, inc);
  RatingValueList probe;
  // The probe runs only when the table is not already valid. ListRatingValues returning false
  // means the range was refused.
  const bool refused = valid != kTrue && !ListRatingValues(mn, top, inc, probe);
  ComputeRatingTable(flume, static_cast<int16_t>(g), valid, mn, top, inc, rows, flags, ctx);
  // The engine marks a refused range as done; the gage must ask again.
  if (refused) valid = kFalse;
  if (valid != kTrue) {
    if (ctx.Host != nullptr) ctx.Host->BusyEnd();
    return false;
  }
  (g == 0 ? s.HeadGridFilled : s.DischargeGridFilled) = kFalse;
  s.GagePreviewValid[g] = kFalse;
  return true;
}

std::string LengthUnitName() {
  const int u = Units().LengthUnit;
  // An unknown unit index gives an empty name, so the headings then show no unit.
  return Tables().LengthUnitNames.Contains(u) ? Tables().LengthUnitNames[u] : "";
}
std::string DischargeUnitName() {
  const int u = Units().DischargeUnit;
  return Tables().DischargeUnitNames.Contains(u) ? Tables().DischargeUnitNames[u] : "";
}

struct RowValues {
  std::string Marker;
  float VerticalHead = 0;
  float SlopeDistance = 0;
  float Discharge = 0;
};

RowValues ValuesOf(const WallGageState& s, const FlumeRecord& flume, const RatingRow& row) {
  RowValues v;
  // Reference 1 adds the sill height so the head is measured from the upstream channel bottom. For
  // example, a head of 0.2 with a sill of 0.1 gives 0.3 before the length factor is applied.
  const float referenced = row.HeadAtGage + (s.GageReference == 1 ? flume.SillHeight : 0.0f);
  v.VerticalHead = referenced * Units().LengthFactor;
  // The slope distance is the vertical head times sqrt(1 + z²). A slope of 0 leaves it equal to
  // the head, and a slope of 1 makes it 1.414 times the head.
  v.SlopeDistance = static_cast<float>(v.VerticalHead * std::sqrt(1 + static_cast<double>(s.GageSlope) * s.GageSlope));
  v.Discharge = row.Discharge * Units().DischargeFactor;
  // The asterisk marks rows with a fatal or warning flag, which the warning summary heading refers
  // to.
  v.Marker = row.FatalFlag != 0 || row.WarningFlag != 0 ? "*" : "";
  return v;
}

std::string JoinCells(int kind, const std::string& a, int da, const std::string& b, int db, const std::string& c,
                      int dc) {
  const auto k = static_cast<int16_t>(kind);
  std::string out = FormatTableCell(a, k, kAlignDecimal, static_cast<int16_t>(da), kTextColumnWidth);
  // A grid row drops a leading tab from its first cell, so the first value falls in the grid's
  // first column.
  if (kind == kGageGridRow && !out.empty() && out.front() == '\t') out.erase(0, 1);
  out += FormatTableCell(b, k, kAlignDecimal, static_cast<int16_t>(db), kTextColumnWidth);
  out += FormatTableCell(c, k, kAlignDecimal, static_cast<int16_t>(dc), kTextColumnWidth);
  return out;
}

// The width of 20 matches kTextColumnWidth, so the headings line up with the value cells.
std::string Centred(const std::string& item) { return FormatTableCell(item, kFixedWidthText, kAlignCentre, 0, 20); }

std::string SlopeText(const WallGageState& s) { return FormatNumberTrimmed(s.GageSlope, "##0.##"); }

std::string ReferenceItem(const WallGageState& s) {
  // Both items are exactly 20 characters wide, so either one keeps the heading columns aligned.
  return s.GageReference == 1 ? " Bottom referenced  " : "  Sill referenced   ";
}

// The text is split on CRLF. A trailing CRLF yields a final empty line, and empty text yields one
// empty line.
void SplitInto(std::vector<std::string>& lines, const std::string& text) {
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(kCrLf, from);
    lines.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return;
    from = at + 2;
  }
}

}  // namespace

bool ComputeGageTables(WallGageState& s, FlumeRecord& flume, const FlumeRecord& saved,
                       const MeasuredPointList& measured, const EngineContext& ctx) {
  CheckFlumeChanged(flume, saved, measured, measured);
  if (s.HeadTableValid == kTrue && s.DischargeTableValid == kTrue) return true;
  // The wrapper lives in an optional so it exists only when there is a host. pass is a copy of ctx
  // with the host swapped, so the caller's context is untouched.
  std::optional<OncePerPassHost> once;
  EngineContext pass = ctx;
  if (ctx.Host != nullptr) pass.Host = &once.emplace(*ctx.Host);
  for (int g = 0; g < 2; ++g) {
    // The loop stops at the first refused table; when the head table is refused, the discharge
    // table is not computed in that call.
    if (s.GageTicked[g] && !ComputeOneTable(g, s, flume, pass)) return false;
  }
  if (ctx.Host != nullptr) ctx.Host->BusyEnd();
  return true;
}

std::string FormatHeadGageRow(const WallGageState& s, const FlumeRecord& flume, int kind, int index) {
  const RowValues v = ValuesOf(s, flume, s.HeadGageRows(index));
  return JoinCells(kind, v.Marker + FormatNumber(v.VerticalHead, "###0.000"), 7, FormatNumber(v.SlopeDistance, "###0.000"),
                   7, FormatNumber(v.Discharge, "###0.00"), 6);
}

std::string FormatDischargeGageRow(const WallGageState& s, const FlumeRecord& flume, int kind, int index) {
  const RowValues v = ValuesOf(s, flume, s.DischargeGageRows(index));
  return JoinCells(kind, v.Marker + FormatNumber(v.Discharge, "###0.00"), 6, FormatNumber(v.VerticalHead, "###0.000"),
                   7, FormatNumber(v.SlopeDistance, "###0.000"), 7);
}

namespace {
std::string HeadCell(const WallGageState& s) {
  return std::string(s.GageReference == 1 ? "Bottom referenced" : "Sill-referenced") + kCrLf + "head (vertical)" + kCrLf +
         LengthUnitName();
}
std::string SlopeCell(const WallGageState& s) {
  return std::string(s.GageReference == 1 ? "Bottom referenced" : "Sill-referenced") + kCrLf + "distance (" +
         SlopeText(s) + ":1 slope)" + kCrLf + LengthUnitName();
}
// The blank first line gives the discharge heading the same three lines as the head and slope
// headings.
std::string DischargeCell() { return std::string(" ") + kCrLf + "Discharge" + kCrLf + DischargeUnitName(); }
}  // namespace

std::string BuildHeadGridHeader(const WallGageState& s) {
  return HeadCell(s) + "\t" + SlopeCell(s) + "\t" + DischargeCell();
}

std::string BuildDischargeGridHeader(const WallGageState& s) {
  return DischargeCell() + "\t" + HeadCell(s) + "\t" + SlopeCell(s);
}

GageTableHeadings BuildHeadTableHeadings(const WallGageState& s) {
  const std::string slope = "(" + SlopeText(s) + ":1 slope)";
  return {ReferenceItem(s) + Centred("Slope distance"),
          Centred("head (vertical)") + Centred(slope) + Centred("Discharge"),
          Centred(LengthUnitName()) + Centred(LengthUnitName()) + Centred(DischargeUnitName())};
}

GageTableHeadings BuildDischargeTableHeadings(const WallGageState& s) {
  const std::string slope = "(" + SlopeText(s) + ":1 slope)";
  return {std::string(20, ' ') + ReferenceItem(s) + Centred("Slope distance"),
          Centred("Discharge") + Centred("head (vertical)") + Centred(slope),
          Centred(DischargeUnitName()) + Centred(LengthUnitName()) + Centred(LengthUnitName())};
}

std::string GageSeparatorLine(const GageTableHeadings& h) {
  // The separator is as long as the third heading line counted in UTF-8 characters, so multi-byte
  // unit names do not lengthen it.
  return std::string(Utf8Length(h.Line3), '-');
}

std::string BuildGageTablesText(const WallGageState& s, const FlumeRecord& flume) {
  // This overload stamps the report with the current time; the other overload takes the time as an
  // argument.
  return BuildGageTablesText(s, flume, std::time(nullptr));
}

std::string BuildGageTablesText(const WallGageState& s, const FlumeRecord& flume, std::time_t printedAt) {
  std::string t = BuildReportHeader(flume, "Wall Gage Data", printedAt) + kCrLf + kCrLf;
  t += "Gage slope = " + FormatGeneral(s.GageSlope) + ":1 (horizontal:vertical distance)" + kCrLf + kCrLf;
  if (s.GageTicked[0]) {
    const GageTableHeadings h = BuildHeadTableHeadings(s);
    const std::string sep = GageSeparatorLine(h);
    t += std::string("Wall gage data, fixed-head intervals.") + kCrLf + sep + kCrLf + h.Line1 + kCrLf + h.Line2 + kCrLf +
         h.Line3 + kCrLf + sep + kCrLf;
    for (int i = 1; i <= s.HeadGageRows.Count(); ++i) t += FormatHeadGageRow(s, flume, kGageTextRow, i) + kCrLf;
  }
  if (s.GageTicked[1]) {
    const GageTableHeadings h = BuildDischargeTableHeadings(s);
    const std::string sep = GageSeparatorLine(h);
    t += std::string(kCrLf) + "Wall gage data, fixed-discharge intervals." + kCrLf + sep + kCrLf + h.Line1 + kCrLf +
         h.Line2 + kCrLf + h.Line3 + kCrLf + sep + kCrLf;
    for (int i = 1; i <= s.DischargeGageRows.Count(); ++i) t += FormatDischargeGageRow(s, flume, kGageTextRow, i) + kCrLf;
  }
  std::string warnings, heading;
  int16_t count = 0;
  // The warning summary follows the tables, whichever of them are ticked, and is built from the
  // head rows and the shared table warnings.
  BuildWarningText(0, s.HeadGageRows, s.GageTableWarnings(), warnings, heading, count);
  t += std::string(kCrLf) + "Summary of Warning Messages (*'s in tables indicate lines with warnings)" + kCrLf +
       std::string(72, '-') + kCrLf + warnings;
  return t;
}

bool GageTablesNeedConfirmation(const WallGageState& s) {
  // A table with more than 300 rows that is ticked needs confirmation; unticked tables are
  // ignored.
  return (s.GageTicked[0] && s.HeadGageRows.Count() > kLongTableRows) ||
         (s.GageTicked[1] && s.DischargeGageRows.Count() > kLongTableRows);
}

ReportPages BuildGageReportPages(const WallGageState& s, const FlumeRecord& flume, int linesPerPage,
                                 std::time_t printedAt) {
  ReportPages pages;
  const int L = linesPerPage;
  // n counts the lines already placed on the current page.
  int n = 0;
  const auto newPage = [&] {
    pages.emplace_back();
    std::vector<std::string>& page = pages.back();
    page.emplace_back();
    page.emplace_back();
    SplitInto(page, BuildReportHeader(flume, "Wall Gage Data Report", printedAt));
    page.push_back("Page " + std::to_string(pages.size()));
    page.emplace_back();
    // The page's opening lines are counted as 7, however many lines the report header splits into.
    n = 7;
  };
  const auto print = [&](const std::string& line) { pages.back().push_back(line); };
  const auto table = [&](const char* title, const GageTableHeadings& h, int rows,
                         const std::function<std::string(int)>& row) {
    const std::string sep = GageSeparatorLine(h);
    const auto headings = [&] {
      print(title);
      print(sep);
      print(h.Line1);
      print(h.Line2);
      print(h.Line3);
      print(sep);
      // The six lines are the title, two separators and three heading lines.
      n += 6;
    };
    headings();
    for (int i = 1; i <= rows; ++i) {
      print(row(i));
      ++n;
      // At or past the last line: a page never runs over, and every page holds a row.
      if (i < rows && n + 4 >= L) {
        newPage();
        headings();
      }
    }
  };

  newPage();
  if (s.GageTicked[0]) {
    table("Wall gage data, fixed-head intervals.", BuildHeadTableHeadings(s), s.HeadGageRows.Count(),
          [&](int i) { return FormatHeadGageRow(s, flume, kGageTextRow, i); });
  }
  if (s.GageTicked[1]) {
    if (s.GageTicked[0]) {
      // The discharge table starts a new page unless all its rows plus 10 lines fit within L - 4.
      // Otherwise two blank lines separate it from the head table.
      if (L - 4 < n + s.DischargeGageRows.Count() + 10) {
        newPage();
      } else {
        print("");
        print("");
      }
    }
    table("Wall gage data, fixed-discharge intervals.", BuildDischargeTableHeadings(s), s.DischargeGageRows.Count(),
          [&](int i) { return FormatDischargeGageRow(s, flume, kGageTextRow, i); });
  }
  std::string warnings, heading;
  int16_t count = 0;
  BuildWarningText(0, s.HeadGageRows, s.GageTableWarnings(), warnings, heading, count);
  // The warning summary moves to a fresh page when its count of lines, plus the current lines and
  // 3, would pass L - 3.
  if (L - 3 < count + n + 3) newPage();
  print("");
  print("Summary of Warning Messages (*'s in tables indicate lines with warnings)");
  print(std::string(72, '-'));
  SplitInto(pages.back(), warnings);
  return pages;
}

}  // namespace trovalin
