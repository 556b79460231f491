// The commands that take no focus, given on a real X display under openbox
// with the real keyboard and mouse (XTEST): the box being typed in commits
// before the command runs, as after Tab. (Under openbox the box has left
// already when Alt+F4 or the close box asks the window to close; the close
// box is tested offscreen, where nothing else commits it.) A box that
// refuses its value stops the command before any menu opens, so that no menu
// ever stands open under its message (a message box shown while Qt opens a
// menu closes that menu under Qt's feet).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "model/Document.h"
#include "shell/MDIForm1.h"
#include "shell/xcb/FlumeOnTheDisplay.h"
#include "shell/xcb/XServerFacts.h"
#include "support/gui/Eventually.h"
#include "support/gui/MessageWatch.h"
#include "support/gui/ModalAnswerer.h"
#include "support/gui/SavedFlumeInProgram.h"
#include "support/gui/WindowManagerDisplay.h"
#include "ui/EntryBoxes.h"

namespace trovalin {
namespace {

using test::MessageWatch;
using test::ModalAnswerer;
using test::SavedFlumeInProgram;
using test::XServerFacts;

// Key syms of the keys typed.
constexpr uint32_t kAlt = 0xffe9, kControl = 0xffe3;

enum class Outcome { Saved, Asked, Typed };

struct Case {
  const char* name;
  Outcome outcome;
  std::function<void(XServerFacts&, SavedFlumeInProgram&)> run;
};

TEST(CommandsUnderAWindowManager, KeysMouseAndTheWindowManagerCommitTheBoxFirst) {
  if (!test::HereOnTheWindowManagersDisplay()) return;
  const Case cases[] = {
      {"Ctrl+S", Outcome::Saved, [](XServerFacts& x, SavedFlumeInProgram&) { x.Type({kControl, 's'}); }},
      {"File, Save Flume clicked", Outcome::Saved,
       [](XServerFacts& x, SavedFlumeInProgram& p) {
         x.ClickMenuItem(p.Main(), p.Main().findChild<QMenu*>("mnuFile"), p.Main().Item("mnuSave"));
       }},
      {"File, Exit clicked", Outcome::Asked,
       [](XServerFacts& x, SavedFlumeInProgram& p) {
         x.ClickMenuItem(p.Main(), p.Main().findChild<QMenu*>("mnuFile"), p.Main().Item("mnuExit"));
       }},
      {"Alt+K", Outcome::Typed, [](XServerFacts& x, SavedFlumeInProgram&) { x.Type({kAlt, 'k'}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModalAnswerer answer;
    test::FlumeOnTheDisplay on;
    ASSERT_TRUE(on.Ready());
    test::XServerFacts& x = on.x;
    test::SavedFlumeInProgram& program = on.program;
    // The keyboard and the pointer go where the window manager has put the
    // window and its focus.
    ASSERT_TRUE(x.WindowManagerCaughtUp());
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.InputFocus() == program.Main().winId(); }, test::kEventuallyMs));
    QApplication::processEvents();
    program.TypeSillHeight("0.4");
    if (c.outcome == Outcome::Asked) answer.AnswerMessage(QMessageBox::No);
    c.run(x, program);
    switch (c.outcome) {
      case Outcome::Saved:
        EXPECT_TRUE(QTest::qWaitFor([&] { return program.OnDisk().SillHeight == 0.4f; }, test::kEventuallyMs))
            << "the file holds " << program.OnDisk().SillHeight;
        break;
      case Outcome::Asked:
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.texts.size() == 1; }, test::kEventuallyMs)) << "no save question";
        break;
      case Outcome::Typed:
        // A digit typed after it shows once the keys have come.
        x.Type({'5'});
        EXPECT_TRUE(QTest::qWaitFor([&] { return program.SillHeightBox()->text().endsWith('5'); }, test::kEventuallyMs));
        EXPECT_EQ(program.SillHeightBox()->text(), "0.45");
        break;
    }
    EXPECT_EQ(answer.Pending(), 0);
  }
}

