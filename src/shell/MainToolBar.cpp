/*
 * Builds the toolbar's row of picture buttons, its own delayed tooltip box, and the drag of the
 * what's-this button. The constructor creates the buttons at evenly spaced places and the two tip
 * timers; LayOut then re-places the row with its gaps and arms the tips. The event filter watches
 * the toolbar and every button. Hovering a button fills and places the box, the delay timer shows
 * it after 500 ms, and Timer1 hides it after 2000 ms and disarms it until the mouse reaches
 * another button or HideToolTip re-arms it. Clicks on every button but the what's-this one come
 * out as ButtonClicked(index).
 */
#include "shell/MainToolBar.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "shell/ToolbarPictures.h"
#include "ui/HelpCommands.h"

namespace trovalin {

namespace {

constexpr int kButton0Left = 8;  // 120 twips
constexpr int kButton0Top = 1;   // 12 twips, to the nearest pixel

// A gap of half a button stands before these buttons.
bool GapBefore(int i) { return i == 3 || i == 4 || i == 5 || i == 8 || i == 9 || i == 14 || i == 15; }

// Button 14 is the one wide button; every other button has the common width.
int ButtonWidth(int i) { return i == 14 ? MainToolBar::kWideButtonWidth : MainToolBar::kButtonWidth; }

}  // namespace

MainToolBar::MainToolBar(QWidget* parent) : QWidget(parent) {
  setObjectName("ToolBarPic");
  setFixedHeight(kToolBarHeight);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  setPalette(pal);
  setMouseTracking(true);
  installEventFilter(this);

  for (int i = 0; i < kToolButtons; ++i) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString("SSCommand1_%1").arg(i));
    b->setIconSize(ToolbarPictureSize(i));
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(false);
    b->setMouseTracking(true);
    // Each button's what's-this number is its index offset from kToolHelpBase.
    SetWhatsThisNumber(b, kToolHelpBase + i);
    b->installEventFilter(this);
    buttons_[static_cast<std::size_t>(i)] = b;
    if (i != kWhatsThisButton) {
      // The what's-this button gets no clicked connection; its press and release are handled in
      // eventFilter instead.
      connect(b, &QToolButton::clicked, this, [this, i] { Q_EMIT ButtonClicked(i); });
    }
  }
  buttons_[kWhatsThisButton]->setCursor(Qt::WhatsThisCursor);
  // The what's-this button runs no command: its picture is its own, its tip empty.
  SetButtonCommand(kWhatsThisButton, QIcon(ToolbarPicture(kWhatsThisButton)), QString());

  // The visible tip is a read-only, frameless line edit that never takes focus, so showing it does
  // not steal the keyboard.
  toolTipTxt_ = new QLineEdit(this);
  toolTipTxt_->setObjectName("ToolTipTxt");
  toolTipTxt_->setReadOnly(true);
  toolTipTxt_->setFocusPolicy(Qt::NoFocus);
  QFont tipFont("Arial");
  tipFont.setPointSizeF(7.5);
  toolTipTxt_->setFont(tipFont);
  toolTipTxt_->setFrame(false);
  toolTipTxt_->setStyleSheet(
      "QLineEdit { background: #ffffe1; color: black; border: 1px solid #404040; padding: 0px 1px; }");
  toolTipTxt_->hide();

  // This label stays hidden; ToolButtonMouseMove only sets its text and lets adjustSize measure it
  // to size the real box.
  phantomToolTipTxt_ = new QLabel(this);
  phantomToolTipTxt_->setObjectName("PhantomToolTipTxt");
  phantomToolTipTxt_->setFont(tipFont);
  phantomToolTipTxt_->setFrameShape(QFrame::Box);
  phantomToolTipTxt_->hide();

  // Designed places until the window's load lays the row out.
  for (int i = 0; i < kToolButtons; ++i) {
    QToolButton* b = buttons_[static_cast<std::size_t>(i)];
    // Before LayOut, button i's left edge is simply i button widths from the first, with no gaps,
    // and button 14's extra width is ignored.
    b->setGeometry(kButton0Left + i * kButtonWidth, kButton0Top, ButtonWidth(i), kButtonHeight);
    // The unrounded lefts are kept so the layout can build each place from the previous one.
    buttonLeft_[static_cast<std::size_t>(i)] = b->x();
  }

  // Precise timers: a coarse one may fire up to 5 % early.
  delayTimer_ = new QTimer(this);
  delayTimer_->setObjectName("DelayTimer");
  delayTimer_->setTimerType(Qt::PreciseTimer);
  delayTimer_->setInterval(500);
  connect(delayTimer_, &QTimer::timeout, this, &MainToolBar::DelayTimer_Timer);
  timer1_ = new QTimer(this);
  timer1_->setObjectName("Timer1");
  timer1_->setTimerType(Qt::PreciseTimer);
  timer1_->setInterval(2000);
  connect(timer1_, &QTimer::timeout, this, &MainToolBar::Timer1_Timer);
}

void MainToolBar::SetButtonCommand(int index, const QIcon& picture, const QString& toolTip) {
  if (index < 0 || index >= kToolButtons) return;
  QToolButton* b = buttons_[static_cast<std::size_t>(index)];
  b->setIcon(picture);
  b->setProperty("Tag", toolTip);
  b->setAccessibleName(toolTip.trimmed());
  buttonTags_[static_cast<std::size_t>(index)] = toolTip;
}

