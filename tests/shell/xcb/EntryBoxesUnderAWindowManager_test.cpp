// The program's windows tried as a new user tries them, on a real X display
// under openbox with the real keyboard (XTEST), a saved flume open: a value
// typed into a box (the focus left in it) counts for Escape as after Tab:
// Escape asks what it asks after Tab and a refused value stops it; after a
// question the keyboard is back in the window beneath; a dialog that grows
// stays on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "support/gui/Eventually.h"
#include "model/Document.h"
#include "shell/MDIForm1.h"
#include "shell/xcb/FlumeOnTheDisplay.h"
#include "shell/xcb/UserAtTheKeyboard.h"
#include "shell/xcb/XServerFacts.h"
#include "support/gui/ModalAnswerer.h"
#include "support/gui/SavedFlumeInProgram.h"
#include "support/gui/WindowManagerDisplay.h"

namespace trovalin {
namespace {

using test::InModalWindow;
using test::kEscape;
using test::KeyboardIn;
using test::kTab;
using test::ModalAnswerer;
using test::SavedFlumeInProgram;
using test::TypeInto;
using test::XServerFacts;

// Escape over a value typed (no Tab) asks as after Tab; Yes closes the
// dialog, and the keyboard is back in the dimensions window: the keys typed
// next go into its box. A race between the window system and the window
// manager showed once in two to eight tries, so the user tries it eight
// times, and once more with Tab first.
TEST(EntryBoxesUnderAWindowManager, EscapeAsksAsAfterTabAndTheKeyboardComesBack) {
  if (!test::HereOnTheWindowManagersDisplay()) return;
  test::FlumeOnTheDisplay on;
  ASSERT_TRUE(on.Ready());
  test::XServerFacts& x = on.x;
  test::SavedFlumeInProgram& program = on.program;
  // The user works in the Sill Height box.
  program.SillHeightBox()->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(KeyboardIn(x, &program.Main()));
  constexpr int kTries = 9;
  for (int tryNumber = 1; tryNumber <= kTries; ++tryNumber) {
    const bool tabFirst = tryNumber == kTries;
    SCOPED_TRACE(testing::Message() << "try " << tryNumber << (tabFirst ? ", Tab first" : ""));
    ModalAnswerer answer;
    bool asked = false;
    const bool came = InModalWindow(
        answer, x, [&] { program.Main().Item("mnuFlumeCanalData")->trigger(); },
        [&](QDialog* d) {
          auto* rough = d->findChild<QLineEdit*>("Text1_1");
          ASSERT_NE(rough, nullptr);
          TypeInto(rough, "0.0003");
          if (tabFirst) x.Type({kTab});
          answer.Act([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            asked = box->text() == "Abandon changes?";
            box->button(QMessageBox::Yes)->click();
          });
          x.Type({kEscape});
          EXPECT_TRUE(QTest::qWaitFor([d] { return !d->isVisible(); }, ::trovalin::test::kEventuallyMs)) << "the dialog stayed";
        });
    ASSERT_TRUE(came) << "no property dialog";
    EXPECT_TRUE(asked) << "Escape dropped the value without the question";
    EXPECT_EQ(answer.Pending(), 0);
    EXPECT_EQ(Document().CurrentFlume.RoughnessHeight, 0.00015f) << "Yes to abandon kept the value";
    ASSERT_TRUE(KeyboardIn(x, &program.Main())) << "no window of the program has the keyboard";
    // The keys typed next go into the box the user was in.
    QLineEdit* sill = program.SillHeightBox();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sill->hasFocus(); }, ::trovalin::test::kEventuallyMs)) << "the focus is not back in the box";
    sill->selectAll();
    x.Type({'7'});
    EXPECT_TRUE(QTest::qWaitFor([&] { return sill->text() == "7"; }, ::trovalin::test::kEventuallyMs)) << "the key went nowhere";
    sill->setText("0.25");
  }
}

// A refused value stops Escape as it stops the close box: the message, and
// the window stays with the keyboard in the box.
TEST(EntryBoxesUnderAWindowManager, EscapeOverARefusedValueKeepsTheWindow) {
  if (!test::HereOnTheWindowManagersDisplay()) return;
  test::FlumeOnTheDisplay on;
  ASSERT_TRUE(on.Ready());
  test::XServerFacts& x = on.x;
  test::SavedFlumeInProgram& program = on.program;
  struct Case {
    const char* item;
    const char* box;
  };
  // The head maximum of each window: the equation's range, the rating
  // tables' range by head, the wall gages' fixed-head intervals.
  const Case cases[] = {{"mnuEquation", "EqRangeTxt_1"}, {"mnuRatingTables", "RangeMaxTxt"}, {"mnuWallGage", "HTxt_1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    ModalAnswerer answer;
    QStringList messages;
    bool stayed = false, keyboard = false;
    const bool came = InModalWindow(
        answer, x, [&] { program.Main().Item(c.item)->trigger(); },
        [&](QDialog* d) {
          if (auto* byHead = d->findChild<QRadioButton*>("RangeTypeOption_0")) byHead->click();
          auto* max = d->findChild<QLineEdit*>(c.box);
          ASSERT_NE(max, nullptr) << c.box;
          ASSERT_TRUE(QTest::qWaitFor([&] { return max->isVisible() && max->isEnabled(); }, ::trovalin::test::kEventuallyMs));
          TypeInto(max, "5");
          answer.AnswerMessage(QMessageBox::Ok);
          x.Type({kEscape});
          ASSERT_TRUE(QTest::qWaitFor([&] { return answer.texts.size() == 1; }, ::trovalin::test::kEventuallyMs)) << "no message";
          ASSERT_TRUE(x.WindowManagerCaughtUp());
          QApplication::processEvents();
          messages = answer.texts;
          stayed = d->isVisible();
          keyboard = KeyboardIn(x, d) && max->hasFocus();
        });
    ASSERT_TRUE(came);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("exceeds the upstream channel depth")) << messages[0].toStdString();
    EXPECT_TRUE(stayed) << "Escape closed the window after the message";
    EXPECT_TRUE(keyboard) << "the keyboard is not back in the box";
  }
}

