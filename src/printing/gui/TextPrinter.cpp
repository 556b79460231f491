#include "printing/gui/TextPrinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrinterInfo>
#include <sys/resource.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>
#include <string_view>

#include "model/AppState.h"
#include "platform/CheckedMath.h"
#include "platform/FileDescriptor.h"
#include "model/AppSettings.h"
#include "model/Document.h"
#include "platform/ShellText.h"
#include "platform/UserInterface.h"
#include "printing/gui/PrintQueue.h"
#include "ui/ComDialogForm.h"

namespace trovalin {
namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr int kPrinterError = 482;

// Without a screen there is nobody to take a sheet out of a printer.
bool Headless() {
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// CR LF, a lone LF or a lone CR each end a line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out.push_back(text.substr(from, i - from));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      from = i + 1;
    }
  }
  out.push_back(text.substr(from));
  return out;
}

// The PDF engine writes each page's size in whole points (A4 as 595 x 842).
// The boxes get the sheet's exact size: the top edge, from which every mark
// was placed, stays where it is, and the new text is no longer than the old,
// so no offset in the file moves. Returns 0 or the errno of the failure.
int CorrectPdfPageSizes(int fd, const QPageSize& size) {
  std::vector<uint8_t> read;
  if (const int e = ReadWholeFile(fd, read)) return e;
  const std::string bytes(read.begin(), read.end());
  const QSizeF mm = size.size(QPageSize::Millimeter);
  const double shortSide = std::min(mm.width(), mm.height()) * 72 / 25.4;
  const double longSide = std::max(mm.width(), mm.height()) * 72 / 25.4;
  const std::string start = "/MediaBox [0 0 ";
  for (std::size_t found = bytes.find(start); found != std::string::npos; found = bytes.find(start, found + 1)) {
    // Two sizes in whole points, as the engine writes them: "595.000000 842.000000]".
    const char* p = bytes.c_str() + found + start.size();
    char* end = nullptr;
    const long w = std::strtol(p, &end, 10);
    if (std::strncmp(end, ".000000 ", 8) != 0) continue;
    const long h = std::strtol(end + 8, &end, 10);
    if (std::strncmp(end, ".000000]", 8) != 0) continue;
    const std::size_t length = static_cast<std::size_t>(end + 8 - (bytes.c_str() + found)) - std::strlen("/MediaBox ");
    const double exactW = w > h ? longSide : shortSide;
    const double exactH = w > h ? shortSide : longSide;
    if (std::lround(exactW) != w || std::lround(exactH) != h) continue;  // another size: left alone
    if (std::fabs(exactW - w) < 1e-6 && std::fabs(exactH - h) < 1e-6) continue;
    std::string text;
    for (int decimals = 6; decimals >= 2; --decimals) {
      char out[96];
      std::snprintf(out, sizeof out, "[0 %.*f %.*f %ld", decimals, h - exactH, decimals, exactW, h);
      text = out;
      if (text.size() < length) break;
    }
    if (text.size() >= length) continue;
    // C's conversions follow the locale's separator; a PDF number has a point.
    std::replace(text.begin(), text.end(), ',', '.');
    text.append(length - text.size() - 1, ' ');
    text += ']';
    const off_t at = static_cast<off_t>(found + std::strlen("/MediaBox "));
    if (::pwrite(fd, text.data(), text.size(), at) != static_cast<ssize_t>(text.size())) return errno ? errno : EIO;
  }
  return 0;
}

// The PDF engine does not tell when it could not write its document (to
// memory, see NewDocumentBuffer): the document then lacks its end mark. 0 for
// a finished document, else the likely reason: the process's file-size limit,
// or a want of memory.
int UnfinishedPdfError(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errno;
  char tail[64] = {};
  const off_t from = st.st_size > static_cast<off_t>(sizeof tail) ? st.st_size - static_cast<off_t>(sizeof tail) : 0;
  const ssize_t n = ::pread(fd, tail, sizeof tail, from);
  if (n > 0 && std::string_view(tail, static_cast<std::size_t>(n)).find("%%EOF") != std::string_view::npos) return 0;
  rlimit limit {};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<rlim_t>(st.st_size) >= limit.rlim_cur)
    return EFBIG;
  return ENOMEM;
}

// The engine writes each document into memory, and the program copies it to
// its file: Qt's PDF engine (the queue's engine writes PDF as well) stops
// writing for good once a write has failed, so a printout that met a full
// disk would leave every later one empty; and only the program's own write
// can tell why a file could not be written. -1 with errno on a failure.
int NewDocumentBuffer() { return ::memfd_create("trovalin-printout", MFD_CLOEXEC); }

