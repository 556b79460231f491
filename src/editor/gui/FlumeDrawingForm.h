#pragma once
// The printable flume drawing page: a white, page-sized window with the bottom
// profile, the three dimensioned sections, both end views and the title block.
// Shown for "printer" it asks and prints the sheet as one page, laid out at
// the printer's page size; shown for "clipboard" it stays on screen with the
// instruction to capture it.
#include <QDialog>
#include <QFont>
#include <array>
#include <memory>
#include <string>

#include "editor/FlumeDrawingPage.h"
#include "editor/gui/SketchView.h"

class QLabel;
class QPainter;
class QPrinter;

namespace trovalin {

// Paints a whole sheet laid out in twips into `target` (device units) at one
// scale: the six pictures of `window` in their places and the title block.
void PaintFlumeDrawingSheet(QPainter& painter, const QRectF& target, const FlumeDrawingLayout& layout,
                            const SketchWindow& window, const FlumeDrawingTitles& titles, const QFont& font,
                            const PaintOptions& options);

// The sheet laid out at the printable area of a page of `dpiX` by `dpiY`
// dots per inch, and the page's sketch drawn on it for `flume` with the
// texts measured by `measurer`: what a printout paints.
struct PrintedFlumeDrawing {
  FlumeDrawingLayout Layout;
  SketchWindow Sketch;
};
PrintedFlumeDrawing DrawPrintedFlumeDrawing(const QRectF& printable, double dpiX, double dpiY,
                                            const FlumeRecord& flume, const TextMeasurer* measurer);

// Lays the sheet out at the printable area of `printer`, draws `flume` on it
// and prints it as one page (the printer's document is begun and ended by the
// caller). `blackLines` prints every line and outline black.
void PrintFlumeDrawingSheet(QPainter& painter, const QRectF& printable, const FlumeRecord& flume,
                            const FlumeDrawingTitles& titles, const QFont& font, bool blackLines);

class FlumeDrawingForm : public QDialog {
  Q_OBJECT

 public:
  explicit FlumeDrawingForm(QWidget* parent = nullptr);
  ~FlumeDrawingForm() override;

  // DestinationFlag: "printer" or "clipboard" (any case), set before the window is shown.
  void SetDestination(const std::string& destination);
  // The output of the destination; runs once when the window is first shown.
  void Activate();

  SketchWindow& Sketch() { return sketch_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayoutSheet();
  void DrawSheet();
  void PrintOnPrinter();

  QLabel* destinationFlag_ = nullptr;
  QWidget* container_ = nullptr;
  std::array<SketchView*, kSceneCount> views_{};
  QLabel* flumeTitle_ = nullptr;
  QLabel* fileName_ = nullptr;
  QLabel* date_ = nullptr;
  std::unique_ptr<QtTextMeasurer> measurer_;
  // The flume as the window is made, just after the output's save: the sheet
  // and its title block show and print this one, so what it prints is what
  // the file and revision it names hold, whatever is committed meanwhile.
  FlumeRecord flume_;
  SketchWindow sketch_;
  FlumeDrawingLayout layout_;
  FlumeDrawingTitles titles_;
  bool activated_ = false;
  bool drawing_ = false;
};

}  // namespace trovalin
