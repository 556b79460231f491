/*
 * Sets and fits report fonts through the ReportPrinter interface. Both fitting functions set sizes
 * through SetPrinterFont and measure the room as ScaleWidth plus ScaleLeft, the width from x = 0
 * to the right edge.
 */
#include "printing/PrinterFonts.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/AppSettings.h"
#include "platform/UserInterface.h"

namespace trovalin {

void SetPrinterFont(ReportPrinter& printer, float points, std::string_view name) {
  printer.SetFontSize(points);
  printer.SetFontName(name);
  printer.PrintItem("");
  // A name change may bring the face's own default size; set both once more.
  printer.SetFontSize(points);
  printer.SetFontName(name);
}

void RefreshPrinterFont(ReportPrinter& printer) {
  // The position is rounded to whole twips and put back after the empty Print, which ends a line;
  // with no other font installed the name is simply set again.
  const double x = std::nearbyint(printer.CurrentX());
  const double y = std::nearbyint(printer.CurrentY());
  const std::string name = printer.FontName();
  for (const std::string& other : printer.InstalledFontNames()) {
    if (other != name) {
      printer.SetFontName(other);
      break;
    }
  }
  printer.Print("");
  printer.SetCurrentX(x);
  printer.SetCurrentY(y);
  printer.SetFontName(name);
}

void FitPrinterFontToLine(ReportPrinter& printer, std::string_view sampleLine, float leftMargin,
                          bool portrait) {
  if (portrait) printer.SetLandscape(false);
  // Puts x = 0 right of the printable edge by the margin less 0.35 inch: a 1-inch margin gives a
  // ScaleLeft of -936 twips.
  printer.SetScaleLeft(-(leftMargin - 0.35) * 1440);
  const std::string font = Settings().ReportsFont;
  const auto fits = [&] {
    return printer.TextWidth(sampleLine) <= printer.ScaleWidth() + printer.ScaleLeft();
  };
  for (;;) {
    SetPrinterFont(printer, 10, font);
    float size = printer.FontSize();
    // Shrinking stops once the size drops below 6, and a Yes to landscape starts again at 10
    // points.
    while (!fits() && !(size < 6)) {
      size = static_cast<float>(size - 0.2);
      SetPrinterFont(printer, size, font);
    }
    if (fits() || printer.IsLandscape()) return;
    const MessageAnswer answer = Host().Message(
        "The printout will not fit on the page at a reasonable font size in portrait orientation.  "
        "Would you like to use landscape orientation?",
        "", MessageIcon::Question, MessageButtons::YesNo, 1);
    if (answer != MessageAnswer::Yes) return;
    printer.SetLandscape(true);
  }
}

void FitPrinterFontToText(ReportPrinter& printer, std::string_view text, float largest, std::string_view font) {
  // The lines are measured one by one: CR LF, a lone LF or a lone CR ends each.
  std::vector<std::string_view> lines;
  std::size_t from = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
      lines.push_back(text.substr(from, i - from));
      if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
      from = i + 1;
    }
  }
  const double room = printer.ScaleWidth() + printer.ScaleLeft();
  const auto widest = [&] {
    double w = 0;
    for (std::string_view line : lines) w = std::max(w, printer.TextWidth(line));
    return w;
  };
  SetPrinterFont(printer, largest, font);
  double width = widest();
  if (width <= room) return;
  // Widths grow with the size; start from the proportional size and step down
  // until the hinted widths fit as well.
  int tenths = static_cast<int>(std::floor(largest * room / width * 10));
  for (tenths = std::min(tenths, static_cast<int>(std::floor(largest * 10)) - 1); tenths > 10; --tenths) {
    SetPrinterFont(printer, static_cast<float>(tenths / 10.0), font);
    if (widest() <= room) return;
  }
  SetPrinterFont(printer, 1, font);
}

}  // namespace trovalin