// A click whose press and release come together (a touchpad's tap) right
// after a value typed into a box: the value is taken and the button acts,
// and is not left drawn pressed. "Copy to Clipboard" opens its menu of the
// two kinds of text; "Close" closes the window.
TEST(EntryBoxesUnderAWindowManager, AQuickClickAfterTypingActs) {
  if (!test::HereOnTheWindowManagersDisplay()) return;
  test::FlumeOnTheDisplay on;
  ASSERT_TRUE(on.Ready());
  test::XServerFacts& x = on.x;
  test::SavedFlumeInProgram& program = on.program;
  for (const char* button : {"CmdClipboard", "CmdClose"}) {
    SCOPED_TRACE(button);
    const bool closes = QByteArray(button) == "CmdClose";
    ModalAnswerer answer;
    QString copied, typed;
    bool acted = false, drawnPressed = true;
    QApplication::clipboard()->clear();
    const bool came = InModalWindow(
        answer, x, [&] { program.Main().Item("mnuRatingTables")->trigger(); },
        [&](QDialog* d) {
          auto* tabs = d->findChild<QTabWidget*>();
          ASSERT_NE(tabs, nullptr);
          tabs->setCurrentIndex(3);  // the ditchrider's table
          auto* max = d->findChild<QLineEdit*>("DitchMaxTxt");
          auto* b = d->findChild<QPushButton*>(button);
          auto* kinds = d->findChild<QMenu*>("mnuPopupClip");
          ASSERT_TRUE(max != nullptr && b != nullptr && kinds != nullptr);
          ASSERT_TRUE(QTest::qWaitFor([&] { return max->isVisible() && b->isVisible(); }, ::trovalin::test::kEventuallyMs));
          ASSERT_TRUE(x.WindowManagerCaughtUp());
          TypeInto(max, "0.7");
          answer.AnswerMessage(QMessageBox::Ok);  // any message is a fault, told below
          x.Click(b->mapToGlobal(b->rect().center()));
          acted = QTest::qWaitFor([&] { return closes ? !d->isVisible() : kinds->isVisible(); },
                                  ::trovalin::test::kEventuallyMs);
          typed = max->text();
          drawnPressed = b->isDown();
          if (closes || !acted) return;
          ASSERT_TRUE(x.WindowManagerCaughtUp());
          QAction* text = kinds->actions().value(0);
          ASSERT_NE(text, nullptr);
          x.Click(kinds->mapToGlobal(kinds->actionGeometry(text).center()));
          (void)QTest::qWaitFor([&] { return !QApplication::clipboard()->text().isEmpty(); }, ::trovalin::test::kEventuallyMs);
          copied = QApplication::clipboard()->text();
        });
    ASSERT_TRUE(came) << "no rating tables window";
    EXPECT_TRUE(acted) << "the click was lost";
    EXPECT_FALSE(drawnPressed) << "the button stays drawn pressed";
    EXPECT_EQ(typed, "0.7") << "the value typed was not taken";
    EXPECT_TRUE(answer.texts.isEmpty()) << answer.texts.join(" / ").toStdString();
    if (!closes) {
      // The table of the heads up to the one typed.
      EXPECT_TRUE(copied.contains("0.70")) << copied.left(600).toStdString();
    }
  }
}

// At 800x600 the property dialog grows with the page of the Manning's
// method and stays whole on the screen.
TEST(EntryBoxesUnderAWindowManager, ADialogThatGrowsStaysOnTheScreen) {
  if (!test::HereOnTheWindowManagersDisplay(QSize(800, 600))) return;
  ModalAnswerer answer;
  test::FlumeOnTheDisplay on;
  ASSERT_TRUE(on.Ready());
  test::XServerFacts& x = on.x;
  test::SavedFlumeInProgram& program = on.program;
  QRect frame, area;
  const bool came = InModalWindow(
      answer, x, [&] { program.Main().Item("mnuFlumeCanalData")->trigger(); },
      [&](QDialog* d) {
        auto* tabs = d->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        int page = -1;
        for (int i = 0; i < tabs->count(); ++i) {
          if (tabs->tabText(i).remove('&').startsWith("Discharge")) page = i;
        }
        ASSERT_GE(page, 0);
        tabs->setCurrentIndex(page);
        auto* method = d->findChild<QComboBox*>("MethodsList");
        ASSERT_NE(method, nullptr);
        const int manning = method->findText("Manning's equation using n and S");
        ASSERT_GE(manning, 0);
        // Picked as the user picks it: the list's choice.
        method->setFocus(Qt::MouseFocusReason);
        method->setCurrentIndex(manning);
        Q_EMIT method->activated(manning);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
              QApplication::processEvents();
              frame = x.FramedGeometry(d->winId());
              area = x.WorkArea();
              return x.WindowManagerCaughtUp() && area.contains(frame);
            },
            ::trovalin::test::kEventuallyMs))
            << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
            << " in the work area " << area.width() << "x" << area.height();
      });
  ASSERT_TRUE(came);
}

}  // namespace
}  // namespace trovalin
