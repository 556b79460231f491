// A value typed into a box (the focus left in it) and then a command, on a
// real X display under openbox with the real keyboard and mouse (XTEST), a
// saved flume open: the question the value asks, answered Yes, lets the
// command go on at that one key or click; a refused value stops it, the
// window stays and the keyboard is back in the box; Escape and the close box
// of one window do the same thing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <functional>

#include "model/Document.h"
#include "model/FlumeRecord.h"
#include "shell/LoadDBForm.h"
#include "shell/MDIForm1.h"
#include "shell/xcb/FlumeOnTheDisplay.h"
#include "shell/xcb/UserAtTheKeyboard.h"
#include "shell/xcb/XServerFacts.h"
#include "support/gui/Eventually.h"
#include "support/gui/ModalAnswerer.h"
#include "support/gui/WindowManagerDisplay.h"

namespace trovalin {
namespace {

using test::InModalWindow;
using test::kEscape;
using test::kEventuallyMs;
using test::KeyboardIn;
using test::ModalAnswerer;
using test::TypeInto;
using test::XServerFacts;

const QString kRoughnessQuestion =
    "That is an exceptionally large roughness height!  Are you sure you want to use that value?";
const QString kAbandonChanges = "Abandon changes?";
constexpr float kSavedRoughness = 0.00015f;

// How the user gives a window's command once the value is typed.
enum class Command { ClickOk, CloseBox, Escape };

const char* NameOf(Command c) {
  switch (c) {
    case Command::ClickOk: return "OK clicked";
    case Command::CloseBox: return "the close box";
    case Command::Escape: return "Escape";
  }
  return "";
}

// Gives the command to `d` as the user does: the mouse on the button named
// `ok`, the window manager's close box, the Escape key.
void Give(XServerFacts& x, QDialog* d, Command c, const char* ok = "CmdCloseOK") {
  switch (c) {
    case Command::ClickOk: {
      auto* b = d->findChild<QPushButton*>(ok);
      ASSERT_NE(b, nullptr) << ok;
      x.Click(b->mapToGlobal(b->rect().center()));
      break;
    }
    case Command::CloseBox: x.AskToClose(XServerFacts::IdOf(d)); break;
    case Command::Escape: x.Type({kEscape}); break;
  }
}

// The roughness height 0.02 m (above 0.01 m) asks whether to use it; Yes
// takes it, and the command goes on at the same click or key: OK and the
// close box keep the edits (the roughness is the one typed), Escape asks
// what it asks after any change and Yes drops them.
TEST(QuestionsUnderAWindowManager, YesToTheRoughnessLetsTheCommandGoOn) {
  if (!test::HereOnTheWindowManagersDisplay()) return;
  struct Case {
    Command command;
    QStringList asked;  // each answered Yes
    float roughness;    // the flume's after the command
  };
  const Case cases[] = {
      {Command::ClickOk, {kRoughnessQuestion}, 0.02f},
      {Command::CloseBox, {kRoughnessQuestion}, 0.02f},
      {Command::Escape, {kRoughnessQuestion, kAbandonChanges}, kSavedRoughness},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(NameOf(c.command));
    // The saved flume opened afresh: the dialog has not seen the value yet.
    test::FlumeOnTheDisplay on;
    ASSERT_TRUE(on.Ready());
    ASSERT_EQ(Document().CurrentFlume.RoughnessHeight, kSavedRoughness);
    XServerFacts& x = on.x;
    ModalAnswerer answer;
    bool closed = false;
    const bool came = InModalWindow(
        answer, x, [&] { on.program.Main().Item("mnuFlumeCanalData")->trigger(); },
        [&](QDialog* d) {
          auto* rough = d->findChild<QLineEdit*>("Text1_1");
          ASSERT_NE(rough, nullptr);
          ASSERT_TRUE(x.WindowManagerCaughtUp());
          TypeInto(rough, "0.02");
          for (int i = 0; i < c.asked.size(); ++i) answer.AnswerMessage(QMessageBox::Yes);
          Give(x, d, c.command);
          closed = QTest::qWaitFor([d] { return !d->isVisible(); }, kEventuallyMs);
        });
    ASSERT_TRUE(came) << "no property dialog";
    EXPECT_TRUE(closed) << "the dialog stayed after Yes";
    EXPECT_EQ(answer.texts, c.asked) << answer.texts.join(" / ").toStdString();
    EXPECT_EQ(answer.Pending(), 0);
    EXPECT_FLOAT_EQ(Document().CurrentFlume.RoughnessHeight, c.roughness);
  }
}

// The increment typed into the designs window is a change: Escape asks
// whether to abandon it. No keeps the window with the value and the keyboard
// in the box; Yes closes it and the flume keeps the increment it had.
TEST(QuestionsUnderAWindowManager, EscapeAsksBeforeTheDesignsWindowDropsTheIncrement) {
  if (!test::HereOnTheWindowManagersDisplay()) return;
  test::FlumeOnTheDisplay on;
  ASSERT_TRUE(on.Ready());
  XServerFacts& x = on.x;
  const FlumeRecord before = Document().CurrentFlume;
  ModalAnswerer answer;
  QString kept;
  bool stayed = false, keyboard = false, closed = false;
  const bool came = InModalWindow(
      answer, x, [&] { on.program.Main().Item("mnuDesignsForm")->trigger(); },
      [&](QDialog* d) {
        auto* increment = d->findChild<QLineEdit*>("DesignIncTxt");
        ASSERT_NE(increment, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return increment->isVisible() && increment->isEnabled(); }, kEventuallyMs));
        ASSERT_TRUE(x.WindowManagerCaughtUp());
        TypeInto(increment, "20");
        answer.AnswerMessage(QMessageBox::No);
        x.Type({kEscape});
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.texts.size() == 1; }, kEventuallyMs)) << "no question";
        ASSERT_TRUE(x.WindowManagerCaughtUp());
        QApplication::processEvents();
        stayed = d->isVisible();
        kept = increment->text();
        keyboard = KeyboardIn(x, d) && increment->hasFocus();
        if (!stayed) return;
        answer.AnswerMessage(QMessageBox::Yes);
        x.Type({kEscape});
        closed = QTest::qWaitFor([d] { return !d->isVisible(); }, kEventuallyMs);
      });
  ASSERT_TRUE(came) << "no designs window";
  const QString question = "Are you sure you wish to abandon the changes you made?";
  EXPECT_EQ(answer.texts, QStringList({question, question})) << answer.texts.join(" / ").toStdString();
  EXPECT_TRUE(stayed) << "No closed the window";
  EXPECT_EQ(kept, "20");
  EXPECT_TRUE(keyboard) << "the keyboard is not back in the box";
  EXPECT_TRUE(closed) << "Yes kept the window";
  EXPECT_EQ(Document().CurrentFlume.EvaluationIncrement, before.EvaluationIncrement);
  EXPECT_EQ(Document().CurrentFlume.EvaluationIncrementUnit, before.EvaluationIncrementUnit);
}

