/*
 * Keeps Qt's plain and rich text boxes from pasting when the clipboard offers no format at all. An
 * application-wide event filter eats paste key presses and middle-button releases aimed at an
 * editable box, or at its viewport, when ClipboardOffersNothing finds that clipboard empty.
 * GuardMenuPaste gives a context menu's Paste entry the same check, made at the moment the entry
 * is chosen.
 */
#include "ui/TextBoxPaste.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace trovalin {

namespace {

// Only QPlainTextEdit and QTextEdit count; any other widget, line edits included, is not editable
// here, so the filter passes its events on.
bool Editable(const QWidget* box) {
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(box)) return !plain->isReadOnly();
  if (const auto* text = qobject_cast<const QTextEdit*>(box)) return !text->isReadOnly();
  return false;
}

// The editable plain or rich text box that `widget` is, or whose viewport it is.
QWidget* EditableBox(QObject* target, bool viewport) {
  auto* widget = qobject_cast<QWidget*>(target);
  if (widget == nullptr) return nullptr;
  // Mouse presses reach the viewport and key presses reach the box itself, so `viewport` says
  // which of the two `target` should be.
  if (viewport) {
    QWidget* box = widget->parentWidget();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box); plain != nullptr && plain->viewport() == widget) {
      return Editable(plain) ? plain : nullptr;
    }
    if (auto* text = qobject_cast<QTextEdit*>(box); text != nullptr && text->viewport() == widget) {
      return Editable(text) ? text : nullptr;
    }
    return nullptr;
  }
  return Editable(widget) ? widget : nullptr;
}

// The clipboard a paste key takes, as Qt's text boxes choose it.
QClipboard::Mode PasteKeyMode(const QKeyEvent* key) {
  // Only Ctrl+Shift+Insert, and only where a selection clipboard exists, takes the selection;
  // every other paste key reads the ordinary clipboard.
  if (QGuiApplication::clipboard()->supportsSelection() &&
      key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) && key->key() == Qt::Key_Insert) {
    return QClipboard::Selection;
  }
  return QClipboard::Clipboard;
}

class TextBoxPaste : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->matches(QKeySequence::Paste) || EditableBox(watched, false) == nullptr) return false;
        // Returning true keeps the key from the box; a clipboard with any format lets the box
        // paste as usual.
        if (!ClipboardOffersNothing(PasteKeyMode(key))) return false;
        key->accept();
        return true;
      }
      case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection()) return false;
        if (EditableBox(watched, true) == nullptr) return false;
        // A release is eaten only when the selection is empty; otherwise the box pastes it as
        // usual.
        return ClipboardOffersNothing(QClipboard::Selection);
      }
      default:
        return false;
    }
  }
};

}  // namespace

bool ClipboardOffersNothing(QClipboard::Mode mode) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // A missing clipboard counts as offering nothing.
  const QMimeData* data = clipboard != nullptr ? clipboard->mimeData(mode) : nullptr;
  return data == nullptr || data->formats().isEmpty();
}

void InstallTextBoxPaste() {
  static QPointer<TextBoxPaste> installed;
  // A second call while the filter lives does nothing; a call before the application exists
  // installs nothing, so a later call still can.
  if (installed != nullptr || qApp == nullptr) return;
  installed = new TextBoxPaste(qApp);
  qApp->installEventFilter(installed);
}

void GuardMenuPaste(QWidget* box, QMenu* menu) {
  // The standard menu's paste action is found by its object name "edit-paste"; without it, or for
  // a box of another kind, the menu is left as it is.
  QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
  auto* plain = qobject_cast<QPlainTextEdit*>(box);
  auto* text = qobject_cast<QTextEdit*>(box);
  if (paste == nullptr || (plain == nullptr && text == nullptr)) return;
  // The entry's own connection goes straight to the box's paste.
  QObject::disconnect(paste, &QAction::triggered, nullptr, nullptr);
  const QPointer<QWidget> target(box);
  QObject::connect(paste, &QAction::triggered, box, [target, plain, text] {
    // `target` turns null if the box is deleted while the menu is open, so `plain` and `text` are
    // used only while the box still exists.
    if (target == nullptr || ClipboardOffersNothing()) return;
    if (plain != nullptr) plain->paste();
    else text->paste();
  });
}

}  // namespace trovalin
