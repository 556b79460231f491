// What holds as windows come and go: a question shown while a window stays on
// top comes in that layer too; a dialog the program grows after its first
// showing stays whole on the screen; the main window is the user's to size.
#include "ui/WindowTurns.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include "platform/UserInterface.h"
#include "support/gui/Eventually.h"
#include "support/gui/ModalAnswerer.h"
#include "ui/QtUserInterface.h"
#include "ui/Topmost.h"
#include "ui/WindowPlacement.h"

namespace trovalin {
namespace {

TEST(WindowTurns, AQuestionComesAboveAWindowThatStaysOnTop) {
  InstallWindowTurns();
  QtUserInterface host;
  SetHost(&host);
  QMainWindow main;
  main.show();
  QWidget wizard(&main, Qt::Window);
  SetWindowTopmost(&wizard, -1);
  wizard.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
  for (const bool onTop : {true, false}) {
    SCOPED_TRACE(onTop ? "over a window on top" : "no window on top");
    if (!onTop) SetWindowTopmost(&wizard, 0);
    bool kept = !onTop;
    test::ModalAnswerer answer;
    answer.Act([&](QWidget* w) {
      kept = w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
      qobject_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click();
    });
    Host().Message("Save the changes?", "", MessageIcon::Question, MessageButtons::YesNo);
    EXPECT_EQ(answer.Pending(), 0);
    EXPECT_EQ(kept, onTop);
  }
  SetHost(nullptr);
}

TEST(WindowTurns, ADialogThatGrowsStaysOnTheScreenAndTheMainWindowIsLeftAlone) {
  InstallWindowTurns();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QMainWindow main;
  main.resize(300, 200);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  QDialog dialog(&main);
  dialog.resize(200, 150);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  ASSERT_EVENTUALLY(FrameKnown(&dialog));
  // A page with more controls: the program makes it taller than the screen.
  dialog.resize(200, area.height() + 300);
  ASSERT_EVENTUALLY(area.contains(OuterGeometry(&dialog)));
  // The main window keeps the size it is given.
  main.resize(area.width() + 200, 200);
  // (A dialog would be kept on the screen once these events have run.)
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(main.width(), area.width() + 200);
}

}  // namespace
}  // namespace trovalin