// A window whose box refuses "bad" with a message, and a menu bar.
class RefusingWindow : public QMainWindow {
 public:
  RefusingWindow() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    box = new QLineEdit("1", central);
    layout->addWidget(box);
    setCentralWidget(central);
    file = menuBar()->addMenu("&File");
    item = file->addAction("&Save", this, [this] { ++runs; });
    box->installEventFilter(this);
    resize(400, 200);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == box && FocusLeavesBox(event) && box->text() == "bad") {
      box->setText("1");
      if (QApplication::activePopupWidget() != nullptr) menuUnderMessage = true;
      QMessageBox::information(this, "Trovalin", "Value refused.");
      box->setFocus();
    }
    return QMainWindow::eventFilter(watched, event);
  }
  QLineEdit* box;
  QMenu* file;
  QAction* item;
  int runs = 0;
  bool menuUnderMessage = false;
};

TEST(CommandsUnderAWindowManager, AMenuClickedOverARefusingBoxStaysShutUnderItsMessage) {
  if (!test::HereOnTheWindowManagersDisplay()) return;
  XServerFacts x;
  ASSERT_TRUE(x.Connected());
  // The mouse on the menu, then the keys of the menu.
  for (const bool mouse : {true, false}) {
    SCOPED_TRACE(mouse ? "clicked" : "Alt+F");
    ModalAnswerer answer;
    RefusingWindow w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, test::kEventuallyMs));
    ASSERT_TRUE(x.WindowManagerCaughtUp());
    w.box->setFocus();
    w.box->selectAll();
    QTest::keyClicks(w.box, "bad");
    answer.AnswerMessage(QMessageBox::Ok);
    if (mouse) {
      x.Click(w.menuBar()->mapToGlobal(w.menuBar()->actionGeometry(w.file->menuAction()).center()));
    } else {
      x.Type({kAlt, 'f'});
    }
    // The menu would open as the press or the key is done with, once the
    // message has been answered.
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.texts.size() == 1; }, test::kEventuallyMs)) << "no message";
    ASSERT_TRUE(x.WindowManagerCaughtUp());
    QApplication::processEvents();
    EXPECT_FALSE(w.menuUnderMessage);
    EXPECT_FALSE(w.file->isVisible()) << "the menu opened after the refused value";
    EXPECT_EQ(answer.texts.size(), 1);
    EXPECT_EQ(w.runs, 0);
    EXPECT_EQ(w.box->text(), "1");
    if (w.file->isVisible()) w.file->close();
  }
}

// The designs window's increment box commits on editingFinished, which Qt
// sends on the focus-out of a pop-up menu too. A right click on the grid
// with a value the box refuses: one message, and the grid's menu stays shut.
TEST(CommandsUnderAWindowManager, APopUpMenuOverARefusingBoxStaysShutUnderItsMessage) {
  if (!test::HereOnTheWindowManagersDisplay()) return;
  ModalAnswerer answer;
  test::FlumeOnTheDisplay on;
  ASSERT_TRUE(on.Ready());
  test::XServerFacts& x = on.x;
  test::SavedFlumeInProgram& program = on.program;
  QStringList messages;
  bool underAMenu = false, menuOpened = false;
  answer.Act([&](QWidget* d) {
    EXPECT_EQ(d->objectName().toStdString(), "DesignsForm");
    QTimer::singleShot(0, d, [&, d] {
      auto* box = d->findChild<QLineEdit*>("DesignIncTxt");
      auto* grid = d->findChild<QWidget*>("ReviewGrid");
      auto* menu = d->findChild<QMenu*>("mnuPopupGrid");
      ASSERT_TRUE(box != nullptr && grid != nullptr && menu != nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowActive(d, test::kEventuallyMs));
      ASSERT_TRUE(x.WindowManagerCaughtUp());
      box->setFocus();
      QApplication::processEvents();
      box->selectAll();
      QTest::keyClicks(box, "999999");
      {
        MessageWatch watch(d);
        x.Click(grid->mapToGlobal(grid->rect().center()), 3);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !watch.texts.isEmpty(); }, test::kEventuallyMs)) << "no message";
        // Whatever the press opens has opened once the message is answered.
        ASSERT_TRUE(x.WindowManagerCaughtUp());
        QApplication::processEvents();
        messages = watch.texts;
        underAMenu = watch.shownUnderAMenu;
        menuOpened = menu->isVisible();
      }
      if (menu->isVisible()) menu->close();
      QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection);
    });
  });
  program.Main().Item("mnuDesignsForm")->trigger();
  EXPECT_EQ(answer.Pending(), 0);
  EXPECT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
  EXPECT_FALSE(underAMenu) << "the message came while a menu was up";
  EXPECT_FALSE(menuOpened) << "the grid's menu opened after the refused value";
}

}  // namespace
}  // namespace trovalin
