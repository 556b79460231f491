/*
 * A modal dialog in which the user sizes a sample "8" until it fills a blue box, and the point
 * size found becomes the stored screen text-size factor. Each showing starts the working size from
 * the stored factor through ClampTextSizeFactor. The Larger and Smaller buttons step it by one,
 * clamp it again and redraw CalibrationSample. OK stores it with StoreTextSizeFactor; Cancel and
 * Escape drop it; the close box asks before dropping a working size that differs from the stored
 * one.
 */
#include "gages/gui/CalibrateForm.h"

#include <QCloseEvent>
#include "gages/gui/DiscardQuestion.h"
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "gages/PrinterCalibration.h"
#include "platform/UserInterface.h"
#include "model/AppSettings.h"
#include "ui/WindowPlacement.h"
#include "ui/Dialogs.h"
#include "ui/WindowInstance.h"

namespace trovalin {
namespace {

// The window's design size in twips, turned into pixels by TwipsToPixels at the first showing.
constexpr int kDesignWidth = 4140;
constexpr int kDesignHeight = 5070;

// Picture1: the blue box and the sample digit at the working size.
class CalibrationSample : public QWidget {
 public:
  // The white background keeps the blue box and the black digit on white whatever the window's
  // palette; the minimum size keeps the box visible.
  CalibrationSample() {
    setObjectName("Picture1");
    setMinimumSize(160, 160);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
  }
  // Point size of the digit; the dialog overwrites it from the working size before every repaint
  // it asks for.
  int size = 86;

 protected:
  // The box spans the middle half of the width and 80% of the height; in a 200 by 200 widget that
  // is x 50..150 and y 20..180.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const double w = width(), h = height();
    painter.fillRect(QRectF(0.25 * w, 0.1 * h, 0.5 * w, 0.8 * h), QColor(0, 0, 255));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(size);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetricsF fm(font, this);
    const QString digit = QStringLiteral("8");
    const double tw = fm.horizontalAdvance(digit), th = fm.height();
    // The digit is centred by its advance and line height around 0.52 of the height; the ascent is
    // added because drawText places the baseline, not the top.
    painter.drawText(QPointF(0.5 * w - tw / 2, 0.52 * h - th / 2 + fm.ascent()), digit);
  }
};


}  // namespace

CalibrateForm::CalibrateForm(QWidget* parent) : QDialog(parent) {
  SetUpModalDialog(this, "CalibrateForm", "Calibrate Wall Gage Display");

  auto* instruction = new QLabel(
      "To obtain the most realistic screen representation of the relative size of text on printed wall gages, "
      "adjust the text below so that the \"8\" fills the blue box, then press OK.  THIS DOES NOT AFFECT THE ACTUAL "
      "SIZE OF TEXT ON THE PRINTED GAGE.");
  instruction->setObjectName("Label1");
  instruction->setWordWrap(true);
  instruction->setAutoFillBackground(true);
  instruction->setMargin(6);
  QPalette white = instruction->palette();
  white.setColor(QPalette::Window, Qt::white);
  instruction->setPalette(white);

  auto* frame = new QGroupBox;
  frame->setObjectName("Frame1");
  auto* sample = new CalibrationSample;
  sample_ = sample;
  auto* larger = new QPushButton("&Larger Text");
  larger->setObjectName("CmdSizeText_0");
  auto* smaller = new QPushButton("&Smaller Text");
  smaller->setObjectName("CmdSizeText_1");
  auto* sizeButtons = new QVBoxLayout;
  sizeButtons->addStretch(1);
  sizeButtons->addWidget(larger);
  sizeButtons->addWidget(smaller);
  sizeButtons->addStretch(1);
  auto* frameLayout = new QHBoxLayout(frame);
  frameLayout->addWidget(sample, 1);
  frameLayout->addLayout(sizeButtons);

  // With autoDefault off, giving focus to a size button does not make it the button Enter presses.
  for (QPushButton* b : {larger, smaller}) b->setAutoDefault(false);
  QPushButton *cancel = nullptr, *ok = nullptr;
  QHBoxLayout* buttons = CancelOkRow("&Cancel", true, cancel, ok);
  auto* all = new QVBoxLayout(this);
  all->addWidget(instruction);
  all->addWidget(frame, 1);
  all->addLayout(buttons);

  // Index 0 is a step up and index 1 a step down, as CmdSizeText_Click reads them.
  connect(larger, &QPushButton::clicked, this, [this] { CmdSizeText_Click(0); });
  connect(smaller, &QPushButton::clicked, this, [this] { CmdSizeText_Click(1); });
  connect(ok, &QPushButton::clicked, this, &CalibrateForm::CmdOK_Click);
  connect(cancel, &QPushButton::clicked, this, &CalibrateForm::CmdCancel_Click);
}

void CalibrateForm::ShowModal(QWidget* parent) { RunModal(*LoadedInstance<CalibrateForm>(parent)); }

void CalibrateForm::showEvent(QShowEvent* e) {
  // Sizing and centring happen once, so later showings keep the size and place the user left.
  if (!loaded_) {
    loaded_ = true;
    resize(TwipsToPixels(0, 0, kDesignWidth, kDesignHeight).size());
    // The wrapped instruction may need more lines than the design gave it:
    // the window takes the height its content needs at its width.
    ensurePolished();
    layout()->activate();
    // With a height-for-width layout the wrapped instruction's real height is asked at the current
    // width; otherwise the minimum height stands in.
    const int needed = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                                      : layout()->totalMinimumSize().height();
    // The window only grows; a design height already large enough is kept.
    if (needed > height()) resize(width(), needed);
    CenterForm(this);
  }
  QDialog::showEvent(e);
  // Every showing restarts from the stored factor, so steps taken in a cancelled session are gone.
  workingSize_ = ClampTextSizeFactor(Settings().WallGageTextSizeFactor);
  DrawCalibrationSample(workingSize_);
}

void CalibrateForm::DrawCalibrationSample(int size) {
  // sample_ holds the CalibrationSample made in the constructor, which makes the cast hold.
  static_cast<CalibrationSample*>(sample_)->size = size;
  sample_->update();
}

void CalibrateForm::CmdSizeText_Click(int index) {
  // An unclamped step from 86 would give 87 (Larger) or 85 (Smaller); the clamp holds the size
  // inside its limits.
  workingSize_ = ClampTextSizeFactor(workingSize_ + (index == 0 ? 1 : -1));
  DrawCalibrationSample(workingSize_);
}

void CalibrateForm::CmdOK_Click() {
  // The dialog closes as accepted even when saving fails; the message only tells the user.
  if (!StoreTextSizeFactor(workingSize_)) {
    Host().Message("The settings could not be saved.", "", MessageIcon::Exclamation, MessageButtons::Ok, 1);
  }
  done(QDialog::Accepted);
}

void CalibrateForm::CmdCancel_Click() { done(QDialog::Rejected); }

// Escape goes through Cancel and closes without the discard question, which only the close box
// asks.
void CalibrateForm::reject() { CmdCancel_Click(); }

// The question is asked only when the working size differs from the stored factor.
void CalibrateForm::closeEvent(QCloseEvent* e) { CloseAfterDiscardQuestion(e, workingSize_ != Settings().WallGageTextSizeFactor); }

}  // namespace trovalin
