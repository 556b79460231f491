#pragma once
// How the printed tables of the rating windows fall into pages: every page
// opens with its head (the report header, "Page n" and the column heads), the
// rows follow until the page is full, and the closing summary goes to a page of
// its own when it does not fit after the last row.
#include <functional>
#include <string>
#include <vector>

namespace trovalin {

struct TablePrintPlan {
  // The full head of page n (1-based), column heads included.
  std::function<std::vector<std::string>(int page)> PageHead;
  // The lines a head counts for; 0 counts the lines PageHead gives.
  int PageHeadCount = 0;
  // The head of a page that only carries the closing summary (no column heads).
  std::function<std::vector<std::string>(int page)> SummaryPageHead;
  std::vector<std::string> Rows;
  std::vector<std::string> Summary;  // printed after the last row
  // The summary moves to a new page when linesPerPage - SummaryMargin is below
  // SummaryCount + the line count of the last page.
  int SummaryCount = 0;
  int SummaryMargin = 3;
};

// The heads of a report printout: two empty lines (and `extraBlankLines` more),
// the report header, "Page n", an empty line, then the column heads; a page
// that only carries the summary has the same head without column heads and
// extra blank lines.
void SetReportPageHeads(TablePrintPlan& plan, const std::string& reportHeader,
                        const std::vector<std::string>& columnHeads, int extraBlankLines = 0);

// A page is full when its line count reaches linesPerPage - 4; every page
// carries at least one row, so no row is ever lost to a short page, and the
// table always ends (a page too short for its head still takes one row).
std::vector<std::vector<std::string>> PaginateTable(const TablePrintPlan& plan, int linesPerPage);

// The lines of a text joined by CR LF (or by line feeds alone).
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace trovalin
