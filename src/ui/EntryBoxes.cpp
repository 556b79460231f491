/*
 * Helpers for text boxes: selecting all text on focus, telling real focus changes from the ones a
 * pop-up borrows, and the number-box key filter. SelectAllTextOnFocus installs a filter that puts
 * off SelectAllText until after the focusing click. FilterNumberBoxKey runs each typed character
 * through FilterNumericKey. It then lets the key pass, inserts the mapped text itself, or refuses
 * the key with a sound.
 */
#include "ui/EntryBoxes.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include "model/NumberFormat.h"

namespace trovalin {

namespace {

class SelectAllOnFocusFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      QPointer<QWidget> w = qobject_cast<QWidget*>(watched);
      // After the click that gave the focus has placed its cursor.
      QTimer::singleShot(0, w, [w] {
        if (w) SelectAllText(w);
      });
    }
    return false;
  }
};

std::function<void()>& RefusedKeySound() {
  static std::function<void()> sound;
  return sound;
}

}  // namespace

void SelectAllText(QWidget* control) {
  if (auto* e = qobject_cast<QLineEdit*>(control)) {
    e->selectAll();
  } else if (auto* t = qobject_cast<QTextEdit*>(control)) {
    t->selectAll();
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(control)) {
    p->selectAll();
  } else if (auto* c = qobject_cast<QComboBox*>(control)) {
    if (c->isEditable() && c->lineEdit() != nullptr) c->lineEdit()->selectAll();
  } else if (auto* s = qobject_cast<QAbstractSpinBox*>(control)) {
    s->selectAll();
  }
}

void SelectAllTextOnFocus(QWidget* control) {
  if (control == nullptr) return;
  // The filter is a child of the control and is deleted with it.
  control->installEventFilter(new SelectAllOnFocusFilter(control));
}

void SetRefusedKeySound(std::function<void()> sound) { RefusedKeySound() = std::move(sound); }

bool FocusLeavesBox(const QEvent* event) {
  return event != nullptr && event->type() == QEvent::FocusOut &&
         static_cast<const QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
}

bool FocusEntersBox(const QEvent* event) {
  return event != nullptr && event->type() == QEvent::FocusIn &&
         static_cast<const QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
}

bool FilterNumberBoxKey(QLineEdit* box, const QKeyEvent* key, bool minus) {
  if (box == nullptr || key == nullptr || box->isReadOnly()) return false;
  // Alt with a letter that no access key took comes here as typing: it is
  // filtered as the letter alone is.
  if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
  const QString text = key->text();
  QString typed;
  bool refused = false;
  for (const QChar c : text) {
    if (!c.isPrint()) return false;  // Backspace, Tab, Enter and the like
    // A non-ASCII character is handed to FilterNumericKey as 0, and any code left at 0 refuses the
    // whole key.
    int16_t code = c.unicode() < 0x80 ? static_cast<int16_t>(c.unicode()) : 0;
    FilterNumericKey(code);
    if (!minus && code == '-') code = 0;
    if (code == 0) refused = true;
    typed += QChar(static_cast<char16_t>(code));
  }
  if (refused) {
    if (RefusedKeySound()) {
      RefusedKeySound()();
    } else {
      QApplication::beep();
    }
    return true;
  }
  // Unchanged text lets the box type it as usual; a changed code, such as a mapped separator key,
  // is inserted here and the key eaten.
  if (typed == text) return false;
  box->insert(typed);
  return true;
}

}  // namespace trovalin
