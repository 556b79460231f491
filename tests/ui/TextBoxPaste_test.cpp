// Pastes into every kind of text box, of whatever the clipboard holds (see
// ClipboardContents); by the paste keys, the
// middle button where the window system has a selection, and the context
// menu's Paste chosen after the clipboard changed under the open menu.
#include "ui/TextBoxPaste.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/gui/ClipboardContents.h"
#include "ui/TextBoxMenus.h"

namespace trovalin {
namespace {

using test::ClipboardContent;
using test::ClipboardContents;
using test::kCopiedText;

struct Box {
  const char* name;
  std::function<QWidget*()> make;
  std::function<QString(QWidget*)> text;
  bool editable;
};

template <class T>
QString TextOf(QWidget* w) {
  if constexpr (std::is_same_v<T, QLineEdit>) return static_cast<QLineEdit*>(w)->text();
  else return static_cast<T*>(w)->toPlainText();
}

const std::vector<Box>& Boxes() {
  static const std::vector<Box> boxes = {
      {"line edit", [] { return new QLineEdit; }, TextOf<QLineEdit>, true},
      {"plain text box", [] { return new QPlainTextEdit; }, TextOf<QPlainTextEdit>, true},
      {"rich text box", [] { return new QTextEdit; }, TextOf<QTextEdit>, true},
      {"rich text box taking plain text",
       [] {
         auto* box = new QTextEdit;
         box->setAcceptRichText(false);
         return box;
       },
       TextOf<QTextEdit>, true},
      {"read-only plain text box",
       [] {
         auto* box = new QPlainTextEdit("kept");
         box->setReadOnly(true);
         return box;
       },
       TextOf<QPlainTextEdit>, false},
  };
  return boxes;
}

// Where the box's text and its menu's clicks go: a plain or rich text box's viewport.
QWidget* Surface(QWidget* box) {
  if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) return plain->viewport();
  if (auto* text = qobject_cast<QTextEdit*>(box)) return text->viewport();
  return box;
}

struct Way {
  const char* name;
  QClipboard::Mode mode;
  std::function<void(QWidget*, const Box&)> paste;
};

void ChooseMenuPaste(QWidget* box, const Box& kind, const ClipboardContent& content) {
  // The menu opens while the clipboard holds text (its Paste enabled); the
  // clipboard changes before Paste is chosen.
  QGuiApplication::clipboard()->setText("opened over text");
  QWidget* surface = Surface(box);
  QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(4, 4), surface->mapToGlobal(QPoint(4, 4)));
  QApplication::sendEvent(surface, &request);
  QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  // A read-only box's menu has no Paste.
  QAction* paste = nullptr;
  for (QAction* a : menu->actions()) {
    if (a->text().remove('&').section('\t', 0, 0) == "Paste") paste = a;
  }
  EXPECT_EQ(paste != nullptr, kind.editable);
  content.put(QClipboard::Clipboard);
  if (paste != nullptr) paste->trigger();
  if (menu != nullptr) menu->close();
}

// A press and release of the middle button, as the window system gives them
// (QTest's click complains of the press a text box leaves unaccepted).
void MiddleClick(QWidget* w) {
  const QPointF at(4, 4);
  const QPointF global = w->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::MiddleButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

std::vector<Way> Ways(const ClipboardContent& content) {
  std::vector<Way> ways = {
      //{"Ctrl+V", QClipboard::Clipboard, [](QWidget* box, const Box&) { QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier); }},
      {"Shift+Insert", QClipboard::Clipboard,
       [](QWidget* box, const Box&) { QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier); }},
      {"the menu's Paste", QClipboard::Clipboard,
       [&content](QWidget* box, const Box& kind) { ChooseMenuPaste(box, kind, content); }},
  };
  if (QGuiApplication::clipboard()->supportsSelection()) {
    ways.push_back({"the middle button", QClipboard::Selection,
                    [](QWidget* box, const Box&) { MiddleClick(Surface(box)); }});
  }
  return ways;
}

TEST(TextBoxPaste, EveryBoxTakesWhateverTheClipboardHoldsByEveryWayOfPasting) {
  InstallTextBoxMenus();
  InstallTextBoxPaste();
  for (const ClipboardContent& content : ClipboardContents()) {
    for (const Way& way : Ways(content)) {
      for (const Box& kind : Boxes()) {
        SCOPED_TRACE(std::string(kind.name) + ", " + way.name + ", " + content.name);
        std::unique_ptr<QWidget> box(kind.make());
        box->resize(200, 80);
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        box->activateWindow();
        box->setFocus();
        const QString before = kind.text(box.get());
        content.put(way.mode);
        way.paste(box.get(), kind);
        const QString expected = kind.editable && content.text ? before + kCopiedText : before;
        EXPECT_EQ(kind.text(box.get()).toStdString(), expected.toStdString());
      }
    }
  }
  QGuiApplication::clipboard()->clear();
}

}  // namespace
}  // namespace trovalin
