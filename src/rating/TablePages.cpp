/*
 * Splits report texts into lines and lays the rows of a printed table into pages.
 * SetReportPageHeads stores two closures in a TablePrintPlan that produce each page's head.
 * PaginateTable calls them as it opens pages and fills each page with rows until its line count
 * reaches the limit. It then puts the summary on the last page, or on a new page when it does not
 * fit.
 */
#include "rating/TablePages.h"

namespace trovalin {

// An empty text gives one empty line, and a text ending in a line feed gives a trailing empty
// line. A CR before each LF is dropped, so "a\r\nb" gives {"a", "b"}.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find('\n', from);
    std::string line = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return lines;
}

void SetReportPageHeads(TablePrintPlan& plan, const std::string& reportHeader,
                        const std::vector<std::string>& columnHeads, int extraBlankLines) {
  const std::vector<std::string> header = SplitLines(reportHeader);
  // The header is captured by copy, so both closures stay valid after this call returns. Each head
  // opens with 2 + blanks empty lines.
  const auto head = [header](int page, int blanks) {
    std::vector<std::string> lines(static_cast<std::size_t>(2 + blanks));
    lines.insert(lines.end(), header.begin(), header.end());
    lines.push_back("Page " + std::to_string(page));
    lines.emplace_back();
    return lines;
  };
  // The summary page head has no extra blank lines and no column heads.
  plan.SummaryPageHead = [head](int page) { return head(page, 0); };
  plan.PageHead = [head, columnHeads, extraBlankLines](int page) {
    std::vector<std::string> lines = head(page, extraBlankLines);
    lines.insert(lines.end(), columnHeads.begin(), columnHeads.end());
    return lines;
  };
}

std::vector<std::vector<std::string>> PaginateTable(const TablePrintPlan& plan, int linesPerPage) {
  std::vector<std::vector<std::string>> pages;
  int page = 0;
  int lineCount = 0;
  int rowsOnPage = 0;
  // A positive `counted` replaces the head's own line count as the starting count of the page.
  const auto openPage = [&](const std::vector<std::string>& head, int counted) {
    ++page;
    pages.emplace_back(head);
    lineCount = counted > 0 ? counted : static_cast<int>(head.size());
    rowsOnPage = 0;
  };
  openPage(plan.PageHead(1), plan.PageHeadCount);
  const std::size_t n = plan.Rows.size();
  for (std::size_t r = 0; r < n; ++r) {
    pages.back().push_back(plan.Rows[r]);
    ++lineCount;
    ++rowsOnPage;
    // "At or past" the last line: a page whose head already fills it still ends.
    if (r + 1 < n && rowsOnPage > 0 && lineCount >= linesPerPage - 4) {
      // No page opens after the last row, so no empty page is left. With 60 lines per page, a page
      // is full once its count reaches 56.
      openPage(plan.PageHead(page + 1), plan.PageHeadCount);
    }
  }
  // With 60 lines per page, a margin of 3 and a SummaryCount of 10, the summary moves when the
  // last page already counts more than 47 lines.
  if (linesPerPage - plan.SummaryMargin < plan.SummaryCount + lineCount) {
    // Without a SummaryPageHead, the summary page has no head and its count starts at 0.
    const std::vector<std::string> head = plan.SummaryPageHead ? plan.SummaryPageHead(page + 1)
                                                               : std::vector<std::string>{};
    openPage(head, 0);
  }
  for (const std::string& line : plan.Summary) pages.back().push_back(line);
  return pages;
}

}  // namespace trovalin
