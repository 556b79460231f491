#include "ui/AccessKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QShortcutEvent>
#include <QWidget>
#include <utility>

namespace trovalin {

namespace {

class AccessKeyFocus final : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (modalShown_ != nullptr) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w != nullptr && w->isWindow() && w->isModal()) *modalShown_ = true;
      }
      return false;
    }
    if (event->type() != QEvent::Shortcut) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button == nullptr || !button->isEnabled() || button->focusPolicy() == Qt::NoFocus) return false;
    if (static_cast<QShortcutEvent*>(event)->isAmbiguous()) return false;
    // A commit's message box may bring up another box whose access keys come
    // here too: each move of the focus watches for the boxes of its own.
    bool modalShown = false;
    bool* outer = std::exchange(modalShown_, &modalShown);
    QPointer<QAbstractButton> target(button);
    button->setFocus(Qt::ShortcutFocusReason);
    modalShown_ = outer;
    // The click comes at once, as the mouse's does on release: a click put
    // off to a timer could still come after the window had closed.
    if (target && !modalShown && target->hasFocus() && target->isVisible() && target->isEnabled()) {
      target->click();
    }
    return true;
  }

 private:
  bool* modalShown_ = nullptr;
};

}  // namespace

void InstallAccessKeyFocus() {
  static QPointer<AccessKeyFocus> installed;
  if (installed || qApp == nullptr) return;
  installed = new AccessKeyFocus(qApp);
  qApp->installEventFilter(installed);
}

}  // namespace trovalin
