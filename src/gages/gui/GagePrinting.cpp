/*
 * Puts gage display lists, which are in millimetres of the printable area with y upward, onto the
 * program's printer. DeviceTextMeasure gives the layout builder text sizes in millimetres measured
 * on the printer device itself. PrintWallGage gathers the flume, display units, tables and
 * settings into the input of BuildPrintedWallGage, tells a refusal or asks about fit, then
 * PrintPages draws each page with DrawGagePage. PrintPrinterTest prints the calibration test line
 * through the same path. Failures during printing are thrown to the caller, which can hand them to
 * ReportPrinterError.
 */
#include "gages/gui/GagePrinting.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include "gages/PrinterCalibration.h"
#include "model/Document.h"
#include "model/GlobalTables.h"
#include "model/Units.h"
#include "platform/UserInterface.h"
#include "model/AppSettings.h"
#include "printing/gui/TextPrinter.h"
#include "ui/ComDialogForm.h"
#include "ui/ErrorReporter.h"
#include "ui/QtText.h"

namespace trovalin {
namespace {

constexpr double kMmPerInch = 25.4;

// Vertical dots per millimetre; heights use the vertical resolution and widths the horizontal one.
double DotsPerMm(const QPaintDevice* device) { return device->logicalDpiY() / kMmPerInch; }

}  // namespace

QFont GageFont(std::string_view family, double points) {
  QFont f(Q(family));
  // QFont takes only positive point sizes, so zero or a negative size falls back to 1 point.
  f.setPointSizeF(points > 0 ? points : 1);
  return f;
}

double DeviceTextMeasure::TextWidth(std::string_view text, std::string_view font, double points) const {
  const QFontMetricsF fm(GageFont(font, points), device_);
  // The advance in device dots is divided by the horizontal dots per millimetre: at 300 dpi that
  // is about 11.81 per mm, so 118 dots come to about 10 mm.
  return fm.horizontalAdvance(Q(text)) / (device_->logicalDpiX() / kMmPerInch);
}

// The text is not used: the height is the font's line height, the same for any text.
double DeviceTextMeasure::TextHeight(std::string_view, std::string_view font, double points) const {
  const QFontMetricsF fm(GageFont(font, points), device_);
  return fm.height() / DotsPerMm(device_);
}

void DrawGagePage(QPainter& painter, const GagePage& page, double dotsPerMm, double printableHeight) {
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  // Without antialiasing the black boxes are filled with hard edges and no blended edge pixels.
  painter.setRenderHint(QPainter::Antialiasing, false);
  // With a printable height of 250 mm, a box with Y 10 and Height 5 has its top edge 235 mm below
  // the printable top.
  for (const GageBox& b : page.Boxes) {
    // y upward from the printable bottom in the list, downward from its top on the device.
    painter.drawRect(QRectF(b.X * dotsPerMm, (printableHeight - b.Y - b.Height) * dotsPerMm, b.Width * dotsPerMm,
                            b.Height * dotsPerMm));
  }
  painter.setPen(Qt::black);
  painter.setBackgroundMode(Qt::TransparentMode);
  for (const GageText& t : page.Texts) {
    const QFont font = GageFont(t.Font, t.Points);
    painter.setFont(font);
    const QFontMetricsF fm(font, painter.device());
    // Top is measured upward like the boxes; the ascent moves the baseline down so that Top is the
    // text's top edge.
    painter.drawText(QPointF(t.X * dotsPerMm, (printableHeight - t.Top) * dotsPerMm + fm.ascent()), Q(t.Text));
  }
  painter.restore();
}

double PrinterPrintableWidth() { return PageInForce().Printable.width(); }
double PrinterPrintableHeight() { return PageInForce().Printable.height(); }

namespace {

// The pages as one document on the program's printer. The painter works on
// the whole sheet and the printable area is placed by its margins: a PDF
// engine's own printable origin is rounded and stands a tenth of a millimetre
// off the margins it was given.
void PrintPages(const std::vector<GagePage>& pages, double printableHeight,
                const std::function<void(std::size_t page)>& beforePage = {}) {
  TextPrinter& printer = Printer();
  printer.KillDoc();
  QPrinter& device = printer.Device();
  // The printable area is read before full-page mode is set, so it still holds the margins used
  // for the translation below.
  const QRectF area = device.pageLayout().paintRect(QPageLayout::Millimeter);
  const double dotsPerMm = device.resolution() / kMmPerInch;
  device.setFullPage(true);
  try {
    for (std::size_t i = 0; i < pages.size(); ++i) {
      // beforePage gets the page number counted from 1, before that page is started.
      if (beforePage) beforePage(i + 1);
      // A new sheet is started only between pages, never before the first one.
      if (i > 0) printer.NewPage();
      QPainter& painter = printer.BeginGraphics();
      painter.save();
      // The painter works on the whole sheet, so the origin is moved to the printable area's
      // top-left corner.
      painter.translate(area.left() * dotsPerMm, area.top() * dotsPerMm);
      DrawGagePage(painter, pages[i], dotsPerMm, printableHeight);
      painter.restore();
    }
    printer.EndDoc();
  } catch (...) {
    printer.KillDoc();
    device.setFullPage(false);
    throw;
  }
  device.setFullPage(false);
}

}  // namespace

bool PrintWallGage(int g, int reference, float z, int decimals, const RatingRowList& rows, int ticksPerLabel,
                   int firstLabelTick, const ConditionFlags& tableConditions,
                   const std::function<void(const std::string&)>& status) {
  UserInterface& ui = Host();
  const FlumeRecord& flume = Document().CurrentFlume;
  const GlobalTables& t = Tables();
  const DisplayUnits& u = Units();
  const AppSettings& s = Settings();
  WallGagePrintInput in;
  in.Marks.Gage = g;
  in.Marks.Reference = reference;
  in.Marks.Z = z;
  in.Marks.Decimals = decimals;
  in.Marks.HeadLabelKind = flume.WallGageHeadLabelKind;
  in.Marks.SillHeight = flume.SillHeight;
  in.Marks.LengthFactor = u.LengthFactor;
  in.Marks.DischargeFactor = u.DischargeFactor;
  // A ratio outside the calibration's limits (a damaged settings file) would
  // shrink or stretch every mark; such a printer prints uncorrected.
  in.Marks.Ratio = IsAcceptableRatio(s.ActivePrinterRatio) ? s.ActivePrinterRatio : 1.0f;
  in.TicksPerLabel = ticksPerLabel;
  in.FirstLabelTick = firstLabelTick;
  // Any g other than 0 takes the second label size factor.
  in.LabelSizeFactor = flume.WallGageLabelSizeFactor[g == 0 ? 0 : 1];
  in.LabelsFont = s.GageLabelsFont;
  in.NotesFont = s.GageNotesFont;
  // A discharge gage, or a head gage whose label kind is 1, is labelled in discharge units;
  // otherwise it uses length units.
  const bool flow = g == 1 || flume.WallGageHeadLabelKind == 1;
  // A unit with no entry in the tables gives an empty abbreviation or name, not a failure.
  const std::string length = t.LengthUnitAbbrevs.Contains(u.LengthUnit) ? t.LengthUnitAbbrevs[u.LengthUnit] : "";
  in.UnitAbbrev = flow ? (t.DischargeUnitAbbrevs.Contains(u.DischargeUnit) ? t.DischargeUnitAbbrevs[u.DischargeUnit] : "")
                       : length;
  in.UnitCaption = flow ? "Gage shows discharge in " +
                              (t.DischargeUnitNames.Contains(u.DischargeUnit) ? t.DischargeUnitNames[u.DischargeUnit] : "")
                        : "Gage shows upstream head in " + length;
  in.FlumePath = Document().CurrentFlumePath;
  in.Description = flume.Description.Padded();
  in.Revision = flume.Revision;
  in.TableConditions = tableConditions;

  const auto show = [&](const std::string& caption) {
    ui.Busy(caption);
    if (status) status(caption);
  };
  show("Printing...");
  DeviceTextMeasure measure(&Printer().Device());
  const double height = PrinterPrintableHeight();
  const PrintedWallGage gage = BuildPrintedWallGage(rows, in, PrinterPrintableWidth(), height, measure);
  // A refusal ends the busy notice before its message and prints nothing.
  if (!gage.Refusal.empty()) {
    ui.BusyEnd();
    ui.Message(gage.Refusal, "", MessageIcon::Exclamation, MessageButtons::Ok, 1);
    return false;
  }
  // What cannot stand inside the page is told before anything is printed.
  if (const std::string question = GageFitQuestion(gage); !question.empty()) {
    // Any answer other than Yes ends the print before a page is drawn.
    if (ui.Message(question, "", MessageIcon::Question, MessageButtons::YesNo, 1) != MessageAnswer::Yes) {
      ui.BusyEnd();
      return false;
    }
  }
  try {
    PrintPages(gage.Pages, height, [&](std::size_t page) {
      // Page captions are shown only for tiled gages; a single page keeps "Printing...".
      if (gage.Tiled) show("Printing...page " + std::to_string(page));
    });
  } catch (...) {
    ui.BusyEnd();
    throw;
  }
  ui.BusyEnd();
  // The rounding warning comes only after a print that completed.
  if (gage.RoundingWarning) ui.Message(kGageRoundingMessage, "", MessageIcon::Exclamation, MessageButtons::Ok, 1);
  return true;
}

// No busy notice and no catch: errors reach the caller. The returned length is in metres.
float PrintPrinterTest() {
  DeviceTextMeasure measure(&Printer().Device());
  const double height = PrinterPrintableHeight();
  const PrinterTestPage test =
      BuildPrinterTestPage(PrinterPrintableWidth(), height, Settings().GageNotesFont, measure);
  PrintPages({test.Page}, height);
  return test.NominalLength;
}

void ReportPrinterError(const std::exception& e) {
  // A file that could not be written is checked first, then a printout that was not delivered;
  // anything else goes to the general box.
  if (ReportIfFileWriteError(e)) return;
  if (const auto* lost = dynamic_cast<const PrintoutNotDelivered*>(&e)) {
    ReportPrintoutNotDelivered(*lost);
    return;
  }
  Host().Message(ErrorWithCode(e), "Printer error", MessageIcon::Exclamation, MessageButtons::Ok, 1);
}

void ChangePrinter(QWidget* parent) {
  try {
    ChooseProgramPrinter(parent);
  } catch (const std::exception& e) {
    Host().Message(ErrorWithCode(e), "", MessageIcon::Exclamation, MessageButtons::Ok, 1);
  }
  // Pending events run before returning, whether the printer dialog ended normally or failed.
  QCoreApplication::processEvents();
}

}  // namespace trovalin