// The name under which the engine opens the buffer.
QString DocumentBufferName(int fd) { return QStringLiteral("/proc/self/fd/%1").arg(fd); }

// Why the engine could not make the printout, for the user.
std::string PreparationFailure(int e) {
  return std::string("the printout could not be prepared (") + std::strerror(e) +
         "), so it was not handed to the printer.";
}

// Why a printout could not be written to the temporary folder, for the user.
std::string SpoolFailure(const std::string& reason) {
  return "the printout could not be written to the temporary folder " + QDir::tempPath().toStdString() + " (" +
         reason + "), so it was not handed to the printer.";
}

}  // namespace

PrintoutNotDelivered::PrintoutNotDelivered(const std::string& why)
    : PlatformError(kPrinterError, "Nothing was printed: " + why) {}

void ReportPrintoutNotDelivered(const PrintoutNotDelivered& e) {
  Host().Message(e.what(), "Printer error", MessageIcon::Exclamation);
}

TextPrinter::TextPrinter() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  const std::string& chosen = Settings().PrinterName;
  bool placed = false;
  if (!Headless()) {
    if (chosen == kPdfFilePrinter) {
      UsePdfFiles();
      placed = true;
    } else if (!chosen.empty()) {
      placed = UsePrinter(QString::fromStdString(chosen));
    }
    // A printer chosen once but gone since gives way to the system's default.
    if (!placed) {
      const QPrinterInfo system = QPrinterInfo::defaultPrinter();
      placed = !system.isNull() && UsePrinter(system.printerName());
    }
  }
  if (!placed) UsePdfFiles();
  chosenOrientation_ = printer_->pageLayout().orientation();
  font_ = QFont(QString::fromStdString(Settings().ReportsFont));
  font_.setPointSizeF(10);
}

TextPrinter::~TextPrinter() { KillDoc(); }

bool TextPrinter::UsePrinter(const QString& name) {
  const QPrinterInfo info = QPrinterInfo::printerInfo(name);
  if (info.isNull() || name.isEmpty()) return false;
  KillDoc();
  fixedPdf_.clear();
  nextPdf_.clear();
  // An empty output file makes the printer print to its queue again.
  printer_->setOutputFileName(QString());
  printer_->setOutputFormat(QPrinter::NativeFormat);
  printer_->setPrinterName(name);
  chosenOrientation_ = printer_->pageLayout().orientation();
  return printer_->outputFormat() == QPrinter::NativeFormat && printer_->printerName() == name;
}

void TextPrinter::UsePdfFiles() {
  KillDoc();
  fixedPdf_.clear();
  nextPdf_.clear();
  printer_->setOutputFormat(QPrinter::PdfFormat);
  // A sheet's unprintable border, as on an office printer.
  printer_->setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
}

void TextPrinter::UsePdfFile(const QString& path) {
  UsePdfFiles();
  fixedPdf_ = path;
}

QString TextPrinter::DeviceName() const {
  return PrintsToPdf() ? QString::fromLatin1(kPdfFilePrinter) : printer_->printerName();
}

void TextPrinter::TakeDialogChoice() {
  KillDoc();
  nextPdf_.clear();
  if (PrintsToPdf()) {
    // The dialog's own file name is not used: each printout asks for its file.
    const QPageLayout layout = printer_->pageLayout();
    UsePdfFiles();
    printer_->setPageSize(layout.pageSize());
    printer_->setPageOrientation(layout.orientation());
    Settings().PrinterName = kPdfFilePrinter;
  } else {
    fixedPdf_.clear();
    Settings().PrinterName = printer_->printerName().toStdString();
  }
  chosenOrientation_ = printer_->pageLayout().orientation();
}

bool TextPrinter::IsLandscape() const { return printer_->pageLayout().orientation() == QPageLayout::Landscape; }

void TextPrinter::SetLandscape(bool landscape) {
  printer_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

double TextPrinter::ScaleWidth() const {
  return printer_->pageLayout().paintRect(QPageLayout::Inch).width() * kTwipsPerInch;
}

double TextPrinter::ScaleHeight() const {
  return printer_->pageLayout().paintRect(QPageLayout::Inch).height() * kTwipsPerInch;
}

double TextPrinter::DeviceFromTwips(double twips) const { return twips * printer_->resolution() / kTwipsPerInch; }

double TextPrinter::TextWidth(std::string_view text) const {
  const QFontMetricsF fm(font_, printer_.get());
  double widest = 0;
  for (std::string_view line : SplitLines(text)) {
    widest = std::max(widest, fm.horizontalAdvance(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()))));
  }
  return widest * kTwipsPerInch / printer_->resolution();
}

