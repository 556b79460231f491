/*
 * Drives the what's-this drag from the toolbar's button. Press switches to the what's-this cursor.
 * Drop shows the help pop-up for the number found under the point, or ends the drag when there is
 * none; dropped on the button itself, it enters the manual mode. In that mode an application-wide
 * event filter turns the next mouse press into a Drop and Esc into End. SetPointer keeps the
 * override cursor pushed at most once.
 */
#include "shell/WhatsThisDrag.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVariant>
#include <QWidget>

#include "platform/HelpFile.h"
#include "platform/gui/HelpViewer.h"
#include "ui/HelpCommands.h"

namespace trovalin {

WhatsThisDrag::WhatsThisDrag(QWidget* button, QWidget* owner) : QObject(owner), button_(button), owner_(owner) {}

WhatsThisDrag::~WhatsThisDrag() {
  if (mode_) qApp->removeEventFilter(this);
  SetPointer(false);
}

// pointer_ turns repeated calls into no-ops, so each setOverrideCursor is matched by one restore.
void WhatsThisDrag::SetPointer(bool whatsThis) {
  if (whatsThis == pointer_) return;
  pointer_ = whatsThis;
  if (whatsThis) {
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

namespace {
// A null button, or a QPointer cleared because the button was deleted, gives 0.
int ButtonHelpNumber(QWidget* button) {
  return button != nullptr ? WhatsThisNumberAt(button, button->mapToGlobal(button->rect().center())) : 0;
}
}  // namespace

void WhatsThisDrag::Press() { SetPointer(true); }

void WhatsThisDrag::Drop(QWidget* target, const QPoint& globalPos) {
  if (target != nullptr && target == button_) {
    Begin(button_);
    return;
  }
  const int number = WhatsThisNumberAt(target, globalPos);
  if (number > 0) {
    ShowPopup(number, button_);
  } else {
    End(button_);
  }
}

void WhatsThisDrag::Begin(QWidget* control) {
  if (mode_) {
    // A drop on the button again while in the mode shows the button's own help.
    ShowPopup(ButtonHelpNumber(button_), control);
    return;
  }
  mode_ = true;
  SetPointer(true);
  // The next click anywhere is the drop.
  qApp->installEventFilter(this);
}

void WhatsThisDrag::End(QWidget*) {
  if (mode_) qApp->removeEventFilter(this);
  mode_ = false;
  SetPointer(false);
}

void WhatsThisDrag::ShowPopup(int32_t whatsThisNumber, QWidget* dragged) {
  // End the drag first, so the pop-up's own click is not taken for a drop.
  End(dragged);
  TheHelpViewer()->ShowPopup(HelpFilePath(), whatsThisNumber, QCursor::pos(), owner_);
}

bool WhatsThisDrag::eventFilter(QObject* watched, QEvent* event) {
  if (!mode_ || !watched->isWidgetType()) return false;
  const QEvent::Type type = event->type();
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
    // The receiver of the press is the control under the mouse.
    Drop(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    // Returning true swallows the press, so the control under it does not act on it.
    return true;
  }
  if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    End(button_);
    return true;
  }
  return false;
}

}  // namespace trovalin
