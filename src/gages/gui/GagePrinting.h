#pragma once
// Wall gages and the printer test on the program's printer at true scale: a
// display list in millimetres of the printable area is mapped to the printer's
// device at its exact resolution, so 1 mm of the list is 1 mm on paper (and in
// a PDF). A tiled gage is one document with a page per tile.
#include <QFont>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "gages/GageDrawing.h"

class QPaintDevice;
class QPainter;
class QWidget;

namespace trovalin {

// Text sizes on a paint device, in millimetres.
class DeviceTextMeasure : public GageTextMeasure {
 public:
  explicit DeviceTextMeasure(QPaintDevice* device) : device_(device) {}
  double TextWidth(std::string_view text, std::string_view font, double points) const override;
  double TextHeight(std::string_view text, std::string_view font, double points) const override;

 private:
  QPaintDevice* device_;
};

QFont GageFont(std::string_view family, double points);

// Draws one page of a display list; `dotsPerMm` is the device's resolution,
// `printableHeight` the height (mm) whose bottom is the list's y = 0.
void DrawGagePage(QPainter& painter, const GagePage& page, double dotsPerMm, double printableHeight);

// The printable area of the program's printer, mm.
double PrinterPrintableWidth();
double PrinterPrintableHeight();

// Prints gage g of the rows with the flume's settings (CurrentFlume, the
// display units, the fonts and the active printer ratio); the rounding
// warning follows the last page. Messages go to the host; what cannot stand
// inside the page is asked about first. `status` is given each caption of the
// busy notice as well ("Printing...page N" before each tile). False when
// nothing was printed.
bool PrintWallGage(int g, int reference, float z, int decimals, const RatingRowList& rows, int ticksPerLabel,
                   int firstLabelTick, const ConditionFlags& tableConditions,
                   const std::function<void(const std::string&)>& status = {});

// Prints the calibration's test line and returns its nominal length (m).
float PrintPrinterTest();

// A failure of the printer told in the exclamation box "Printer error"; a PDF
// file that could not be written is told as a file that could not be saved.
void ReportPrinterError(const std::exception& e);
// The printer dialog over `parent`; a failure is told in a box of no title.
void ChangePrinter(QWidget* parent);

}  // namespace trovalin