double TextPrinter::LineHeight() const {
  const QFontMetricsF fm(font_, printer_.get());
  return fm.lineSpacing() * kTwipsPerInch / printer_->resolution();
}

double TextPrinter::TextHeight(std::string_view text) const {
  return LineHeight() * static_cast<double>(SplitLines(text).size());
}

std::string TextPrinter::FontName() const { return font_.family().toStdString(); }

void TextPrinter::SetFontName(std::string_view name) {
  const double size = font_.pointSizeF();
  font_.setFamily(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  font_.setPointSizeF(size);
}

float TextPrinter::FontSize() const { return static_cast<float>(font_.pointSizeF()); }

void TextPrinter::SetFontSize(float points) {
  if (points > 0) font_.setPointSizeF(points);
}

std::vector<std::string> TextPrinter::InstalledFontNames() const {
  std::vector<std::string> out;
  for (const QString& f : QFontDatabase::families()) out.push_back(f.toStdString());
  return out;
}

bool TextPrinter::DocumentOpen() const { return painter_ != nullptr && painter_->isActive(); }

void TextPrinter::Begin() {
  if (DocumentOpen()) return;
  if (PrintsToPdf()) {
    const QString target = !fixedPdf_.isEmpty() ? fixedPdf_ : nextPdf_;
    nextPdf_.clear();
    if (target.isEmpty()) throw PlatformError(kPrinterError, "No file was chosen for the PDF printout");
    // Refused here, before anything is drawn, when the file may not be written.
    const std::string file = QFile::encodeName(target).toStdString();
    if (const FileFailure f = pdf_.Open(file)) ThrowFileWriteError(file, f);
  } else {
    // EndDoc copies the document here and hands this file to the queue.
    spool_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/trovalin-printout-XXXXXX"));
    if (!spool_->open()) {
      const std::string reason = spool_->errorString().toStdString();
      spool_.reset();
      throw PrintoutNotDelivered(SpoolFailure(reason));
    }
  }
  document_ = NewDocumentBuffer();
  if (document_ < 0) {
    const int e = errno;
    pdf_.Discard();
    DropSpool();
    throw PlatformError(kPrinterError, std::string("The printout could not be prepared: ") + std::strerror(e));
  }
  // A name without ".pdf" keeps the printer on its queue.
  printer_->setOutputFileName(DocumentBufferName(document_));
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(printer_.get())) {
    painter_.reset();
    DropDocument();
    throw PlatformError(kPrinterError, "Printer error");
  }
  page_ = 1;
}

void TextPrinter::NewPage() {
  if (DocumentOpen()) {
    if (!printer_->newPage()) throw PlatformError(kPrinterError, "Printer error");
    ++page_;
  }
  // Nothing printed yet: the next text simply starts at the top.
  x_ = 0;
  y_ = 0;
}

void TextPrinter::Line(std::string_view text, bool endLine) {
  const double height = LineHeight();
  if (!text.empty()) {
    if (y_ > 0 && y_ + height > ScaleHeight() + 0.5) NewPage();
    Begin();
    painter_->setFont(font_);
    painter_->setPen(Qt::black);
    const QFontMetricsF fm(font_, printer_.get());
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    painter_->drawText(QPointF(DeviceFromTwips(x_ - scaleLeft_), DeviceFromTwips(y_) + fm.ascent()), s);
    if (!endLine) x_ += fm.horizontalAdvance(s) * kTwipsPerInch / printer_->resolution();
  }
  if (endLine) {
    y_ += height;
    x_ = 0;
  }
}

void TextPrinter::Print(std::string_view text) {
  for (std::string_view line : SplitLines(text)) Line(line, true);
}

void TextPrinter::PrintItem(std::string_view text) {
  const std::vector<std::string_view> lines = SplitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) Line(lines[i], i + 1 < lines.size());
}

