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

namespace trovalin {

namespace {

// The box a context-menu event is for: a line edit itself, or the text box
// whose viewport received it.
QMenu* StandardMenuFor(QObject* target, const QContextMenuEvent* event) {
  if (auto* line = qobject_cast<QLineEdit*>(target)) {
    if (line->contextMenuPolicy() != Qt::DefaultContextMenu) return nullptr;
    // A spin box builds a menu of its own around its line edit.
    if (qobject_cast<QAbstractSpinBox*>(line->parentWidget()) != nullptr) return nullptr;
    return line->createStandardContextMenu();
  }
  auto* widget = qobject_cast<QWidget*>(target);
  if (widget == nullptr) return nullptr;
  if (auto* plain = qobject_cast<QPlainTextEdit*>(widget->parentWidget()); plain && plain->viewport() == widget &&
                                                       plain->contextMenuPolicy() == Qt::DefaultContextMenu) {
    return plain->createStandardContextMenu(event->pos());
  }
  if (auto* text = qobject_cast<QTextEdit*>(widget->parentWidget()); text && text->viewport() == widget &&
                                                    text->contextMenuPolicy() == Qt::DefaultContextMenu) {
    return text->createStandardContextMenu(event->pos());
  }
  return nullptr;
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
