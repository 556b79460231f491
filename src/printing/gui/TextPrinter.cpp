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
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "model/AppState.h"
#include "platform/CheckedMath.h"
#include "model/AppSettings.h"
#include "printing/ReportFiles.h"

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

}  // namespace

TextPrinter::TextPrinter() {
  const QPrinterInfo system = QPrinterInfo::defaultPrinter();
  if (!Headless() && !system.isNull()) {
    printer_ = std::make_unique<QPrinter>(system, QPrinter::HighResolution);
  } else {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    UsePdfFile(QString());
  }
  font_ = QFont(QString::fromStdString(Settings().ReportsFont));
  font_.setPointSizeF(10);
}

TextPrinter::~TextPrinter() { KillDoc(); }

void TextPrinter::UsePdfFile(const QString& path) {
  KillDoc();
  printer_->setOutputFormat(QPrinter::PdfFormat);
  // A sheet's unprintable border, as on an office printer.
  printer_->setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
  pdfPath_ = path;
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
    QString target = pdfPath_;
    if (target.isEmpty()) {
      // Beside the user's files; a run without a screen keeps its printouts out of them.
      const QString folder = Headless()                  ? QDir::tempPath()
                             : App().LastFolder.empty() ? QDir::homePath()
                                                        : QString::fromStdString(App().LastFolder);
      target = QDir(folder).filePath(QStringLiteral("Trovalin Printout.pdf"));
    }
    // The document is written beside its file and put in place when it ends.
    QTemporaryFile temp(QFileInfo(target).absolutePath() + QStringLiteral("/.printout-XXXXXX.pdf"));
    temp.setAutoRemove(false);
    if (!temp.open()) throw PlatformError(kPrinterError, "Printer error");
    pdfTemp_ = temp.fileName();
    temp.close();
    printer_->setOutputFileName(pdfTemp_);
    pdfTarget_ = target;
  }
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(printer_.get())) {
    painter_.reset();
    if (!pdfTemp_.isEmpty()) QFile::remove(pdfTemp_);
    pdfTemp_.clear();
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
  if (!pdfTemp_.isEmpty()) {
    const QString temp = pdfTemp_;
    pdfTemp_.clear();
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(pdfTarget_).constData()) != 0) {
      const int e = errno;
      QFile::remove(temp);
      throw PlatformError(FileErrorNumber(e), std::strerror(e));
    }
  }
}

void TextPrinter::KillDoc() {
  x_ = 0;
  y_ = 0;
  page_ = 0;
  if (DocumentOpen()) {
    printer_->abort();
    painter_->end();
  }
  painter_.reset();
  if (!pdfTemp_.isEmpty()) {
    QFile::remove(pdfTemp_);
    pdfTemp_.clear();
  }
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

}  // namespace trovalin
