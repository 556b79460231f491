/*
 * Runs printouts under one failure path that drops a half-made document before reporting it. It
 * also prints a paginated report text through the shared printer. PrintReportPages wraps its work
 * in RunPrintJob: it resets the printer, fits the font, works out LinesPerPage from the page and
 * font heights, then asks the paginator for the pages.
 */
#include "printing/gui/PrintJob.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "printing/gui/TextPrinter.h"
#include "ui/ErrorReporter.h"

namespace trovalin {

PrintFailureReport ReportAsTrappedError(const char* handler) {
  // The handler pointer is kept as given, so it must outlive the returned function.
  return [handler](const std::exception& e) { ReportTrappedError(handler, e); };
}

void RunPrintJob(const std::function<void()>& print, const PrintFailureReport& report) {
  try {
    print();
  } catch (const PrintoutNotDelivered& e) {
    Printer().KillDoc();
    ReportPrintoutNotDelivered(e);
  } catch (const std::exception& e) {
    Printer().KillDoc();
    if (report) report(e);
  }
}

int LinesPerPage(double pageHeight, double lineHeight) {
  // A font without height (no printer font at all) gives no number.
  if (!(lineHeight > 0) || !std::isfinite(pageHeight)) return 60;
  // The paginators take any count, however few; none is that many.
  return static_cast<int>(std::clamp(std::nearbyint(pageHeight / lineHeight - 3), -1e6, 1e6));
}

void PrintReportPages(const ReportPaginator& pages, const std::string& sampleLine, bool portrait,
                      const PrintFailureReport& report) {
  RunPrintJob(
      [&] {
        TextPrinter& printer = Printer();
        RefreshPrinterFont();
        printer.KillDoc();
        FitPrinterFontToLine(sampleLine, 0.75f, portrait);
        const int linesPerPage = LinesPerPage(printer.ScaleHeight(), printer.TextHeight("Test"));
        // The pages are made after the font fit, which may have turned the page portrait, so they
        // match the final orientation and line count.
        const auto all = pages(linesPerPage, printer.IsLandscape());
        for (std::size_t p = 0; p < all.size(); ++p) {
          if (p > 0) printer.NewPage();
          RefreshPrinterFont();
          for (const std::string& line : all[p]) printer.Print(line);
        }
        printer.EndDoc();
      },
      report);
}

}  // namespace trovalin