void MainToolBar::LayOut() {
  setFixedHeight(kToolBarHeight);
  buttons_[0]->setGeometry(kButton0Left, kButton0Top, kButtonWidth, kButtonHeight);
  buttonLeft_[0] = kButton0Left;
  for (int i = 0; i < kToolButtons; ++i) buttons_[static_cast<std::size_t>(i)]->resize(ButtonWidth(i), kButtonHeight);
  // Buttons are placed in order, because each place depends on the one before it.
  for (int i = 1; i < kToolButtons; ++i) PositionToolButton(i, !GapBefore(i));
  toolTipArmed_ = true;
}

// Index must be at least 1. The left edge is the previous left plus the previous width minus 1, so
// neighbours share a border column. A gap adds half of button 0's width. For example, with width
// 24 and a previous left of 31, the next button goes at 54, or at 66 after a gap. Doubles keep a
// half-pixel gap from drifting when rounding.
void MainToolBar::PositionToolButton(int index, bool noGap) {
  const std::size_t i = static_cast<std::size_t>(index);
  const QToolButton* prev = buttons_[i - 1];
  const QToolButton* first = buttons_[0];
  double left = buttonLeft_[i - 1] + prev->width() - 1;
  if (!noGap) left += first->width() / 2.0;
  buttonLeft_[i] = left;
  QToolButton* b = buttons_[i];
  b->setGeometry(static_cast<int>(std::lround(left)), first->y(), b->width(), first->height());
}

void MainToolBar::ShowFlumeState(bool open) {
  // Buttons 0 and 1 are left as they are. The rest show only while a flume is open, and button 5
  // never shows.
  for (int i = 2; i < kToolButtons; ++i) buttons_[static_cast<std::size_t>(i)]->setVisible(open && i != 5);
  HideToolTip();
}

void MainToolBar::PositionToolTip(QToolButton* button) {
  const double w0 = buttons_[0]->width();
  // The tip sits this far from the button's left edge: the button's width plus three quarters of
  // button 0's width.
  const double s = button->width() + 0.75 * w0;
  const int boxWidth = toolTipTxt_->width();
  double left = button->x() + s;
  // The box is a child of the toolbar: placed to the right it must fit
  // inside it whole, or its text would be cut off; otherwise it goes left.
  if (left + boxWidth > width()) left = std::max(0.0, button->x() - s - boxWidth);
  toolTipTxt_->move(static_cast<int>(std::lround(left)), buttons_[0]->y());
}

void MainToolBar::ToolButtonMouseMove(int index) {
  // Reaching a different button re-arms a tip that Timer1 disarmed.
  if (index != lastToolButton_) toolTipArmed_ = true;
  lastToolButton_ = static_cast<int16_t>(index);
  if (!toolTipArmed_) return;
  const QString& tag = buttonTags_[static_cast<std::size_t>(index)];
  phantomToolTipTxt_->setText(tag);
  phantomToolTipTxt_->adjustSize();
  toolTipTxt_->setText(tag);
  toolTipTxt_->setCursorPosition(0);
  toolTipTxt_->resize(phantomToolTipTxt_->width(), phantomToolTipTxt_->height() + 2);
  PositionToolTip(buttons_[static_cast<std::size_t>(index)]);
  // A visible tip restarts its 2-second hide timer. A pending delay is not restarted, so repeated
  // moves do not postpone the tip.
  if (toolTipTxt_->isVisible()) {
    timer1_->stop();
    timer1_->start();
  } else if (!delayTimer_->isActive()) {
    delayTimer_->start();
  }
}

void MainToolBar::DelayTimer_Timer() {
  toolTipTxt_->show();
  // Raised so the box is drawn over the buttons it overlaps.
  toolTipTxt_->raise();
  timer1_->start();
  delayTimer_->stop();
}

void MainToolBar::Timer1_Timer() {
  toolTipTxt_->hide();
  timer1_->stop();
  // Disarmed, the tip stays hidden while the mouse stays on the same button.
  toolTipArmed_ = false;
}

void MainToolBar::HideToolTip() {
  delayTimer_->stop();
  Timer1_Timer();
  // Unlike Timer1 expiring, an explicit hide leaves the tip armed for the next hover.
  toolTipArmed_ = true;
}

bool MainToolBar::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == this) {
    if (type == QEvent::MouseMove || type == QEvent::MouseButtonPress) {
      // Only the background counts: a button, or the tooltip box itself,
      // passes on the moves it does not use, and those must not hide the tip.
      const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
      if (childAt(at) == nullptr) HideToolTip();
    }
    // Every path returns false, so the filter only observes and each event still reaches its
    // widget.
    return false;
  }
  for (int i = 0; i < kToolButtons; ++i) {
    if (watched != buttons_[static_cast<std::size_t>(i)]) continue;
    if (type == QEvent::MouseMove || type == QEvent::Enter) ToolButtonMouseMove(i);
    if (i == kWhatsThisButton && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)) {
      // The what's-this button is dragged as soon as it is pressed; where the
      // mouse is released is the drop.
      auto* me = static_cast<QMouseEvent*>(event);
      if (me->button() != Qt::LeftButton) break;
      if (type == QEvent::MouseButtonPress) {
        HideToolTip();
        whatsThisPressed_ = true;
        Q_EMIT WhatsThisPressed();
      } else if (whatsThisPressed_) {
        whatsThisPressed_ = false;
        QToolButton* help = buttons_[kWhatsThisButton];
        const QPoint at = me->globalPosition().toPoint();
        QWidget* target = QApplication::widgetAt(at);
        // When no widget is found at the release point but the mouse is still over the button, the
        // button itself is the target.
        if (target == nullptr && help->rect().contains(me->position().toPoint())) target = help;
        Q_EMIT WhatsThisReleased(target, at);
      }
    }
    break;
  }
  return false;
}

}  // namespace trovalin
