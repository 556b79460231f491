#include "ui/StatusForm.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "model/NumberFormat.h"
#include "platform/ShellText.h"
#include "ui/FormHelpers.h"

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
  static StatusForm* form = new StatusForm;
  return form;
}

StatusForm::StatusForm(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("StatusForm");
  setWindowTitle("Trovalin Status");

  StatusLabel = new QLabel(this);
  StatusLabel->setObjectName("StatusLabel");
  StatusLabel->setAlignment(Qt::AlignCenter);
  StatusLabel->setWordWrap(true);
  QFont font;
  font.setFamilies({"MS Sans Serif", "Liberation Sans", "Arial"});
  font.setPointSizeF(9.75);
  StatusLabel->setFont(font);
  PlaceInTwips(StatusLabel, 120, 120, kDesignWidth - 240, kDesignHeight - 240);
  // Clicks on the message are clicks on the window.
  StatusLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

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
  setFixedSize(size());
}

void StatusForm::Activate() {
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
  exec();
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