// A discharge typed into the lookup table that another row has already is
// refused by Escape as on leaving the cell: the message, and the dialog
// stays with the keyboard in the cell's box on that cell.
TEST(QuestionsUnderAWindowManager, EscapeOverADuplicateDischargeKeepsTheLookupTable) {
  if (!test::HereOnTheWindowManagersDisplay()) return;
  test::FlumeOnTheDisplay on;
  ASSERT_TRUE(on.Ready());
  XServerFacts& x = on.x;
  // The flume's lookup table holds two rows: (0.001, 0.05) and (0.02, 0.2).
  Document().CurrentFlume.TailwaterTable[1] = {0.05f, 0.001f, kFalse, kFalse};
  Document().CurrentFlume.TailwaterTable[2] = {0.2f, 0.02f, kFalse, kFalse};
  ModalAnswerer answer;
  QStringList messages;
  QString shown;
  bool stayed = false, keyboard = false;
  int cellRow = -1;
  const bool came = InModalWindow(
      answer, x, [&] { on.program.Main().Item("mnuFlumeCanalData")->trigger(); },
      [&](QDialog* d) {
        auto* tabs = d->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->count(); ++i) {
          if (tabs->tabText(i).remove('&').startsWith("Discharge")) tabs->setCurrentIndex(i);
        }
        auto* method = d->findChild<QComboBox*>("MethodsList");
        ASSERT_NE(method, nullptr);
        const int lookup = method->findText("Linear interpolation of Q-y2 lookup table");
        ASSERT_GE(lookup, 0);
        method->setFocus(Qt::MouseFocusReason);
        method->setCurrentIndex(lookup);
        Q_EMIT method->activated(lookup);
        auto* grid = d->findChild<QTableWidget*>("HQLookupGrid");
        auto* box = d->findChild<QLineEdit*>("EditBox");
        ASSERT_TRUE(grid != nullptr && box != nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid->isVisible(); }, kEventuallyMs));
        ASSERT_TRUE(x.WindowManagerCaughtUp());
        const auto clickCell = [&](int row) {
          const QRect cell = grid->visualRect(grid->model()->index(row, 0));
          x.Click(grid->viewport()->mapToGlobal(cell.center()));
          return QTest::qWaitFor([&] { return grid->currentRow() == row && box->hasFocus(); }, kEventuallyMs);
        };
        // The discharge of the first row, typed into the second.
        ASSERT_TRUE(clickCell(1)) << "the click gave the cell no box";
        ASSERT_EQ(box->text(), "0.02");
        box->selectAll();
        QTest::keyClicks(box, "0.001");
        answer.AnswerMessage(QMessageBox::Ok);
        x.Type({kEscape});
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.texts.size() == 1; }, kEventuallyMs)) << "no message";
        ASSERT_TRUE(x.WindowManagerCaughtUp());
        QApplication::processEvents();
        messages = answer.texts;
        stayed = d->isVisible();
        keyboard = KeyboardIn(x, d) && box->hasFocus();
        cellRow = grid->currentRow();
        shown = box->text();
        // Cancel drops the edits without a question.
        if (stayed) QMetaObject::invokeMethod(d->findChild<QPushButton*>("CmdCancel"), "click", Qt::QueuedConnection);
      });
  ASSERT_TRUE(came) << "no property dialog";
  EXPECT_EQ(answer.texts, messages) << "asked more after the message";
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0].toStdString(),
            "You cannot enter two different tailwater levels for the same flow rate.  Please enter a unique discharge.");
  EXPECT_TRUE(stayed) << "Escape closed the dialog after the message";
  EXPECT_TRUE(keyboard) << "the keyboard is not back in the cell";
  EXPECT_EQ(cellRow, 1) << "the box left the cell typed into";
  EXPECT_EQ(shown, "0.02") << "the cell's value is not back";
}

