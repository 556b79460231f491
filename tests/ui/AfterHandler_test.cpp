#include "ui/AfterHandler.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "ui/TextBoxMenus.h"

#include "support/gui/HandlerLevel.h"
#include "support/gui/ModalAnswerer.h"

namespace trovalin {
namespace {

using test::HandlerLevel;

using test::SendTo;

// Runs the event loop until `done` holds, or a bounded number of passes.
void RunLoopUntil(const std::function<bool()>& done) {
  QEventLoop loop;
  QTimer poll;
  int passes = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (done() || ++passes > 1000) loop.quit();
  });
  poll.start(0);
  loop.exec();
}

// A handler deep in a chain (a redraw inside a key press, say) defers work;
// once it has returned, the outer handler of the chain opens a dialog and lets
// it pass its events. The deferred work waits for the loop it was posted from:
// the outer handler is still on the stack and may use what the work removes.
struct DeferredWork {
  const char* name;
  const char* what;
  // Defers the work; `done` tells whether it has been carried out.
  std::function<void(std::function<bool()>& done)> defer;
};

class DeferredWorkTest : public ::testing::TestWithParam<DeferredWork> {};

TEST_P(DeferredWorkTest, WaitsForTheLoopItWasPostedFromNotADialogOpenedLater) {
  std::function<bool()> done;
  bool doneInsideTheDialog = true;
  bool doneBeforeTheDialog = true;
  bool doneInTheOuterHandler = true;
  QTimer::singleShot(0, [&] {
    HandlerLevel third([&] { GetParam().defer(done); });
    HandlerLevel second([&] { SendTo(&third); });
    HandlerLevel first([&] { SendTo(&second); });
    SendTo(&first);
    doneBeforeTheDialog = done();
    QEventLoop dialog;
    QTimer::singleShot(0, [&] {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents();
      doneInsideTheDialog = done();
      dialog.quit();
    });
    dialog.exec();
    QCoreApplication::processEvents();
    doneInTheOuterHandler = done();
  });
  RunLoopUntil([&] { return done && done(); });
  EXPECT_FALSE(doneBeforeTheDialog) << GetParam().what;
  EXPECT_FALSE(doneInsideTheDialog) << GetParam().what;
  EXPECT_FALSE(doneInTheOuterHandler) << GetParam().what;
  ASSERT_TRUE(done) << GetParam().what;
  EXPECT_TRUE(done()) << GetParam().what << ": not done once the loop was reached again";
}

INSTANTIATE_TEST_SUITE_P(
    AfterHandler, DeferredWorkTest,
    ::testing::Values(DeferredWork{"Action", "an action",
                                   [](std::function<bool()>& done) {
                                     auto ran = std::make_shared<bool>(false);
                                     RunAfterHandlerReturns([ran] { *ran = true; });
                                     done = [ran] { return *ran; };
                                   }},
                      DeferredWork{"UnloadedWindow", "an unloaded window",
                                   [](std::function<bool()>& done) {
                                     QPointer<QWidget> window = new QWidget;
                                     window->show();
                                     UnloadWindow(window);
                                     done = [window] { return window.isNull(); };
                                   }}),
    [](const ::testing::TestParamInfo<DeferredWork>& info) { return std::string(info.param.name); });

// A window unloaded inside the loop of a dialog over it (its child, which a
// handler of the window may hold on its stack) is deleted only once that
// dialog has closed and the outermost loop turns; an action deferred there is
// done at the dialog's own turn.
TEST(AfterHandler, AWindowUnloadedInsideADialogOverItGoesOnlyInTheOutermostLoop) {
  QPointer<QWidget> window = new QWidget;
  window->show();
  bool actionDone = false;
  bool actionDoneInTheDialog = false;
  bool keptWhileTheDialogWaits = false;
  bool keptUntilTheHandlerReturns = false;
  QTimer::singleShot(0, [&] {
    QPointer<QDialog> dialog = new QDialog(window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QTimer::singleShot(0, dialog, [&] {
      RunAfterHandlerReturns([&] { actionDone = true; });
      UnloadWindow(window);
      // The dialog's loop turns twice before it closes.
      QTimer::singleShot(0, dialog, [&] {
        QTimer::singleShot(0, dialog, [&] {
          actionDoneInTheDialog = actionDone;
          keptWhileTheDialogWaits = !window.isNull();
          dialog->accept();
        });
      });
    });
    dialog->exec();
    keptUntilTheHandlerReturns = !window.isNull();
  });
  RunLoopUntil([&] { return window.isNull(); });
  EXPECT_TRUE(actionDoneInTheDialog);
  EXPECT_TRUE(keptWhileTheDialogWaits) << "deleted, with the dialog over it, inside the dialog's loop";
  EXPECT_TRUE(keptUntilTheHandlerReturns);
  EXPECT_TRUE(window.isNull()) << "not deleted once the outermost loop turned";
}

// Work deferred before any event loop runs is done once the first loop turns,
// even when that is a dialog's.
TEST(AfterHandler, WorkDeferredBeforeAnyLoopIsDoneWhenTheFirstLoopTurns) {
  bool ran = false;
  RunAfterHandlerReturns([&] { ran = true; });
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran) << "done in a pass of events, not at a loop's turn";
  RunLoopUntil([&] { return ran; });
  EXPECT_TRUE(ran);
}

// A text box's context menu stays until a loop turns after it closed, and
// goes then: Qt's own menu deletes itself in a deferred delete that can come
// inside a box's focus handler while Qt still hands the focus back from it.
TEST(TextBoxMenus, AClosedMenuGoesAtTheNextTurnOfTheLoop) {
  InstallTextBoxMenus();
  QLineEdit box;
  box.show();
  QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(2, 2), box.mapToGlobal(QPoint(2, 2)));
  QCoreApplication::sendEvent(&box, &request);
  QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_FALSE(menu->actions().isEmpty());
  test::SaveScreenshot(menu, "TextBoxMenu");
  bool keptThroughAPass = false;
  QTimer::singleShot(0, [&] {
    menu->close();
    QCoreApplication::processEvents();
    keptThroughAPass = !menu.isNull();
  });
  RunLoopUntil([&] { return menu.isNull(); });
  EXPECT_TRUE(keptThroughAPass) << "deleted in a pass of events";
  EXPECT_TRUE(menu.isNull());
}

}  // namespace
}  // namespace trovalin
