// Pastes into the whole program, started on a flume as a user starts it: every
// editable text box of every window (line edits, the grids' cell editors,
// plain and rich text boxes) takes every kind of clipboard content by Ctrl+V
// and Shift+Insert; what is no text leaves the box as it was.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <string>
#include <vector>

#include "platform/gui/HelpViewer.h"
#include "design/gui/WizardForm.h"
#include "shell/MDIForm1.h"
#include "shell/random/ProgramOnAFlume.h"
#include "support/gui/ClipboardContents.h"
#include "support/gui/Eventually.h"
#include "ui/AfterHandler.h"
#include "ui/HelpCommands.h"

namespace trovalin {
namespace {

using test::ClipboardContent;
using test::ClipboardContents;
using test::CloseWindow;
using test::kCopiedText;
using test::PressKey;
using test::ProgramOnAFlume;

std::string NameOf(const QObject* o) {
  const QString name = o->objectName();
  return name.isEmpty() ? std::string(o->metaObject()->className()) : name.toStdString();
}

// Answers a message box with OK, or whatever button it has first.
bool AnswerMessage(QWidget* w) {
  auto* box = qobject_cast<QMessageBox*>(w);
  if (box == nullptr) return false;
  QAbstractButton* b = box->button(QMessageBox::Ok);
  if (b == nullptr) b = box->button(QMessageBox::No);
  if (b == nullptr) b = box->button(QMessageBox::Cancel);
  if (b == nullptr && !box->buttons().isEmpty()) b = box->buttons().first();
  if (b != nullptr) b->click();
  else box->reject();
  return true;
}

// The text of a box that takes pastes, or null when `w` is none.
QString TextOf(const QWidget* w) {
  if (const auto* line = qobject_cast<const QLineEdit*>(w)) return line->text();
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return plain->toPlainText();
  if (const auto* rich = qobject_cast<const QTextEdit*>(w)) return rich->toPlainText();
  return {};
}

void SetTextOf(QWidget* w, const QString& text) {
  if (auto* line = qobject_cast<QLineEdit*>(w)) line->setText(text);
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) plain->setPlainText(text);
  else if (auto* rich = qobject_cast<QTextEdit*>(w)) rich->setPlainText(text);
}

bool TakesPastes(const QWidget* w) {
  if (!w->isVisible() || !w->isEnabled()) return false;
  if (const auto* line = qobject_cast<const QLineEdit*>(w)) return !line->isReadOnly();
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly();
  if (const auto* rich = qobject_cast<const QTextEdit*>(w)) return !rich->isReadOnly();
  return false;
}

struct PasteKey {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};

constexpr PasteKey kPasteKeys[] = {{"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
                                   {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier}};

// Pastes into every box of each window as it comes on the screen, then closes
// the modal ones as a user who changes nothing does. Message boxes that a
// paste brings up are answered.
class PasteInEveryWindow {
 public:
  PasteInEveryWindow() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start(0);
    // (A timer's handler is not called again while it runs: the boxes that
    // come up inside a look are answered by a timer of their own.)
    QObject::connect(&answers_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (busy_ && modal != nullptr && modal->isVisible() && !Done(modal)) AnswerMessage(modal);
    });
    answers_.start(0);
  }
  std::vector<std::string> faults;
  std::vector<std::string> windows;  // pasted into, with the number of boxes
  int pastes = 0;