// A path typed into the database import dialog that names no table: Escape
// and the close box both commit the box first, as every command does, so
// both name the missing table, offer the file dialog again and leave the
// dialog up. The file dialog cancelled empties the box, and the same
// command then closes the dialog.
TEST(QuestionsUnderAWindowManager, EscapeAndTheCloseBoxOfTheImportBothNameAMissingTable) {
  if (!test::HereOnTheWindowManagersDisplay()) return;
  test::FlumeOnTheDisplay on;
  ASSERT_TRUE(on.Ready());
  XServerFacts& x = on.x;
  const QString missing = on.dir.path() + "/missing.dbf";
  for (Command c : {Command::Escape, Command::CloseBox}) {
    SCOPED_TRACE(NameOf(c));
    // The command opens the dialog afresh, with the table chosen in its file dialog.
    LoadDBForm::Unload();
    QApplication::processEvents();
    ModalAnswerer answer;
    answer.Act([](QWidget* w) {
      auto* chooser = qobject_cast<QFileDialog*>(w);
      ASSERT_NE(chooser, nullptr);
      chooser->findChild<QLineEdit*>("fileNameEdit")->setText(QString(TROVALIN_FIXTURES_DIR) + "/dbf/flumes.dbf");
      QMetaObject::invokeMethod(chooser, "accept", Qt::DirectConnection);
    });
    bool offered = false, stayed = false, keyboard = false, closed = false;
    const bool came = InModalWindow(
        answer, x, [&] { on.program.Main().Item("mnuConvert")->trigger(); },
        [&](QDialog* d) {
          auto* path = d->findChild<QLineEdit*>("FLMDBFileTxt");
          ASSERT_NE(path, nullptr);
          ASSERT_TRUE(x.WindowManagerCaughtUp());
          TypeInto(path, missing);
          answer.AnswerMessage(QMessageBox::Ok);
          answer.Act([&](QWidget* w) {
            offered = qobject_cast<QFileDialog*>(w) != nullptr;
            if (auto* chooser = qobject_cast<QDialog*>(w)) chooser->reject();
          });
          Give(x, d, c);
          ASSERT_TRUE(QTest::qWaitFor([&] { return answer.Pending() == 0; }, kEventuallyMs)) << "no message";
          ASSERT_TRUE(x.WindowManagerCaughtUp());
          QApplication::processEvents();
          stayed = d->isVisible();
          keyboard = KeyboardIn(x, d) && path->hasFocus();
          if (!stayed) return;
          Give(x, d, c);
          closed = QTest::qWaitFor([d] { return !d->isVisible(); }, kEventuallyMs);
        });
    ASSERT_TRUE(came) << "no import dialog";
    ASSERT_EQ(answer.texts.size(), 1);
    EXPECT_TRUE(answer.texts[0].endsWith("/missing.dbf does not exist.")) << answer.texts[0].toStdString();
    EXPECT_TRUE(offered) << "the file dialog was not offered again";
    EXPECT_TRUE(stayed) << "the dialog closed over the missing table";
    EXPECT_TRUE(keyboard) << "the keyboard is not back in the box";
    EXPECT_TRUE(closed) << "the emptied box still kept the dialog";
  }
  LoadDBForm::Unload();
  QApplication::processEvents();
}

}  // namespace
}  // namespace trovalin
