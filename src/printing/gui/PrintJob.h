#pragma once
// Running a printout on the program's printer: the one way its failures are
// met, and the printing of a report text in pages. What a page holds is the
// output's own (its paginator); choosing the printer, and the file of a PDF
// printout, is PreparePrintout (printing/gui/TextPrinter.h).
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace trovalin {

// How an output tells of a failure of its printout (other than a printout the
// print queue did not take, which is always told the same way).
using PrintFailureReport = std::function<void(const std::exception&)>;
// The trapped-error box under the handler's name (a failed write as the plain
// file-error message).
PrintFailureReport ReportAsTrappedError(const char* handler);

// Runs `print`, which makes one document on the program's printer. On a
// failure the document is dropped, so nothing half made goes out or becomes
// the start of the next printout, and the failure is told: a printout the
// queue did not take in its own box (ReportPrintoutNotDelivered), any other
// through `report`. No failure leaves it.
void RunPrintJob(const std::function<void()>& print, const PrintFailureReport& report);

// The pages of a report text for `linesPerPage` lines a page on a page that
// is landscape or not: the lines of each page.
using ReportPaginator = std::function<std::vector<std::vector<std::string>>(int linesPerPage, bool landscape)>;

// Prints a report text in pages as one print job (RunPrintJob). A document
// already begun on the printer is dropped; the reports font is fitted to
// `sampleLine` (a rule as wide as the table) with a left margin of 0.75 inch,
// the page first made portrait when `portrait`; lines per page are the page's
// height over the height of the text "Test", less 3, rounded to the nearest
// whole number (a half to the even one), or 60 where the font has no height.
// Each page begins with the printer font refreshed.
void PrintReportPages(const ReportPaginator& pages, const std::string& sampleLine, bool portrait,
                      const PrintFailureReport& report);

// Lines per page for a page `pageHeight` high and a line `lineHeight` high, as
// PrintReportPages takes them.
int LinesPerPage(double pageHeight, double lineHeight);

}  // namespace trovalin
