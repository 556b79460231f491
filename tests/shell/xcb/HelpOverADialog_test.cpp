// Help called from a modal dialog, on a real X display with a window manager
// (support/gui/WindowManagerDisplay.h): only there can it be seen that the
// help window comes up over the dialog, gets the focus and takes input while
// the dialog waits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <string>

#include "model/AppSettings.h"
#include "model/Document.h"
#include "model/GlobalTables.h"
#include "platform/HelpFile.h"
#include "platform/gui/HelpViewer.h"
#include "shell/MDIForm1.h"
#include "shell/ProgramWindowsState.h"
#include "support/NewFlume.h"
#include "support/gui/Eventually.h"
#include "support/gui/WindowManagerDisplay.h"
#include "shell/xcb/XServerFacts.h"
#include "ui/AfterHandler.h"
#include "ui/HelpCommands.h"
#include "ui/QtUserInterface.h"
#include "ui/WindowHooks.h"

namespace trovalin {
namespace {

// Above the other window in the window manager's stacking order.
bool Above(QWidget* upper, QWidget* lower) { return test::XServerFacts().StackedAbove(upper->winId(), lower->winId()); }

// Whether a modal window of the program holds the window's input back.
class BlockedWatch : public QObject {
 public:
  bool blocked = false;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::WindowBlocked) blocked = true;
    if (e->type() == QEvent::WindowUnblocked) blocked = false;
    return false;
  }
};

std::string ShippedHelpFile() {
  return (std::filesystem::path(TROVALIN_FIXTURES_DIR) / ".." / ".." / "resources" / "runtime" / kHelpFileName)
      .lexically_normal()
      .string();
}

// What the case checks on the display.
void HelpOverThePropertyDialog() {
  QtUserInterface ui;
  SetHost(&ui);
  ResetProgramWindowsState('.');
  RegisterProgramWindows();
  HelpFilePath() = ShippedHelpFile();
  FlumeDocument& d = Document();
  d.CurrentFlume = test::NewFlume();
  d.SavedFlume = d.CurrentFlume;
  d.MeasuredData = EmptyMeasuredData();
  d.DescriptionWarningShown = true;
  {
    MDIForm1 main;
    main.MDIForm_Load();
    main.SetFlumeOpenState(true, false);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main, test::kEventuallyMs));

    // The help window called first from the dialog, then already open
    // (from the Help menu) when the dialog calls it.
    for (const bool openBefore : {false, true}) {
      SCOPED_TRACE(openBefore ? "open before" : "opened by the dialog");
      QPointer<QWidget> dialog;
      QPointer<HelpViewer> viewer = TheHelpViewer();
      BlockedWatch watch;
      viewer->installEventFilter(&watch);
      if (openBefore) {
        main.Item(QStringLiteral("mnuHelpContents"))->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer, test::kEventuallyMs));
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main, test::kEventuallyMs));
    }
    bool overTheDialog = false, active = false, searchTaken = false, dialogWaits = false;
    QTimer::singleShot(0, &main, [&] {
      dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowActive(dialog, test::kEventuallyMs));
      dialog->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
      auto* explain = dialog->findChild<QPushButton*>(QStringLiteral("Command1"));
      ASSERT_NE(explain, nullptr);
      QTest::mouseClick(explain, Qt::LeftButton);
      ASSERT_EQ(ExistingHelpViewer(), viewer);
      EXPECT_EQ(viewer->CurrentTopicNumber(), 20);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer, test::kEventuallyMs));
      active = QTest::qWaitFor([&] { return QApplication::activeWindow() == viewer; });
      overTheDialog = QTest::qWaitFor([&] { return Above(viewer, dialog); });
      // Its own buttons answer while the dialog is up.
      QTest::mouseClick(viewer->findChild<QPushButton*>(QStringLiteral("HelpSearchBtn")), Qt::LeftButton);
      searchTaken = viewer->findChild<QTabWidget*>(QStringLiteral("HelpTabs"))->currentIndex() == 1;
      dialogWaits = dialog->isVisible() && QApplication::activeModalWidget() == dialog;
      EXPECT_FALSE(watch.blocked) << "the dialog holds back the help window's input";
      QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
    main.Item(QStringLiteral("mnuEditData"))->trigger();
    EXPECT_TRUE(active) << "the help window did not get the focus";
    EXPECT_TRUE(overTheDialog) << "the help window stands under the dialog";
    EXPECT_TRUE(searchTaken) << "the help window took no click";
    EXPECT_TRUE(dialogWaits) << "the dialog did not stay open";
    // The dialog closed, the help window is still there to read, and usable.
    ASSERT_FALSE(viewer.isNull());
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Above(viewer, &main); })) << "the help window went under the main window";
    EXPECT_FALSE(watch.blocked);
    viewer->removeEventFilter(&watch);
    UnloadWindow(ReleaseHelpViewer());
    QApplication::processEvents();
    }
    Document().FlumeOpen = false;
  }
  QApplication::processEvents();
  ResetProgramWindowsState('.');
  SetHost(nullptr);
}

TEST(HelpUnderAWindowManager, HelpFromAModalDialogStandsOverItAndTakesInput) {
  if (test::OnWindowManagerDisplay()) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    HelpOverThePropertyDialog();
    return;
  }
  test::RunCaseUnderWindowManager();
}

}  // namespace
}  // namespace trovalin
