#include "ui/AccessKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QKeyEvent>
#include <QShortcut>
#include <QShortcutEvent>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <utility>

#include "ui/CommitBox.h"

namespace trovalin {

namespace {

// `w` is `outer` or lies inside it, in a window of its own too (a dialog or
// tool window over the main window).
bool Holds(const QWidget* outer, const QWidget* w) {
  for (; w != nullptr; w = w->parentWidget()) {
    if (w == outer) return true;
  }
  return false;
}

bool HoldsNothingToCommit(const QWidget* w) {
  return qobject_cast<const QMenuBar*>(w) != nullptr || qobject_cast<const QMenu*>(w) != nullptr ||
         qobject_cast<const QAbstractButton*>(w) != nullptr;
}

// Where a box whose commit hid it gives the focus back: the nearest control
// around it that takes the focus.
QWidget* FocusTaker(QWidget* w) {
  for (; w != nullptr; w = w->isWindow() ? nullptr : w->parentWidget()) {
    if (w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) return w;
  }
  return nullptr;
}

class CommandFocus final : public QObject {
 public:
  using QObject::QObject;

  bool CommitFocused() { return CommitFocusedResult() != CommitResult::Refused; }

  CommitResult CommitFocusedResult() {
    QPointer<QWidget> box = QApplication::focusWidget();
    if (box == nullptr || HoldsNothingToCommit(box)) return CommitResult::Taken;
    // An entry box says itself what became of its value; the focus stays in it.
    if (CommitBox* entry = CommitBox::Of(box)) return entry->Commit();
    // A control that commits on its own leaving (a list typed into).
    const QPointer<QWidget> window = box->window();
    const int shown = modalShows_;
    box->clearFocus();
    // A commit showed its message (the focus went to the message box and
    // back), kept the focus in the box or took the box away: it refused.
    const bool refused =
        modalShows_ != shown || box == nullptr || window == nullptr || window->focusWidget() == box;
    // The focus comes back to the box, as after the command the user stays
    // in it; a commit that moved it on keeps it where it went.
    if (box != nullptr && window != nullptr && window->focusWidget() == nullptr) {
      if (QWidget* back = FocusTaker(box)) back->setFocus(Qt::OtherFocusReason);
    }
    return refused ? CommitResult::Refused : CommitResult::Taken;
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show: {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w != nullptr && w->isWindow() && w->isModal()) ++modalShows_;
        return false;
      }
      case QEvent::FocusOut:
        // The press of the mouse gives the focus before the control gets the
        // press: the box has committed (or refused) by then.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason && !clickLeft_) {
          clickLeft_ = Left{modalShows_, LastLeave().serial};
        }
        return false;
      case QEvent::Shortcut: return Shortcut(watched, static_cast<QShortcutEvent*>(event));
      case QEvent::MouseButtonPress: {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w == nullptr || !event->spontaneous()) return false;
        return Press(w, static_cast<QMouseEvent*>(event));
      }
      case QEvent::ContextMenu: return std::exchange(eatContextMenu_, false);
      case QEvent::KeyPress:
        clickLeft_.reset();
        eatContextMenu_ = false;
        return Escape(watched, static_cast<QKeyEvent*>(event));
      case QEvent::MouseButtonRelease:
        // What a press noted is for that press alone.
        clickLeft_.reset();
        eatContextMenu_ = false;
        return false;
      case QEvent::Close: {
        auto* w = qobject_cast<QWidget*>(watched);
        // A close from the program's own code goes ahead: its command (Exit,
        // Close) committed before it ran, and an unload commits nothing.
        if (w == nullptr || !(event->spontaneous() || qobject_cast<QMdiSubWindow*>(w) != nullptr)) return false;
        const QWidget* box = QApplication::focusWidget();
        if (box == nullptr || !Holds(w, box) || CommitFocused()) return false;
        event->ignore();
        return true;
      }
      default: return false;
    }
  }

 private:
  bool Shortcut(QObject* watched, QShortcutEvent* event) {
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (event->isAmbiguous()) return false;
    if (button != nullptr && button->isEnabled() && button->focusPolicy() != Qt::NoFocus) {
      return AccessKey(button);
    }
    // Keys typed inside an open menu: the box committed before it opened.
    if (QApplication::activePopupWidget() != nullptr) return false;
    const bool command = button != nullptr || qobject_cast<QAction*>(watched) != nullptr ||
                         qobject_cast<QMenuBar*>(watched) != nullptr || qobject_cast<QShortcut*>(watched) != nullptr;
    return command && !CommitFocused();
  }

  bool AccessKey(QAbstractButton* button) {
    QPointer<QAbstractButton> target(button);
    const int shown = modalShows_;
    const unsigned serial = LastLeave().serial;
    button->setFocus(Qt::ShortcutFocusReason);
    // An entry box that was left says what became of its value; any other
    // control refused when it showed a message.
    const bool left = LastLeave().serial != serial;
    if (left && LastLeave().result == CommitResult::TakenAfterYes) {
      // The question had the keyboard: the button is clicked once the window
      // beneath it has it back.
      QTimer::singleShot(0, button, [target] {
        if (target && target->isVisible() && target->isEnabled()) target->click();
      });
      return true;
    }
    const bool go = left ? LastLeave().result != CommitResult::Refused : modalShows_ == shown;
    // The click comes at once, as the mouse's does on release: a click put
    // off to a timer could still come after the window had closed.
    if (target && go && target->hasFocus() && target->isVisible() && target->isEnabled()) target->click();
    return true;
  }

  bool Press(QWidget* w, QMouseEvent* event) {
    const std::optional<Left> left = std::exchange(clickLeft_, std::nullopt);
    eatContextMenu_ = false;
    if (left && LastLeave().serial != left->serial) {
      // The press took the focus from an entry box, which committed.
      switch (LastLeave().result) {
        case CommitResult::Taken: break;
        case CommitResult::Refused:
          // The box keeps the focus with its value; the press does nothing.
          eatContextMenu_ = event->button() == Qt::RightButton;
          return true;
        case CommitResult::TakenAfterYes:
          // The question took the release with it: the press's command comes
          // once this press is done with.
          return Repeat(w, event);
      }
    }
    return PressCommand(w, event, left ? std::optional<int>(left->modalShows) : std::nullopt);
  }

  // The command of a press whose release a question took: a button is
  // clicked, a menu of the menu bar opens. Other presses go ahead.
  static bool Repeat(QWidget* w, QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return false;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      QPointer<QAbstractButton> target(button);
      QTimer::singleShot(0, button, [target] {
        if (target && target->isVisible() && target->isEnabled()) target->click();
      });
      return true;
    }
    if (auto* bar = qobject_cast<QMenuBar*>(w)) {
      QPointer<QMenuBar> target(bar);
      QPointer<QAction> action = bar->actionAt(event->position().toPoint());
      QTimer::singleShot(0, bar, [target, action] {
        if (target && action && target->isVisible() && action->isEnabled()) target->setActiveAction(action);
      });
      return true;
    }
    return false;
  }

  // Escape is a command as Cancel and the close box are: the box commits
  // first, and a refusal keeps the key from the window.
  bool Escape(QObject* watched, const QKeyEvent* key) {
    if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    if (QApplication::activePopupWidget() != nullptr) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // Once, for the control the key is for, not again as it goes up to its parents.
    if (w == nullptr || w != QApplication::focusWidget() || HoldsNothingToCommit(w)) return false;
    return CommitFocusedResult() == CommitResult::Refused;
  }

  bool PressCommand(QWidget* w, QMouseEvent* event, std::optional<int> left) {
    eatContextMenu_ = false;
    if (QApplication::activePopupWidget() != nullptr) return false;
    bool command = false;
    if (auto* bar = qobject_cast<QMenuBar*>(w)) {
      const QAction* a = bar->actionAt(event->position().toPoint());
      command = a != nullptr && a->isEnabled();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      command = event->button() == Qt::LeftButton && button->isEnabled() && !(button->focusPolicy() & Qt::ClickFocus);
    } else if (event->button() == Qt::RightButton) {
      // A box's own editing menu is no command.
      const QWidget* box = QApplication::focusWidget();
      command = box != nullptr && !Holds(box, w);
    }
    if (!command) return false;
    // A press that moved the focus has had the box commit already.
    const bool go = left ? *left == modalShows_ : CommitFocused();
    if (go) return false;
    eatContextMenu_ = event->button() == Qt::RightButton;
    return true;
  }

  // Modal windows shown so far: a commit that shows one has refused.
  int modalShows_ = 0;
  // When a press of the mouse took the focus from a box: the modal windows
  // shown and the count of entry boxes left so far.
  struct Left {
    int modalShows;
    unsigned serial;
  };
  std::optional<Left> clickLeft_;
  // The press of the right button was eaten: so is the pop-up menu it asks for.
  bool eatContextMenu_ = false;
};

QPointer<CommandFocus>& Installed() {
  static QPointer<CommandFocus> installed;
  return installed;
}

}  // namespace

void InstallCommandFocus() {
  if (Installed() || qApp == nullptr) return;
  Installed() = new CommandFocus(qApp);
  qApp->installEventFilter(Installed());
}

bool CommitFocusedBox() {
  InstallCommandFocus();
  return Installed() ? Installed()->CommitFocused() : true;
}

}  // namespace trovalin
