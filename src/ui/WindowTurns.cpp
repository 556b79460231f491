#include "ui/WindowTurns.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "ui/WindowPlacement.h"

namespace trovalin {

namespace {

bool IsProgramWindow(const QWidget* w) {
  if (w == nullptr || !w->isWindow()) return false;
  const Qt::WindowType type = w->windowType();
  return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop &&
         !w->inherits("QMenu");
}

bool StaysOnTop(const QWidget* w) { return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

// A visible window of the program in the topmost layer, other than `w`.
bool TopmostShowing(const QWidget* w) {
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other != w && other->isVisible() && IsProgramWindow(other) && StaysOnTop(other)) return true;
  }
  return false;
}

// The window comes into the topmost layer as it is mapped: its show event
// comes before the window system shows it.
void IntoTopLayer(QWidget* w) {
  const Qt::WindowFlags flags = w->windowFlags() | Qt::WindowStaysOnTopHint;
  if (QWindow* native = w->windowHandle()) {
    w->overrideWindowFlags(flags);
    native->setFlags(flags);
  } else {
    w->setWindowFlags(flags);
  }
}

class WindowTurns final : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show: {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!IsProgramWindow(w)) break;
        if (!StaysOnTop(w) && TopmostShowing(w)) IntoTopLayer(w);
        // The window the user was in: the keyboard goes back there.
        if (QWidget* active = QApplication::activeWindow(); active != nullptr && active != w) openers_[w] = active;
        break;
      }
      case QEvent::Hide: {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!IsProgramWindow(w)) break;
        // Only a window that had the keyboard hands it on; a window closing
        // with it (a dialog after its question) leaves the keyboard to the
        // window beneath both.
        // (Qt takes the activation from a window before it tells of its hiding.)
        // A modal window (a question, a dialog) has had the keyboard whether
        // or not it was answered before it was seen active.
        if (!armed_ && (w == QApplication::activeWindow() || w == lastActive_ || w->testAttribute(Qt::WA_ShowModal))) {
          armed_ = true;
          closed_ = w;
          const QPointer<QWidget> opener = openers_.value(w);
          beneath_ = opener != nullptr && opener->isVisible() ? opener.data() : WindowBeneath(w);
        }
        openers_.remove(w);
        if (armed_) CheckSoon();
        break;
      }
      case QEvent::Resize: {
        auto* w = qobject_cast<QWidget*>(watched);
        // A size the program gave a shown window (its layout growing); a size
        // that the window system tells of is the user's or the window
        // manager's own.
        // The main window is the user's to size; the windows over it (the
        // dialogs, the wizard) are the program's.
        const bool over = w != nullptr && (w->parentWidget() != nullptr || qobject_cast<QDialog*>(w) != nullptr);
        if (!event->spontaneous() && IsProgramWindow(w) && over && w->isVisible() && FrameKnown(w)) KeepOnScreenSoon(w);
        break;
      }
      case QEvent::WindowActivate:
        if (auto* w = qobject_cast<QWidget*>(watched); w != nullptr && w->isWindow()) lastActive_ = w;
        if (armed_) CheckSoon();
        break;
      case QEvent::ApplicationStateChange:
      case QEvent::WindowDeactivate:
        if (armed_) CheckSoon();
        break;
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
        // The user is at the keyboard again: what the window manager does
        // from now on is the user's doing.
        if (event->spontaneous()) Disarm();
        break;
      default:
        break;
    }
    return false;
  }

 // A window asked for the keyboard itself: it is where the keyboard goes.
  void Asked(QWidget* w) {
    if (armed_) beneath_ = w;
  }

 private:
  // Once the window system has settled: the activation a window asks for
  // itself as another closes (the wizard after its step's dialog) comes
  // first, and only a program left with no active window is given one.
  void CheckSoon() {
    if (settle_ == nullptr) {
      settle_ = new QTimer(this);
      settle_->setSingleShot(true);
      connect(settle_, &QTimer::timeout, this, [this] { Check(); });
      disarm_ = new QTimer(this);
      disarm_->setSingleShot(true);
      connect(disarm_, &QTimer::timeout, this, [this] { Disarm(); });
    }
    settle_->start(kSettleMilliseconds);
    // A window manager may take the focus away a while after the close.
    disarm_->start(kArmedMilliseconds);
  }

  void Check() {
    if (!armed_) return;
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active->isVisible()) {
      // Active, but the keyboard nowhere inside it: its focused control takes it.
      if (QApplication::focusWidget() == nullptr) FocusInside(active);
      return;
    }
    QWidget* target = beneath_ != nullptr && beneath_->isVisible() ? beneath_.data() : WindowBeneath(closed_);
    if (target == nullptr) return;
    beneath_ = target;
    // A modal window up (one opened since) is where the keyboard belongs.
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal->isVisible()) target = modal;
    target->raise();
    target->activateWindow();
    FocusInside(target);
  }

  static void FocusInside(QWidget* window) {
    QWidget* focus = window->focusWidget();
    if (focus != nullptr && focus->isVisible() && focus->isEnabled()) {
      focus->setFocus(Qt::ActiveWindowFocusReason);
    } else if (QWidget* next = window->nextInFocusChain(); next != nullptr && next != window) {
      // The first control that takes the keyboard.
      for (QWidget* w = next; w != window; w = w->nextInFocusChain()) {
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
          w->setFocus(Qt::ActiveWindowFocusReason);
          return;
        }
      }
    }
  }

  void Disarm() {
    armed_ = false;
    closed_ = nullptr;
    beneath_ = nullptr;
    if (disarm_ != nullptr) disarm_->stop();
    if (settle_ != nullptr) settle_->stop();
  }

  void KeepOnScreenSoon(QWidget* w) {
    QPointer<QWidget> window(w);
    QTimer::singleShot(0, this, [window] {
      if (window != nullptr && window->isVisible() && FrameKnown(window)) KeepInsideScreen(window);
    });
  }

  // Long enough for any window manager's last word on a close, on a machine
  // loaded several times over; a key or click ends it earlier.
  static constexpr int kArmedMilliseconds = 3000;
  // Time for what the window system has in hand (activations asked for) to
  // arrive; short beside what the user notices.
  static constexpr int kSettleMilliseconds = 100;
  bool armed_ = false;
  QPointer<QWidget> closed_;
  QPointer<QWidget> lastActive_;
  // The window that was active when a window was shown.
  QHash<QWidget*, QPointer<QWidget>> openers_;
  QPointer<QWidget> beneath_;
  QTimer* settle_ = nullptr;
  QTimer* disarm_ = nullptr;
};

QPointer<WindowTurns>& Installed() {
  static QPointer<WindowTurns> installed;
  return installed;
}

}  // namespace

QWidget* WindowBeneath(const QWidget* closing) {
  for (const QWidget* w = closing != nullptr ? closing->parentWidget() : nullptr; w != nullptr;
       w = w->parentWidget()) {
    QWidget* window = w->window();
    if (window->isVisible() && IsProgramWindow(window)) return window;
    w = window;
  }
  if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != closing && modal->isVisible()) {
    return modal;
  }
  QWidget* any = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == closing || !w->isVisible() || !IsProgramWindow(w) || w->parentWidget() != nullptr) continue;
    if (qobject_cast<QMainWindow*>(w) != nullptr) return w;
    if (any == nullptr) any = w;
  }
  return any;
}

void TakeKeyboardBack(QWidget* window) {
  if (window == nullptr || !window->isVisible()) return;
  if (Installed()) Installed()->Asked(window);
  window->raise();
  window->activateWindow();
}

void InstallWindowTurns() {
  if (Installed() || qApp == nullptr) return;
  Installed() = new WindowTurns(qApp);
  qApp->installEventFilter(Installed());
}

}  // namespace trovalin
