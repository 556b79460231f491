/*
 * Formats the text parts of the printouts: the header block, table cells for the grid,
 * tab-delimited and fixed-width layouts, the number format for discharges, and quote prefixes for
 * lines. Widths count UTF-8 characters and the decimal separator comes from the global tables.
 */
#include "printing/ReportText.h"

#include "model/AppState.h"
#include "platform/Cp1252.h"
#include "model/FixedText.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"
#include "platform/UserInterface.h"

namespace trovalin {

std::string FormatGeneralDate(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  // %x and %X follow LC_TIME, which the program takes from the user's locale.
  char buf[128];
  // strftime returns 0 when the text does not fit the buffer, which gives an empty date.
  const std::size_t n = std::strftime(buf, sizeof buf, "%x %X", &local);
  return std::string(buf, n);
}

std::string BuildReportHeader(const FlumeRecord& flume, std::string_view title) {
  return BuildReportHeader(flume, title, std::time(nullptr));
}

std::string BuildReportHeader(const FlumeRecord& flume, std::string_view title, std::time_t printedAt) {
  const AppState& app = App();
  std::string header = TrimBlanks("User: " + app.UserName);
  header += "        ";
  header += app.VersionCaption;
  header += "\r\n";
  header += flume.FlumeName.Trimmed();
  header += " - Revision ";
  header += std::to_string(flume.Revision);
  header += "\r\n";
  header += flume.Description.Trimmed();
  header += "\r\n";
  if (!title.empty()) {
    header += title;
    header += ", ";
  }
  header += "Printed: ";
  header += FormatGeneralDate(printedAt);
  return header;
}

namespace {
// Cell widths count characters, not bytes: a unit such as "m³/s" is four wide.
int CharacterCount(std::string_view utf8) { return static_cast<int>(Utf8Length(utf8)); }
}  // namespace

std::string AlignDecimalPoint(std::string_view text, int16_t decimals) {
  std::string out(text);
  const char sep = Tables().DecimalSeparator;
  std::size_t at = out.find(sep);
  if (at == std::string::npos) {
    at = out.size();
    out += sep;
  }
  // The tail includes the separator, so decimals is the width from it to the end: "3.5" with 3
  // becomes "3.5 " and "12" becomes "12.  ".
  const int tail = CharacterCount(std::string_view(out).substr(at));
  if (tail < decimals) out.append(static_cast<std::size_t>(decimals - tail), ' ');
  return out;
}

std::string FormatTableCell(std::string_view text, int16_t kind, int16_t alignment, int16_t decimals,
                            int16_t width) {
  switch (kind) {
    case kGridCell: {
      std::string cell = "\t" + TrimBlanks(text);
      return alignment == kAlignDecimal ? AlignDecimalPoint(cell, decimals) : cell;
    }
    case kTabDelimitedText:
      return "\t" + TrimBlanks(text);
    case kFixedWidthText: {
      const int length = CharacterCount(text);
      // A text as wide as the cell or wider is returned whole, not cut.
      if (length >= width) return std::string(text);
      const auto blanks = [](int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), ' '); };
      const int fill = width - length;
      switch (alignment) {
        case kAlignLeft:
          return std::string(text) + blanks(fill);
        case kAlignRight:
          return blanks(fill) + std::string(text);
        case kAlignCentre: {
          // An odd blank goes in front.
          const int after = fill / 2;
          return blanks(fill - after) + std::string(text) + blanks(after);
        }
        case kAlignDecimal: {
          std::string aligned = AlignDecimalPoint(text, decimals);
          // The aligned text may be wider than the cell; blanks() then adds nothing.
          return blanks(width - CharacterCount(aligned)) + aligned;
        }
        default:
          return std::string(text);
      }
    }
    default:
      // Not a layout of ours: hand the text back rather than lose it.
      return std::string(text);
  }
}

std::string BuildDischargeFormatFor(float lastNonZeroDischarge) {
  const float shown = lastNonZeroDischarge * Units().DischargeFactor;
  // Ten decimals expose the integer digits; the format has that many '#' before "0." and is filled
  // with '0' to six characters: 123.45 gives "###0.0", 0.5 gives "#0.000" and 12345.6 gives
  // "#####0." with no decimals.
  const std::string digits = FormatNumber(shown, "#########0.0000000000");
  const std::size_t point = digits.find(Tables().DecimalSeparator);
  const std::size_t integerDigits = point == std::string::npos ? digits.size() : point;
  std::string format(integerDigits, '#');
  format += "0.";
  if (format.size() < 6) format.append(6 - format.size(), '0');
  return format;
}

void PrefixLinesWithQuote(std::string& text, std::string_view separator) {
  // A quote goes before the text and after each separator: "a\r\nb" with "\r\n" becomes
  // "'a\r\n'b", a trailing separator leaves a lone quote at the end, and an empty separator quotes
  // only the start.
  std::string out = "'";
  if (separator.empty()) {
    out += text;
  } else {
    std::size_t from = 0;
    for (;;) {
      const std::size_t at = text.find(separator, from);
      if (at == std::string::npos) {
        out.append(text, from, std::string::npos);
        break;
      }
      out.append(text, from, at - from);
      out += separator;
      out += '\'';
      from = at + separator.size();
    }
  }
  text = std::move(out);
}

bool ConfirmLongPrintout() {
  // Only a Yes answer allows the printout.
  return Host().Message("This looks like a very long table.  Do you really want to print all of this?", "",
                        MessageIcon::Question, MessageButtons::YesNo, 2) == MessageAnswer::Yes;
}

}  // namespace trovalin
