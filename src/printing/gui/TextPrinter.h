#pragma once
// The program's one printer: the system's default printer when there is one,
// else (and whenever the program runs without a screen, as the tests do) a PDF
// file. Text is printed line by line in twips as the report printouts expect:
// a document begins with its first visible text, and a line that would run past
// the bottom of the page starts a new page by itself, so no line is ever lost.
#include <QFont>
#include <QPrinter>
#include <QRectF>
#include <QString>
#include <memory>

#include "printing/PrinterFonts.h"

class QPainter;

namespace trovalin {

class TextPrinter : public ReportPrinter {
 public:
  TextPrinter();
  ~TextPrinter() override;

  QPrinter& Device() { return *printer_; }
  // Sends every following document to this PDF file (replaced at the end of
  // each document), instead of a system printer.
  void UsePdfFile(const QString& path);
  bool PrintsToPdf() const { return printer_->outputFormat() == QPrinter::PdfFormat; }
  QString PdfFile() const { return pdfPath_; }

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
  // Ends the document: the printer prints it (or the PDF file is put in place).
  // Throws PlatformError when the PDF file cannot be written.
  void EndDoc();
  // Discards the document begun, if any.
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
  void Line(std::string_view text, bool endLine);
  double LineHeight() const;
  double DeviceFromTwips(double twips) const;

  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
  QFont font_;
  QString pdfPath_;      // where a PDF document goes
  QString pdfTemp_;      // the file being written
  QString pdfTarget_;    // where it goes when the document ends
  double scaleLeft_ = 0;
  double x_ = 0;
  double y_ = 0;
  int page_ = 0;
};

// The program-wide printer.
TextPrinter& Printer();

// The report printouts' font services on the program's printer.
void SetPrinterFont(float points, std::string_view name);
void RefreshPrinterFont();
void FitPrinterFontToLine(std::string_view sampleLine, float leftMargin, bool portrait);

}  // namespace trovalin
