#include "ui/TextBoxMenus.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include "ui/AfterHandler.h"
#include "ui/TextBoxPaste.h"

namespace trovalin {

namespace {

bool HasStandardMenu(const QWidget* box) { return box->contextMenuPolicy() == Qt::DefaultContextMenu; }

// The plain or rich text box whose viewport `widget` is.
template <class Box>
Box* BoxOfViewport(QWidget* widget) {
  auto* box = qobject_cast<Box*>(widget->parentWidget());
  return box != nullptr && box->viewport() == widget && HasStandardMenu(box) ? box : nullptr;
}

// The standard menu of the box a context-menu event is for: a line edit
// itself, or the text box whose viewport received it.
QMenu* StandardMenuFor(QObject* target, const QContextMenuEvent* event) {
  auto* widget = qobject_cast<QWidget*>(target);
  if (widget == nullptr) return nullptr;
  if (auto* line = qobject_cast<QLineEdit*>(widget)) {
    // A spin box builds a menu of its own around its line edit.
    if (!HasStandardMenu(line) || qobject_cast<QAbstractSpinBox*>(line->parentWidget()) != nullptr) return nullptr;
    return line->createStandardContextMenu();
  }
  QWidget* box = nullptr;
  QMenu* menu = nullptr;
  if (auto* plain = BoxOfViewport<QPlainTextEdit>(widget)) {
    box = plain;
    menu = plain->createStandardContextMenu(event->pos());
  } else if (auto* text = BoxOfViewport<QTextEdit>(widget)) {
    box = text;
    menu = text->createStandardContextMenu(event->pos());
  }
  if (menu != nullptr) GuardMenuPaste(box, menu);
  return menu;
}

class TextBoxMenus : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ContextMenu) return false;
    auto* request = static_cast<QContextMenuEvent*>(event);
    QMenu* menu = StandardMenuFor(watched, request);
    if (menu == nullptr) return false;
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    QObject::connect(menu, &QMenu::aboutToHide, menu, [menu] { DeleteAfterHandlerReturns(menu); });
    menu->popup(request->globalPos());
    return true;
  }
};

}  // namespace

void InstallTextBoxMenus() {
  static QPointer<TextBoxMenus> installed;
  if (installed != nullptr || qApp == nullptr) return;
  installed = new TextBoxMenus(qApp);
  qApp->installEventFilter(installed);
}

}  // namespace trovalin
