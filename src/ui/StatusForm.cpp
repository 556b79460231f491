#include "ui/StatusForm.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "model/NumberFormat.h"
#include "ui/WindowPlacement.h"
#include "ui/Dialogs.h"
#include "ui/WindowInstance.h"

namespace trovalin {

namespace {
constexpr int16_t kDesignWidth = 4836;
constexpr int16_t kDesignHeight = 1704;
// Longer than anyone waits for a status message; keeps the interval an int.
constexpr double kMaxSeconds = 24.0 * 3600.0;
}  // namespace

StatusForm* StatusForm::Instance() {
  // Created on first use and kept for the whole run, as the window is only
  // ever hidden.
  return LoadedInstance<StatusForm>([] { return new StatusForm; });
}

StatusForm::StatusForm(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint) {
  setObjectName("StatusForm");
  // The caption names the window to the window system; it has no title bar
  // to show it, only its raised border.
  setWindowTitle("Trovalin Status");

  auto* border = new QFrame(this);
  border->setObjectName("StatusBorder");
  border->setFrameStyle(QFrame::Panel | QFrame::Raised);
  border->setLineWidth(2);
  StatusLabel = new QLabel(border);
  StatusLabel->setObjectName("StatusLabel");
  StatusLabel->setAlignment(Qt::AlignCenter);
  StatusLabel->setWordWrap(true);
  QFont font;
  font.setFamilies({"MS Sans Serif", "Liberation Sans", "Arial"});
  font.setPointSizeF(9.75);
  StatusLabel->setFont(font);
  // Clicks on the message are clicks on the window.
  StatusLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  border->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* inner = new QVBoxLayout(border);
  const QRect margin = TwipsToPixels(0, 0, 120, 120);
  inner->setContentsMargins(margin.width(), margin.height(), margin.width(), margin.height());
  inner->addWidget(StatusLabel);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(border);

  DisplayTime = new QLabel(this);
  DisplayTime->setObjectName("DisplayTime");
  DisplayTime->setVisible(false);

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  // A coarse timer may fire up to 5 % early; the message must stay its full time.
  Timer1->setTimerType(Qt::PreciseTimer);
  connect(Timer1, &QTimer::timeout, this, &StatusForm::Timer1_Timer);

  resize(TwipsToPixels(0, 0, kDesignWidth, kDesignHeight).size());
  FitFormToScreen(this, 0, 9600, 7200, kDesignWidth, kDesignHeight, true, true);
  designSize_ = size();
}

void StatusForm::FitText() {
  // The design size at least; a longer message makes the window taller (and
  // wider for a word longer than the line), never larger than the screen.
  const QSize room = RoomInsideFrame(this);
  const int width = std::min(room.width(), std::max(designSize_.width(), layout()->minimumSize().width()));
  const int height = std::min(room.height(), std::max(designSize_.height(), layout()->totalHeightForWidth(width)));
  setFixedSize(width, height);
}

void StatusForm::Activate() {
  FitText();
  CenterForm(this);
  const double seconds = std::clamp(static_cast<double>(ParseSingle(DisplayTime->text().toStdString())), 0.0,
                                    kMaxSeconds);
  Timer1->start(static_cast<int>(std::lround(seconds * 1000)));
}

void StatusForm::ShowMessage(const QString& text, double seconds, bool modal) {
  StatusLabel->setText(text);
  DisplayTime->setText(QString::fromStdString(FormatGeneral(static_cast<float>(seconds))));
  if (!modal || runningModal_) {
    // Already waited for by a caller: the new text and time simply take over.
    if (!isVisible()) show();
    Activate();
    raise();
    return;
  }
  if (isVisible()) hide();  // a window shown without waiting cannot turn modal while up
  Activate();
  runningModal_ = true;
  RunModal(*this);
  runningModal_ = false;
}

void StatusForm::HideMessage() {
  Timer1->stop();
  if (runningModal_) {
    done(QDialog::Accepted);
  } else {
    hide();
  }
}

void StatusForm::Timer1_Timer() { HideMessage(); }

void StatusForm::mousePressEvent(QMouseEvent* event) {
  event->accept();
  HideMessage();
}

void StatusForm::closeEvent(QCloseEvent* event) {
  // No close box: a close from outside only hides the window.
  event->ignore();
  HideMessage();
}

void StatusForm::keyPressEvent(QKeyEvent* event) {
  // The window has no cancel button: Esc does nothing (it would otherwise end a
  // waiting showing behind the timer's back).
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace trovalin