  bool Idle() const { return !busy_ && QApplication::activeModalWidget() == nullptr; }
  // Every shown window has been pasted into.
  bool AllDone() const {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (Candidate(w) && !Done(w)) return false;
    }
    return !busy_;
  }
  // Closes the windows beside the main window that have been pasted into.
  void CloseDone(QWidget* main) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w != main && Candidate(w) && Done(w)) w->close();
    }
  }

 private:
  static bool Candidate(const QWidget* w) {
    if (w == nullptr || !w->isVisible() || w->windowHandle() == nullptr) return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
  }
  bool Done(const QWidget* w) const {
    for (const QPointer<QWidget>& p : done_)
      if (p == w) return true;
    return false;
  }

  void Look() {
    busy_ = true;
    done_.removeIf([](const QPointer<QWidget>& w) { return w.isNull(); });
    QList<QPointer<QWidget>> shown;
    for (QWidget* w : QApplication::topLevelWidgets()) shown << w;
    for (const QPointer<QWidget>& w : shown) {
      if (w.isNull() || !Candidate(w) || Done(w)) continue;
      done_ << w;
      if (qobject_cast<QMessageBox*>(w) == nullptr) PasteInto(w);
    }
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && Done(modal)) Close(modal);
    busy_ = false;
  }

  // The boxes of every page of the window's tabs, each page shown in turn.
  void PasteInto(const QPointer<QWidget>& window) {
    QList<QPointer<QWidget>> pasted;
    PasteIntoShown(window, pasted);
    QList<QPointer<QTabWidget>> tabs;
    for (QTabWidget* t : window->findChildren<QTabWidget*>()) tabs << t;
    for (const QPointer<QTabWidget>& t : tabs) {
      for (int page = 0; !t.isNull() && page < t->count(); ++page) {
        if (window.isNull() || !window->isVisible() || !t->isVisible() || !t->isTabEnabled(page)) break;
        t->setCurrentIndex(page);
        PasteIntoShown(window, pasted);
      }
    }
    if (!window.isNull()) windows.push_back(NameOf(window) + " (" + std::to_string(pasted.size()) + " boxes)");
  }

  void PasteIntoShown(const QPointer<QWidget>& window, QList<QPointer<QWidget>>& pasted) {
    // A grid shows its cell editor over its current cell.
    for (QTableWidget* grid : window->findChildren<QTableWidget*>()) {
      if (grid->isVisible() && grid->rowCount() > 0 && grid->columnCount() > 0 && grid->currentRow() < 0)
        grid->setCurrentCell(0, 0);
    }
    QApplication::processEvents();
    if (window.isNull() || !window->isVisible()) return;
    QList<QPointer<QWidget>> boxes;
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (TakesPastes(w) && !pasted.contains(w)) boxes << w;
    }
    pasted << boxes;
    for (const QPointer<QWidget>& box : boxes) {
      for (const ClipboardContent& content : ClipboardContents()) {
        for (const PasteKey& key : kPasteKeys) {
          if (window.isNull() || !window->isVisible() || box.isNull() || !TakesPastes(box)) continue;
          const std::string what = NameOf(window) + ": " + NameOf(box) + ", " + key.name + ", " + content.name;
          window->activateWindow();
          QApplication::setActiveWindow(window);
          box->setFocus(Qt::OtherFocusReason);
          if (QApplication::focusWidget() != box) continue;  // a box the window will not give the keyboard
          const QString before = TextOf(box);
          content.put(QClipboard::Clipboard);
          PressKey(window->windowHandle(), key.key, key.modifiers);
          ++pastes;
          if (box.isNull()) continue;
          const QString after = TextOf(box);
          const bool textBox = qobject_cast<QLineEdit*>(box) == nullptr;
          if (!content.text && after != before) {
            faults.push_back(what + ": \"" + before.toStdString() + "\" became \"" + after.toStdString() + "\"");
          } else if (content.text && textBox && !after.contains(kCopiedText)) {
            faults.push_back(what + ": the text was not pasted, \"" + after.toStdString() + "\"");
          }
          if (after != before) SetTextOf(box, before);
        }
      }
    }
  }

  // As a user who changes nothing closes each window.
  static void Close(QWidget* d) {
    if (AnswerMessage(d)) return;
    for (const char* name : {"CmdCancel", "CmdClose"}) {
      if (auto* b = d->findChild<QPushButton*>(name); b != nullptr && b->isVisible() && b->isEnabled()) {
        b->click();
        return;
      }
    }
    for (QPushButton* b : d->findChildren<QPushButton*>()) {
      if (b->isVisible() && b->text().remove('&') == "Cancel") {
        b->click();
        return;
      }
    }
    CloseWindow(d, 2);
  }

  QTimer timer_;
  QTimer answers_;  // the message boxes that a paste or a restored text brings up
  QList<QPointer<QWidget>> done_;
  bool busy_ = false;
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += "\n  " + l;
  return s;
}

// The recorded crash at its shortest: nothing on the clipboard (an X
// clipboard that nobody holds offers data with no format at all), Ctrl+Q
// opens the Equation window, and Ctrl+V in its comment box.
TEST(Pastes, CtrlVInTheEquationWindowsCommentWithNothingOnTheClipboard) {
  ProgramOnAFlume program;
  MDIForm1* main = program.StartInFront();
  ASSERT_NE(main, nullptr);
  QGuiApplication::clipboard()->setMimeData(new QMimeData);
  bool pasted = false;
  QString before, after;
  QTimer inTheWindow;
  QObject::connect(&inTheWindow, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || AnswerMessage(modal)) return;
    auto* comment = modal->findChild<QPlainTextEdit*>("EquationComment");
    if (pasted || comment == nullptr) {
      CloseWindow(modal);
      return;
    }
    QApplication::setActiveWindow(modal);
    comment->setFocus(Qt::MouseFocusReason);
    before = comment->toPlainText();
    pasted = true;
    PressKey(modal->windowHandle(), Qt::Key_V, Qt::ControlModifier);
    after = comment->toPlainText();
  });
  inTheWindow.start(0);
  PressKey(main->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
  ASSERT_EVENTUALLY(pasted && QApplication::activeModalWidget() == nullptr);
  EXPECT_EQ(after.toStdString(), before.toStdString());
}

TEST(Pastes, EveryTextBoxOfEveryWindowTakesWhateverTheClipboardHolds) {
  ProgramOnAFlume program;
  ASSERT_TRUE(program.Start());
  QPointer<MDIForm1> main = MainForm();
  PasteInEveryWindow paster;
  const auto settle = [&] { return QTest::qWaitFor([&] { return paster.Idle() && paster.AllDone(); }, ::trovalin::test::kEventuallyMs); };
  ASSERT_TRUE(settle());
  for (const test::WindowCommand& command : test::WindowCommands()) {
    SCOPED_TRACE(command.name);
    ASSERT_FALSE(main.isNull());
    main->activateWindow();
    QApplication::setActiveWindow(main);
    command.open(*main);
    EXPECT_TRUE(settle()) << command.name;
    if (main.isNull()) break;
    paster.CloseDone(main);
    delete ReleaseHelpViewer();
    WizardForm::Unload();
    EXPECT_TRUE(settle()) << command.name;
  }
  EXPECT_EQ(Lines(paster.faults), "") << "windows:" << Lines(paster.windows);
  // Every kind of window was reached.
  const std::string reached = Lines(paster.windows);
  for (const char* name : {"MDIForm1", "EquationForm", "RatingForm", "MeasuredDataForm", "WallGageForm", "SectionForm"})
    EXPECT_NE(reached.find(name), std::string::npos) << name << " never pasted into; windows:" << reached;
}

}  // namespace
}  // namespace trovalin
