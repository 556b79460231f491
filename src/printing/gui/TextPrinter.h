#pragma once
// The program's one printer: a print queue of the system (through CUPS), or
// "Print to PDF file", where each printout goes to the PDF file the user names
// for it (PreparePrintout). At start it is the printer chosen last (the
// settings' PrinterName), else the system's default printer, else PDF files;
// without a screen it prints to PDF files unless a queue is chosen.
//
// Text is printed line by line in twips as the report printouts expect: a
// document begins with its first visible text, and a line that would run past
// the bottom of the page starts a new page by itself, so no line is ever lost.
// A PDF file is written through the atomic writer: it replaces the old file
// only when the document has ended, keeping the old file's permissions. A
// document for a print queue is written to a file of the temporary folder and
// handed to the queue when it ends; one that cannot be written whole there,
// and a queue that does not take it, are told (PrintoutNotDelivered).
#include <QFont>
#include <QPageLayout>
#include <QPrinter>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTemporaryFile>
#include <memory>
#include <string>
#include <string_view>

#include "platform/AtomicFile.h"
#include "platform/CheckedMath.h"
#include "printing/PrinterFonts.h"

class QWidget;

class QPainter;

namespace trovalin {

// A printout that the print queue did not take (the queue is gone, the print
// server does not answer, the queue refuses jobs): nothing was printed. Its
// text is the whole message for the user: "Nothing was printed: " and why,
// naming the printer.
class PrintoutNotDelivered : public PlatformError {
 public:
  explicit PrintoutNotDelivered(const std::string& why);
};

// Tells that nothing was printed: a plain box with the printout's text.
void ReportPrintoutNotDelivered(const PrintoutNotDelivered& e);

class TextPrinter : public ReportPrinter {
 public:
  TextPrinter();
  ~TextPrinter() override;

  QPrinter& Device() { return *printer_; }
  // Prints on the system's print queue of that name; false, and nothing
  // changes, when the system has none of that name.
  bool UsePrinter(const QString& name);
  // "Print to PDF file": each document goes to the file named for it.
  void UsePdfFiles();
  // Sends every following document to this PDF file without asking, as a
  // run that nobody watches needs (replaced at the end of each document).
  void UsePdfFile(const QString& path);
  bool PrintsToPdf() const { return printer_->outputFormat() == QPrinter::PdfFormat; }
  // The file every document goes to without asking; empty when each asks.
  QString FixedPdfFile() const { return fixedPdf_; }
  // The file the next document goes to when printing to PDF files.
  void SetNextPdfFile(const QString& path) { nextPdf_ = path; }
  // The printer's name as the printer dialogs show it.
  QString DeviceName() const;
  // Takes what the printer dialog chose on Device(): a print queue, or PDF
  // files; the choice is kept in the settings (PrinterName).
  void TakeDialogChoice();

  bool IsLandscape() const override;
  void SetLandscape(bool landscape) override;
  double ScaleLeft() const override { return scaleLeft_; }
  void SetScaleLeft(double twips) override { scaleLeft_ = twips; }
  double ScaleWidth() const override;
  double ScaleHeight() const override;
  double CurrentX() const override { return x_; }
  void SetCurrentX(double twips) override { x_ = twips; }
  double CurrentY() const override { return y_; }
  void SetCurrentY(double twips) override { y_ = twips; }
  double TextWidth(std::string_view text) const override;
  double TextHeight(std::string_view text) const override;
  std::string FontName() const override;
  void SetFontName(std::string_view name) override;
  float FontSize() const override;
  void SetFontSize(float points) override;
  std::vector<std::string> InstalledFontNames() const override;
  void Print(std::string_view text) override;
  void PrintItem(std::string_view text) override;

  // Ends the page and continues on a new one.
  void NewPage();
  // Ends the document: it is handed to the print queue (or the PDF file is put
  // in place). Throws PrintoutNotDelivered when it cannot be written to the
  // temporary folder or the queue does not take it,
  // PlatformError when the PDF file cannot be written. An orientation
  // that the printout turned to (a graph's landscape page, a wide table's)
  // lasts for that printout only: the user's comes back.
  void EndDoc();
  // Discards the document begun, if any (and its orientation, as EndDoc).
  void KillDoc();
  bool DocumentOpen() const;
  int Page() const { return page_; }  // 1 on the first page, 0 without a document

  // For pictures: starts the document when needed and returns its painter, in
  // device pixels with the origin at the printable area's top left. Throws
  // PlatformError 482 when the printer cannot be used.
  QPainter& BeginGraphics();
  // The printable area in the painter's device pixels.
  QRectF PrintableArea() const;

 private:
  void Begin();
  void DropDocument();
  void DropSpool();
  void Line(std::string_view text, bool endLine);
  double LineHeight() const;
  double DeviceFromTwips(double twips) const;

  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
  QFont font_;
  QString fixedPdf_;     // where every PDF document goes, when set
  QString nextPdf_;      // where the next PDF document goes
  int document_ = -1;    // the document the engine writes, in memory
  AtomicFile pdf_;       // the PDF file it goes to
  std::unique_ptr<QTemporaryFile> spool_;  // the file a print queue is given
  // The orientation of the printer's or the user's choice.
  QPageLayout::Orientation chosenOrientation_ = QPageLayout::Portrait;
  double scaleLeft_ = 0;
  double x_ = 0;
  double y_ = 0;
  int page_ = 0;
};

// The program-wide printer.
TextPrinter& Printer();

// The page in force on the program's printer, in millimetres: the sheet in
// its orientation and the printable area on it (from the sheet's top left).
// Every true-scale drawing is laid out inside this area.
struct PrinterPage {
  QSizeF Paper;
  QRectF Printable;
  bool Landscape = false;
};
PrinterPage PageInForce();

// Before a printout: when the printer prints to PDF files, asks for the file
// in the program's file dialog, proposing "<flume file name> - <output>.pdf"
// in the last folder used and asking before an existing file is replaced;
// LastFolder follows the choice. False on Cancel: nothing is to be printed.
// True at once for a print queue (and for a fixed PDF file).
bool PreparePrintout(std::string_view output);

// The printer dialog on the program's printer; the printer chosen is the one
// every later printout uses, and the settings keep it. False on Cancel.
bool ChooseProgramPrinter(QWidget* parent);

// The report printouts' font services on the program's printer.
void SetPrinterFont(float points, std::string_view name);
void RefreshPrinterFont();
void FitPrinterFontToLine(std::string_view sampleLine, float leftMargin, bool portrait);

}  // namespace trovalin
