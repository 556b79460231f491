/*
 * Lays a flume drawing sheet out in twips and shows it in a white dialog, which then prints it or
 * tells how to capture it. The constructor lays the sheet out at the printer's page size, capped
 * to the screen's height, and builds one sketch with a view for each of its scenes plus three
 * title labels above the profile. Each resize lays the sheet out again at the window's size, moves
 * the views and labels, and redraws the sketch once, with `drawing_` holding back nested redraws.
 * On the first show, `Activate` is queued; it reads the destination text left by `SetDestination`
 * and either prints or shows a message. Printing does not copy the screen: it lays the sheet out
 * afresh at the printable area and paints it there at one scale.
 */
#include "editor/gui/FlumeDrawingForm.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cctype>
#include <ctime>

#include "model/Document.h"
#include "platform/UserInterface.h"
#include "model/AppSettings.h"
#include "printing/gui/PrintJob.h"
#include "printing/gui/TextPrinter.h"
#include "ui/ErrorReporter.h"
#include "ui/WindowPlacement.h"
#include "ui/QtText.h"

namespace trovalin {

namespace {

// With 1440 twips to the inch, as the printer layout below uses, 15 twips per pixel is 96 pixels
// per inch, and 20 twips per point is 72 points per inch.
constexpr double kTwipsPerPixel = 15;
constexpr double kTwipsPerPoint = 20;

// The sizes a sketch window's surfaces take from a sheet laid out in twips, in
// pixels of the design screen.
SketchSurfaceSizes SurfacesOf(const FlumeDrawingLayout& l) {
  // Each twip size is divided by 15: a profile 4500 twips wide gives a 300 px surface. Section
  // surfaces take their size from channel 0 and end surfaces from channel 3.
  SketchSurfaceSizes s;
  s.ProfileWidth = static_cast<float>(l.Profile.Width / kTwipsPerPixel);
  s.ProfileHeight = static_cast<float>(l.Profile.Height / kTwipsPerPixel);
  s.SectionWidth = static_cast<float>(l.Channels[0].Width / kTwipsPerPixel);
  s.SectionHeight = static_cast<float>(l.Channels[0].Height / kTwipsPerPixel);
  s.EndWidth = static_cast<float>(l.Channels[3].Width / kTwipsPerPixel);
  s.EndHeight = static_cast<float>(l.Channels[3].Height / kTwipsPerPixel);
  return s;
}

// The profile has its own rectangle. Every other scene index is used directly as an index into
// `Channels`, so it must be a valid channel index.
const SheetRect& PlaceOf(const FlumeDrawingLayout& l, int scene) {
  return scene == PicProfile ? l.Profile : l.Channels[scene];
}

SketchWindow NewDrawingSketch(const TextMeasurer* measurer, const FlumeDrawingLayout& layout,
                              const FlumeRecord& flume) {
  // The sketch keeps the address of `flume`, so the record must outlive the sketch: the window's
  // own `flume_` member, or the caller's record while printing.
  SketchWindow w = MakeFlumeDrawingSketch(measurer, SurfacesOf(layout), SketchControlSizes{});
  w.CurrentFlume = &flume;
  // The setting is read each time the sketch asks, not taken once when the sketch is made.
  w.WaterSurfaceMenuChecked = [](int p) { return Settings().ShowWSP(p); };
  return w;
}

// The font is taken by value, so the caller's font keeps its weight.
QFont BoldFont(QFont font) {
  font.setBold(true);
  return font;
}

// The page the window takes: the printer's page, in twips.
QSizeF PrinterPageTwips() {
  // The full page including margins, in points; for example A4's 595 x 842 pt becomes 11900 x
  // 16840 twips.
  const QRectF page = Printer().Device().pageLayout().fullRectPoints();
  return {page.width() * kTwipsPerPoint, page.height() * kTwipsPerPoint};
}

}  // namespace

void PaintFlumeDrawingSheet(QPainter& painter, const QRectF& target, const FlumeDrawingLayout& layout,
                            const SketchWindow& window, const FlumeDrawingTitles& titles, const QFont& font,
                            const PaintOptions& options) {
  // Written as `!(x > 0)`, so a NaN size is refused along with zero and negative sizes, and
  // nothing is painted.
  if (!(layout.Width > 0) || !(layout.Height > 0)) return;
  // One scale for both axes keeps the sheet's proportions. For example, a 1000 x 1000 target and a
  // 12000 x 15000 twip sheet give min(0.083, 0.067) = 0.067, so the sheet fills the height and
  // leaves the right part of the target unpainted.
  const double scale = std::min(target.width() / layout.Width, target.height() / layout.Height);
  auto toTarget = [&](const SheetRect& r) {
    return QRectF(target.left() + r.Left * scale, target.top() + r.Top * scale, r.Width * scale, r.Height * scale);
  };
  painter.save();
  // Only the scaled sheet is whitened; any spare part of the target is left as it was.
  painter.fillRect(QRectF(target.topLeft(), QSizeF(layout.Width * scale, layout.Height * scale)), Qt::white);
  for (int i = 0; i < kSceneCount; ++i) {
    // A scene the window does not have leaves its place blank.
    if (window.HasScene(i)) PaintScene(painter, window.Scene(i), font, toTarget(PlaceOf(layout, i)), options);
  }

  // The title block above the profile, in the fonts of the screen scaled with the sheet.
  const double pixelScale = scale * kTwipsPerPixel;
  auto scaled = [&](QFont f) {
    const QFontMetricsF screen(f);
    // The text height the font has on screen, times the device units per screen pixel, times 0.8,
    // rounded to a whole pixel size and never below 1. For example, height 16 and pixelScale 4
    // give 51.2, which becomes 51.
    f.setPixelSize(std::max(1, static_cast<int>(screen.height() * pixelScale * 0.8 + 0.5)));
    return f;
  };
  const QFont plain = scaled(font);
  const QFont bold = scaled(BoldFont(font));
  const QRectF profile = toTarget(layout.Profile);
  // Measured on the painter's device, so a printer's resolution sets the line heights.
  const double fileHeight = QFontMetricsF(plain, painter.device()).height();
  const double titleHeight = QFontMetricsF(bold, painter.device()).height();
  painter.setPen(Qt::black);
  painter.setFont(plain);
  // The file name and the date share one rectangle, one aligned left and one aligned right; the
  // title's line is stacked above it.
  const QRectF fileLine(profile.left(), profile.top() - fileHeight, profile.width(), fileHeight);
  painter.drawText(fileLine, Qt::AlignLeft | Qt::AlignVCenter, Q(titles.FileName));
  painter.drawText(fileLine, Qt::AlignRight | Qt::AlignVCenter, Q(titles.Date));
  painter.setFont(bold);
  painter.drawText(QRectF(profile.left(), profile.top() - fileHeight - titleHeight, profile.width(), titleHeight),
                   Qt::AlignHCenter | Qt::AlignVCenter, Q(titles.Title));
  painter.restore();
}

PrintedFlumeDrawing DrawPrintedFlumeDrawing(const QRectF& printable, double dpiX, double dpiY,
                                            const FlumeRecord& flume, const TextMeasurer* measurer) {
  // Laid out afresh at the printer's size, so the sheet uses the whole page.
  PrintedFlumeDrawing printed;
  // Device pixels divided by dots per inch give inches, and times 1440 give twips: 4800 dots at
  // 600 dpi become 8 in, which is 11520 twips.
  printed.Layout = LayoutFlumeDrawingPage(printable.width() / dpiX * 1440, printable.height() / dpiY * 1440);
  printed.Sketch = NewDrawingSketch(measurer, printed.Layout, flume);
  DrawFlumeDrawingPage(printed.Sketch, flume);
  return printed;
}

void PrintFlumeDrawingSheet(QPainter& painter, const QRectF& printable, const FlumeRecord& flume,
                            const FlumeDrawingTitles& titles, const QFont& font, bool blackLines) {
  // Measures texts in the given font; it lives on this frame until the sheet is painted.
  QtTextMeasurer measurer(font);
  const PrintedFlumeDrawing printed = DrawPrintedFlumeDrawing(
      printable, painter.device()->logicalDpiX(), painter.device()->logicalDpiY(), flume, &measurer);
  PaintOptions options;
  options.BlackLines = blackLines;
  // Painted into the same printable rectangle the layout was made for, so the sheet fills it.
  PaintFlumeDrawingSheet(painter, printable, printed.Layout, printed.Sketch, titles, font, options);
}

FlumeDrawingForm::FlumeDrawingForm(QWidget* parent) : QDialog(parent) {
  setObjectName("FlumeDrawingForm");
  setWindowTitle("Flume Drawing Form");
  // Together with the white palette, the dialog's background is painted white.
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  setPalette(white);

  // The hidden label only stores the destination text, which `Activate` reads later.
  destinationFlag_ = new QLabel(this);
  destinationFlag_->setObjectName("DestinationFlag");
  destinationFlag_->hide();

  container_ = new QWidget(this);
  container_->setObjectName("PicContainer");
  measurer_ = std::make_unique<QtTextMeasurer>(font());
  flume_ = Document().CurrentFlume;

  // A first layout at the printer's page, cut to the screen's height.
  const QSizeF page = PrinterPageTwips();
  // The screen of the parent window when there is one.
  const QRect screen = AvailableScreenArea(parent != nullptr ? parent : this);
  // Letter paper, 12240 x 15840 twips, becomes 816 x 1056 px.
  QSize inner(static_cast<int>(page.width() / kTwipsPerPixel), static_cast<int>(page.height() / kTwipsPerPixel));
  const int frame = FrameMargins(this).top() + FrameMargins(this).bottom();
  // Only the height is cut, and never below 200 px, so on a short screen the sheet is laid out
  // with other proportions than the page.
  if (inner.height() > screen.height() - frame) inner.setHeight(std::max(200, screen.height() - frame));
  layout_ = LayoutFlumeDrawingPage(inner.width() * kTwipsPerPixel, inner.height() * kTwipsPerPixel);
  // The sketch must exist before the views are made, since each view takes the address of one of
  // its scenes.
  sketch_ = NewDrawingSketch(measurer_.get(), layout_, flume_);

  static constexpr const char* kViewNames[kSceneCount] = {"PicChannel_0", "PicChannel_1", "PicChannel_2",
                                                          "PicChannel_3", "PicChannel_4", "PicProfile"};
  for (int i = 0; i < kSceneCount; ++i) {
    views_[i] = new SketchView(&sketch_.Scene(i), container_);
    views_[i]->setObjectName(kViewNames[i]);
    // A view whose surface changes size redraws the whole sheet; `DrawSheet` ignores the signal
    // while a layout or draw is under way.
    connect(views_[i], &SketchView::SurfaceResized, this, [this] { DrawSheet(); });
  }
  flumeTitle_ = new QLabel(container_);
  flumeTitle_->setObjectName("FlumeTitleLabel");
  flumeTitle_->setFont(BoldFont(font()));
  flumeTitle_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  fileName_ = new QLabel(container_);
  fileName_->setObjectName("FilenameLabel");
  fileName_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  date_ = new QLabel(container_);
  date_->setObjectName("DateLabel");
  date_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  // Built once with the time of opening, so the screen and the printout show the same date.
  titles_ = BuildFlumeDrawingTitles(flume_, Document().CurrentFlumePath, std::time(nullptr));
  flumeTitle_->setText(Q(titles_.Title));
  fileName_->setText(Q(titles_.FileName));
  date_->setText(Q(titles_.Date));

  // A hidden window receives its resize event only when shown, so `LayoutSheet` is called
  // directly: the view geometries read below must be known now.
  resize(inner);
  move(screen.topLeft());
  LayoutSheet();
  // Never so small that the title block's texts no longer fit above the profile.
  const double share = std::max(0.1, static_cast<double>(views_[PicProfile]->width()) / std::max(1, width()));
  const int texts = std::max(flumeTitle_->sizeHint().width(), fileName_->sizeHint().width() + date_->sizeHint().width() + 8);
  // The margin above the profile, where its two lines stand, grows with the width.
  const double above = std::max(0.01, static_cast<double>(views_[PicProfile]->y()) / std::max(1, width()));
  const int lines = flumeTitle_->sizeHint().height() + fileName_->sizeHint().height();
  const int minWidth = static_cast<int>(std::ceil(std::max(texts / share, lines / above)));
  // Each of its three rows keeps room for its sketch and the sketch's captions.
  setMinimumSize(minWidth, minWidth);
}

FlumeDrawingForm::~FlumeDrawingForm() {
  // The pictures tell the sketch's scenes when they go: they go before the sketch.
  for (SketchView*& view : views_) {
    // Members are destroyed before the QDialog base deletes its children, so without this the
    // views would outlive `sketch_`, whose scenes they point at.
    delete view;
    view = nullptr;
  }
}

void FlumeDrawingForm::SetDestination(const std::string& destination) {
  // Stored in the hidden label; it takes effect only at the first show.
  destinationFlag_->setText(Q(destination));
}

void FlumeDrawingForm::LayoutSheet() {
  // The container always covers the whole window.
  container_->setGeometry(rect());
  // The sheet is laid out again at the window's size: an 800 px wide window is 12000 twips.
  layout_ = LayoutFlumeDrawingPage(width() * kTwipsPerPixel, height() * kTwipsPerPixel);
  auto pixels = [](const SheetRect& r) {
    // Each twip edge is rounded to the nearest pixel, not truncated.
    return QRect(static_cast<int>(r.Left / kTwipsPerPixel + 0.5), static_cast<int>(r.Top / kTwipsPerPixel + 0.5),
                 static_cast<int>(r.Width / kTwipsPerPixel + 0.5), static_cast<int>(r.Height / kTwipsPerPixel + 0.5));
  };
  // Signals emitted while the views are moved are held back, so the single `DrawSheet` below draws
  // with every size in place.
  drawing_ = true;
  for (int i = 0; i < kSceneCount; ++i) views_[i]->setGeometry(pixels(PlaceOf(layout_, i)));
  drawing_ = false;
  const QRect profile = views_[PicProfile]->geometry();
  const int fileHeight = fileName_->sizeHint().height();
  const int titleHeight = flumeTitle_->sizeHint().height();
  // The file name at the left of the title block's lower line, the date at its right.
  const int dateWidth = std::min(profile.width(), date_->sizeHint().width());
  fileName_->setGeometry(profile.left(), profile.top() - fileHeight, profile.width() - dateWidth, fileHeight);
  // `QRect::right()` is left + width - 1, so adding 1 puts the date's right edge on the profile's.
  date_->setGeometry(profile.right() + 1 - dateWidth, profile.top() - fileHeight, dateWidth, fileHeight);
  flumeTitle_->setGeometry(profile.left(), profile.top() - fileHeight - titleHeight, profile.width(), titleHeight);
  DrawSheet();
}

void FlumeDrawingForm::DrawSheet() {
  // A resize that a draw causes does not start another draw.
  if (drawing_) return;
  drawing_ = true;
  for (int i = 0; i < kSceneCount; ++i) {
    const QSize s = views_[i]->size();
    // A view with no area keeps its scene's previous surface size.
    if (s.width() > 0 && s.height() > 0) {
      sketch_.Scene(i).SetSurfaceSize(static_cast<float>(s.width()), static_cast<float>(s.height()));
    }
  }
  DrawFlumeDrawingPage(sketch_, flume_);
  drawing_ = false;
}

void FlumeDrawingForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show queues `Activate`; later shows of the same window do nothing more.
  if (activated_) return;
  activated_ = true;
  // After the window is on screen, as the output question stands over it.
  QTimer::singleShot(0, this, [this] { Activate(); });
}

void FlumeDrawingForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayoutSheet();
}

void FlumeDrawingForm::Activate() {
  // Compared in lower case: "Printer" and "PRINTER" both match. Any other text leaves the window
  // open and shows nothing.
  std::string destination = destinationFlag_->text().toStdString();
  std::transform(destination.begin(), destination.end(), destination.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The window closes whether the answer is yes or no.
  if (destination == "printer") {
    if (Host().Message("Print flume drawing on printer?", "", MessageIcon::Question, MessageButtons::YesNo) ==
        MessageAnswer::Yes) {
      PrintOnPrinter();
    }
    // Printing draws its own black copy of the sheet, so the screen keeps its colours.
    accept();
  } else if (destination == "clipboard") {
    // The window stays open so that it can be captured.
    Host().Message(
        "To copy the flume drawing to the clipboard, clear this message box by clicking OK, then press "
        "Alt-PrintScreen on your keyboard.",
        "", MessageIcon::Information);
  }
}

void FlumeDrawingForm::PrintOnPrinter() {
  // When the printout cannot be prepared, nothing is printed.
  if (!PreparePrintout("Flume Drawing")) return;
  RunPrintJob(
      [this] {
        TextPrinter& printer = Printer();
        // Any document still open on the printer is dropped before the drawing's page is begun.
        printer.KillDoc();
        QPainter& painter = printer.BeginGraphics();
        // The same flume copy and titles as the screen, so the printout matches the window.
        PrintFlumeDrawingSheet(painter, printer.PrintableArea(), flume_, titles_, font(),
                               Settings().PrintBlueLines_In_BlackAndWhite);
        printer.EndDoc();
      },
      ReportAsTrappedError("FlumeDrawingForm_Activate"));
}

}  // namespace trovalin
