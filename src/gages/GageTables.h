#pragma once
// The two wall gage tables: one rating table per gage over the gage's own
// range (heads for gage 0, discharges for gage 1), their rows as grid cells
// and as fixed-width text, the headings, the text written to disk and to the
// clipboard, and the pages of the printed "Wall Gage Data Report".
#include <ctime>
#include <string>
#include <vector>

#include "gages/WallGageController.h"
#include "hydraulics/EngineContext.h"
#include "model/FlumeRecord.h"

namespace trovalin {

// Brings the ticked tables up to date (a table whose valid flag is -1 stays as
// it is). The revision of `flume` is brought up to date against `saved` first.
// A refused range shows its message and leaves that table invalid; the result
// is then false and the window returns to its options tab. A recomputed gage needs its grid filled
// and its preview drawn again. A notice that both tables raise (zero discharge
// limits) is shown once per call.
bool ComputeGageTables(WallGageState& state, FlumeRecord& flume, const FlumeRecord& saved,
                       const MeasuredPointList& measured, const EngineContext& ctx);

// Output kinds of the rows.
enum GageRowKind : int { kGageGridRow = 0, kGageTextRow = 1 };

// Row i (1-based) of the head or the discharge table: three tab-separated
// cells for the grid, three 20-character columns for text.
std::string FormatHeadGageRow(const WallGageState& state, const FlumeRecord& flume, int kind, int index);
std::string FormatDischargeGageRow(const WallGageState& state, const FlumeRecord& flume, int kind, int index);

// The fixed top row of a grid: three cells of three lines each.
std::string BuildHeadGridHeader(const WallGageState& state);
std::string BuildDischargeGridHeader(const WallGageState& state);

struct GageTableHeadings {
  std::string Line1, Line2, Line3;
};
GageTableHeadings BuildHeadTableHeadings(const WallGageState& state);
GageTableHeadings BuildDischargeTableHeadings(const WallGageState& state);
// As many "-" as the third heading line has characters.
std::string GageSeparatorLine(const GageTableHeadings& headings);

// The whole text of the ticked tables with the report header and the warnings
// summary; lines end with CR LF, the last one without.
std::string BuildGageTablesText(const WallGageState& state, const FlumeRecord& flume);
std::string BuildGageTablesText(const WallGageState& state, const FlumeRecord& flume, std::time_t printedAt);

// True when a ticked table has more rows than a printout takes without asking.
bool GageTablesNeedConfirmation(const WallGageState& state);

// The printed report, page by page, each page a list of lines: the page
// header (two empty lines, the report header, "Page " and its number, an empty
// line), then table titles, headings and rows, then the warnings summary.
// `linesPerPage` is the page height in lines of the reports font less 3.
using ReportPages = std::vector<std::vector<std::string>>;
ReportPages BuildGageReportPages(const WallGageState& state, const FlumeRecord& flume, int linesPerPage,
                                 std::time_t printedAt);

}  // namespace trovalin
