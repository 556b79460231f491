#include "ui/ErrorReporter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>

#include "model/AppState.h"
#include "platform/CheckedMath.h"
#include "model/Document.h"
#include "ui/QtUserInterface.h"
#include "support/ScriptedUserInterface.h"
#include "support/gui/ModalAnswerer.h"

#include "support/gui/HandlerLevel.h"

namespace trovalin {
namespace {

// Runs the event loop for one turn, where deferred work is done.
void LetTheLoopTurn() {
  QEventLoop loop;
  QTimer::singleShot(0, &loop, &QEventLoop::quit);
  loop.exec();
}

struct ErrorBoxSeen {
  QString text, title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

class ErrorReporterTest : public ::testing::Test {
 protected:
  QtUserInterface host;
  void SetUp() override {
    App().VersionCaption = "Trovalin32 - Version 1.06.0006 ";
    App().SupportContact = "the support desk\nsupport@trovalin.example.org";
    Document().FlumeOpen = false;
    SetErrorReporterHooks({[this] { ++saveAs; }, [this] { ++unload; }});
    // The save offer asks through the program's question path.
    SetHost(&host);
  }
  void TearDown() override {
    SetHost(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ClearProgramExitRequest();
    SetErrorReporterHooks({});
    Document().FlumeOpen = false;
  }

  // Answers the error box with `button`, noting what it showed.
  void AnswerErrorBox(QMessageBox::StandardButton button) {
    answerer.Act([this, button](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      seen.text = box->text();
      seen.title = box->windowTitle();
      seen.icon = box->icon();
      seen.buttons = box->standardButtons();
      seen.defaultButton = box->standardButton(box->defaultButton());
      test::SaveScreenshot(box, "TrappedErrorBox");
      box->button(button)->click();
    });
  }

  test::ModalAnswerer answerer;
  ErrorBoxSeen seen;
  int saveAs = 0;
  int unload = 0;
};

const char* kExpected =
    "The following error was trapped by the CmdPrint_Click error handler:\n\n"
    "Division by zero -- Error Code 11\n\n"
    "If you cannot resolve this problem, please contact the support desk\nsupport@trovalin.example.org\n\n"
    "Click 'OK' to attempt to continue, or 'Cancel' to save your work and exit Trovalin.";

TEST_F(ErrorReporterTest, OkContinues) {
  AnswerErrorBox(QMessageBox::Ok);
  ReportTrappedError("CmdPrint_Click", PlatformError(ErrDivisionByZero, "Division by zero"));
  EXPECT_EQ(seen.text, kExpected);
  EXPECT_EQ(seen.title, "Trovalin32 - Version 1.06.0006 ");
  EXPECT_EQ(seen.icon, QMessageBox::Information);
  EXPECT_EQ(seen.buttons, QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(seen.defaultButton, QMessageBox::Ok);
  EXPECT_EQ(saveAs, 0);
  EXPECT_EQ(unload, 0);
  EXPECT_EQ(answerer.Pending(), 0);
}

TEST_F(ErrorReporterTest, CancelOffersToSaveAnOpenFlumeThenShutsDown) {
  struct Case {
    const char* what;
    bool flumeOpen;
    QMessageBox::StandardButton offerAnswer;  // NoButton: no offer expected
    int saveAs;
  };
  const Case cases[] = {
      {"open flume, Yes", true, QMessageBox::Yes, 1},
      {"open flume, No", true, QMessageBox::No, 0},
      {"no flume: nothing to save", false, QMessageBox::NoButton, 0},
  };
  for (const Case& c : cases) {
    saveAs = unload = 0;
    ClearProgramExitRequest();  // each case is a program of its own
    Document().FlumeOpen = c.flumeOpen;
    test::ModalAnswerer offer;  // records the save offer
    AnswerErrorBox(QMessageBox::Cancel);
    if (c.offerAnswer != QMessageBox::NoButton) {
      answerer.Act([&, c](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Trovalin") << c.what;
        EXPECT_EQ(box->text(),
                  "If you wish, you can save your work before Trovalin shuts down.  If you choose to save this "
                  "flume, you will be given an opportunity to use a different filename.\n\n"
                  "Do you want to save your work before Trovalin shuts down?")
            << c.what;
        EXPECT_NE(box->button(QMessageBox::Yes), nullptr);
        EXPECT_NE(box->button(QMessageBox::No), nullptr);
        EXPECT_EQ(box->buttons().size(), 2);
        box->button(c.offerAnswer)->click();
      });
    }
    ReportTrappedError("QtoH", std::runtime_error("Overflow"));
    EXPECT_EQ(answerer.Pending(), 0) << c.what;
    EXPECT_EQ(saveAs, c.saveAs) << c.what;
    // The windows go once the handler that reported the error has returned.
    EXPECT_EQ(unload, 0) << c.what;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(unload, 1) << c.what;
  }
}

// The handler that raised the box goes on after it, and may itself let events
// run (a message box, a redraw): the windows it uses stay until it returns.
TEST_F(ErrorReporterTest, CancelUnloadsOnlyAfterTheReportingHandlerReturns) {
  QWidget window;
  window.show();
  QPointer<QWidget> alive(&window);
  SetErrorReporterHooks({[] {}, [&] {
                           ++unload;
                           window.close();
                         }});
  bool usedAfterTheBox = false;
  QEventLoop loop;
  QTimer::singleShot(0, &window, [&] {
    AnswerErrorBox(QMessageBox::Cancel);
    ReportTrappedError("CmdPrint_Click", PlatformError(ErrDivisionByZero, "Division by zero"));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    usedAfterTheBox = !alive.isNull() && alive->isVisible() && unload == 0;
    loop.quit();
  });
  loop.exec();
  EXPECT_TRUE(usedAfterTheBox);
  LetTheLoopTurn();
  EXPECT_EQ(unload, 1);
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(ProgramExitRequested());
  ClearProgramExitRequest();
}

using test::HandlerLevel;
using test::SendTo;

// A redraw meets the same failure again and again: the first report comes
// from handlers nested deeper than the next. After Cancel in the first box
// the redraw goes on without boxes, and its window stays until it returns
// (a further box's event loop ran the unload there, under the redraw).
TEST_F(ErrorReporterTest, AfterCancelTheSameHandlerShowsNoFurtherBoxAndKeepsItsWindow) {
  AnswerErrorBox(QMessageBox::Cancel);
  AnswerErrorBox(QMessageBox::Ok);
  AnswerErrorBox(QMessageBox::Ok);
  const auto fail = [] { ReportTrappedError("UpdateAllViews", PlatformError(ErrOverflow, "Overflow")); };
  int unloadDuringRedraw = -1;
  QEventLoop loop;
  QTimer::singleShot(0, [&] {
    HandlerLevel third(fail);
    HandlerLevel second([&] { SendTo(&third); });
    HandlerLevel first([&] { SendTo(&second); });
    SendTo(&first);
    fail();
    fail();
    unloadDuringRedraw = unload;
    loop.quit();
  });
  loop.exec();
  EXPECT_EQ(unloadDuringRedraw, 0);
  EXPECT_EQ(answerer.Pending(), 2) << "a box came after Cancel";
  LetTheLoopTurn();
  EXPECT_EQ(unload, 1);
  EXPECT_TRUE(ProgramExitRequested());
}

TEST_F(ErrorReporterTest, TheHostReportsThroughTheSameBox) {
  QtUserInterface ui;
  AnswerErrorBox(QMessageBox::Ok);
  ui.TrappedError("CmdPrint_Click", 11, "Division by zero");
  EXPECT_EQ(seen.text, kExpected);
  // A failure of our own has no platform number.
  AnswerErrorBox(QMessageBox::Ok);
  ReportTrappedError("LoadFlumeFile", std::runtime_error("file ends inside the flume record"));
  EXPECT_TRUE(seen.text.contains("file ends inside the flume record -- Error Code 0\n\n")) << seen.text.toStdString();
}

// The failures a command reports and goes on after, and the file errors, all
// in the program's own words, whoever reports them.
TEST(FailureTexts, NameTheErrorAndItsNumber) {
  EXPECT_EQ(ErrorWithCode(PlatformError(482, "Printer error")), "Printer error -- Error Code 482");
  EXPECT_EQ(ErrorWithCode(std::runtime_error("disk full")), "disk full -- Error Code 0");
  EXPECT_EQ(FileErrorMessage(FileAction::Open, "file ends inside the flume record"),
            "File cannot be opened due to the following error:\n\nfile ends inside the flume record");
  EXPECT_EQ(FileErrorMessage(FileAction::Save, "Permission denied"),
            "File cannot be saved due to the following error:\n\nPermission denied");

  test::ScriptedUserInterface ui;
  ReportFailure(PlatformError(28, "Out of stack space"));
  ReportFileError(FileAction::Save, "Read-only file system");
  ASSERT_EQ(ui.events.size(), 2u);
  for (const auto& e : ui.events) {
    EXPECT_EQ(e.icon, MessageIcon::Exclamation);
    EXPECT_EQ(e.buttons, MessageButtons::Ok);
    EXPECT_EQ(e.title, "Trovalin");
  }
  EXPECT_EQ(ui.events[0].text, "Out of stack space -- Error Code 28");
  EXPECT_EQ(ui.events[1].text, "File cannot be saved due to the following error:\n\nRead-only file system");
}

}  // namespace
}  // namespace trovalin
