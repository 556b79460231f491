#pragma once
// The standard rating table as text: its columns, the three header lines, one
// row in each of the three layouts (grid cells, fixed-width text, tab-delimited
// text) and the two reports built from them. Values are stored SI and shown in
// the current display units.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "hydraulics/HydraulicPoint.h"
#include "model/FlumeRecord.h"
#include "platform/RangeArray.h"

namespace trovalin {

// The sixteen column boxes of the rating window: 0 unticked, 1 ticked, 2 greyed
// (always on). Boxes 0 (Q), 1 (h1) and 15 (warnings) are always on.
using RatingColumnBoxes = RangeArray<int16_t, 0, 15>;

// The boxes as the window designs them: only the three always-on ones.
RatingColumnBoxes DefaultRatingColumnBoxes();
// Boxes whose value is above 0 (greyed boxes count).
int16_t CountSelectedColumns(const RatingColumnBoxes& boxes);
// The sum of 2^i over the boxes whose value is above 0.
int32_t GetSelectedColumnMask(const RatingColumnBoxes& boxes);

// What the outputs of the standard table read.
struct RatingTableView {
  int16_t Kind = 0;  // 0 rows by head (H-Q), 1 rows by discharge (Q-H)
  const RatingRowList* Rows = nullptr;
  const ConditionFlags* Conditions = nullptr;
  RatingColumnBoxes Boxes = DefaultRatingColumnBoxes();
  std::string DischargeFormat = "##0.00";  // BuildDischargeFormat of the rows, taken when the grid is filled
};

// Column identifiers of a table, left to right: the two key columns, then each
// ticked box 2..15. Key columns: -1 the head h1, -2 the discharge Q.
constexpr int kRatingHeadColumn = -1;
constexpr int kRatingDischargeColumn = -2;
std::vector<int> RatingTableColumns(const RatingTableView& view);

// The three header lines of the texts, each cell 10 wide (layout 1) or behind a
// tab (layout 2, first tab removed).
void BuildRatingTableHeader(const RatingTableView& view, int16_t layout, std::string& line1, std::string& line2,
                            std::string& line3);
// The grid's header row: one cell per column, its three lines joined by CR LF,
// cells joined by tabs.
std::string BuildRatingGridHeader(const RatingTableView& view);
// Row i (1-based) in layout 0 (grid), 1 (fixed width) or 2 (tab-delimited).
std::string FormatRatingRow(const RatingTableView& view, int16_t layout, int i);

// The reports: header of the flume, the rule, the column heads, the rows and
// the summary of warnings; lines joined by CR LF, no line end after the last.
std::string BuildRatingTableText(const RatingTableView& view, const FlumeRecord& flume, std::time_t printedAt);
std::string BuildRatingTableTabText(const RatingTableView& view, const FlumeRecord& flume, std::time_t printedAt);

// The lines of a printout of the standard table, page by page, for the given
// lines per page; the caller prints each page's lines and starts a new page
// between them.
std::vector<std::vector<std::string>> PaginateRatingTable(const RatingTableView& view, const FlumeRecord& flume,
                                                          int linesPerPage, std::time_t printedAt);

}  // namespace trovalin
