#pragma once
// Texts shared by every printed, copied and disk-written table and report: the
// report header, the cells of the three table layouts, the number format of a
// discharge column and the quoting of lines for spreadsheets.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "model/FlumeRecord.h"

namespace trovalin {

// The four header lines of every output, joined by CR LF, no line end after the
// last. An empty title starts the fourth line with "Printed: ".
std::string BuildReportHeader(const FlumeRecord& flume, std::string_view title);
// The same with a given time, so the header of a test or a reprint is fixed.
std::string BuildReportHeader(const FlumeRecord& flume, std::string_view title, std::time_t printedAt);

// The locale's short date followed by its time ("General Date").
std::string FormatGeneralDate(std::time_t t);

// Table cell layouts.
enum TableOutputKind : int16_t {
  kGridCell = 0,        // tab, trimmed text; decimal-aligned with alignment 3
  kFixedWidthText = 1,  // blank-filled to the width; printed and written to disk
  kTabDelimitedText = 2 // tab, trimmed text, nothing added
};
enum TableAlignment : int16_t { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2, kAlignDecimal = 3 };

std::string FormatTableCell(std::string_view text, int16_t kind, int16_t alignment, int16_t decimals,
                            int16_t width);

// Appends the decimal separator when the text has none, then blanks until the
// separator and what follows it are at least `decimals` characters long.
std::string AlignDecimalPoint(std::string_view text, int16_t decimals);

// The number format of a discharge column, from the last non-zero discharge of
// the rows (any container of rows with a `Discharge` field, scanned backwards).
std::string BuildDischargeFormatFor(float lastNonZeroDischarge);
template <typename Rows>
std::string BuildDischargeFormat(const Rows& rows) {
  for (auto it = rows.end(); it != rows.begin();) {
    --it;
    if (it->Discharge != 0) return BuildDischargeFormatFor(it->Discharge);
  }
  return "##0.00";
}

// Puts an apostrophe before the first character and after every separator, so
// a spreadsheet reading the text takes each line as text. Replaces the text.
void PrefixLinesWithQuote(std::string& text, std::string_view separator);

// Asks before a very long table is printed; true = print.
bool ConfirmLongPrintout();

}  // namespace trovalin
