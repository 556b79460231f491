#include "printing/PrinterFonts.h"

#include <cmath>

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
  printer.SetScaleLeft(-(leftMargin - 0.35) * 1440);
  const std::string font = Settings().ReportsFont;
  const auto fits = [&] {
    return printer.TextWidth(sampleLine) <= printer.ScaleWidth() + printer.ScaleLeft();
  };
  for (;;) {
    SetPrinterFont(printer, 10, font);
    float size = printer.FontSize();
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

}  // namespace trovalin