void TextPrinter::EndDoc() {
  x_ = 0;
  y_ = 0;
  page_ = 0;
  if (!DocumentOpen()) return;
  painter_->end();
  painter_.reset();
  const bool failed = printer_->printerState() == QPrinter::Error;
  // The engine says nothing when it could not finish its document.
  int unfinished = failed ? 0 : UnfinishedPdfError(document_);
  if (spool_) {
    std::string refused;
    if (unfinished == 0 && !failed) {
      std::vector<uint8_t> bytes;
      int e = ReadWholeFile(document_, bytes);
      if (e == 0) e = WriteWhole(spool_->handle(), bytes);
      if (e != 0) refused = SpoolFailure(std::strerror(e));
    } else if (!failed) {
      refused = PreparationFailure(unfinished);
    }
    // The job goes with the document's own page, before the orientation returns.
    const bool handed = failed || (refused.empty() && SubmitPrintJob(*printer_, spool_->fileName(), refused) > 0);
    DropDocument();
    printer_->setPageOrientation(chosenOrientation_);
    if (failed) throw PlatformError(kPrinterError, "Printer error");
    if (!handed) throw PrintoutNotDelivered(refused);
    return;
  }
  printer_->setPageOrientation(chosenOrientation_);
  if (failed) {
    DropDocument();
    throw PlatformError(kPrinterError, "Printer error");
  }
  const std::string file = pdf_.Target();
  if (unfinished == 0) unfinished = CorrectPdfPageSizes(document_, printer_->pageLayout().pageSize());
  if (unfinished == 0) {
    std::vector<uint8_t> bytes;
    unfinished = ReadWholeFile(document_, bytes);
    pdf_.Write(bytes);
  }
  if (unfinished != 0) {
    DropDocument();
    ThrowFileWriteError(file, SystemFailure(unfinished));
  }
  const FileFailure f = pdf_.Commit();
  DropDocument();
  if (f) ThrowFileWriteError(file, f);
}

void TextPrinter::KillDoc() {
  x_ = 0;
  y_ = 0;
  page_ = 0;
  if (DocumentOpen()) {
    printer_->abort();
    painter_->end();
    nextPdf_.clear();
    printer_->setPageOrientation(chosenOrientation_);
  }
  painter_.reset();
  DropDocument();
}

void TextPrinter::DropDocument() {
  pdf_.Discard();
  DropSpool();
  if (document_ >= 0) ::close(document_);
  document_ = -1;
}

void TextPrinter::DropSpool() {
  if (!spool_) return;
  spool_.reset();
  // Later documents, and the printer dialog, see the queue again.
  printer_->setOutputFileName(QString());
}

QPainter& TextPrinter::BeginGraphics() {
  Begin();
  return *painter_;
}

QRectF TextPrinter::PrintableArea() const {
  const QRect r = printer_->pageLayout().paintRectPixels(printer_->resolution());
  return QRectF(0, 0, r.width(), r.height());
}

TextPrinter& Printer() {
  static TextPrinter* printer = nullptr;
  if (printer == nullptr) {
    printer = new TextPrinter;
    // Goes with the application, before the window system does.
    qAddPostRoutine([] {
      delete printer;
      printer = nullptr;
    });
  }
  return *printer;
}

void SetPrinterFont(float points, std::string_view name) { SetPrinterFont(Printer(), points, name); }
void RefreshPrinterFont() { RefreshPrinterFont(Printer()); }
void FitPrinterFontToLine(std::string_view sampleLine, float leftMargin, bool portrait) {
  FitPrinterFontToLine(Printer(), sampleLine, leftMargin, portrait);
}

PrinterPage PageInForce() {
  const QPageLayout layout = Printer().Device().pageLayout();
  PrinterPage page;
  page.Paper = layout.fullRect(QPageLayout::Millimeter).size();
  page.Printable = layout.paintRect(QPageLayout::Millimeter);
  page.Landscape = layout.orientation() == QPageLayout::Landscape;
  return page;
}

bool PreparePrintout(std::string_view output) {
  TextPrinter& printer = Printer();
  if (!printer.PrintsToPdf() || !printer.FixedPdfFile().isEmpty()) return true;
  const std::string flume = StripExtension(ExtractFileName(Document().CurrentFlumePath));
  const std::string name = (flume.empty() ? std::string("Trovalin") : flume) + " - " + std::string(output) + ".pdf";
  const std::optional<std::string> chosen = ComDialogForm::ShowFileDialog(
      FileDialogComponent::ComDlgSavePdf, 0x280004 | kFlagOverwritePrompt, App().LastFolder, name);
  if (!chosen) return false;
  App().LastFolder = ExtractDirectory(*chosen);
  printer.SetNextPdfFile(QFile::decodeName(chosen->c_str()));
  return true;
}

bool ChooseProgramPrinter(QWidget* parent) {
  TextPrinter& printer = Printer();
  printer.KillDoc();
  if (!ComDialogForm::ShowPrinterDialog(printer.Device(), parent)) return false;
  printer.TakeDialogChoice();
  return true;
}

}  // namespace trovalin
