// The designs window in the whole program: opened over the dimensions window
// of a flume whose data make the engine fail.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "hydraulics/Tailwater.h"
#include "model/Document.h"
#include "model/DocumentRules.h"
#include "model/UndoStack.h"
#include "model/FlumeFileIO.h"
#include "model/FlumeRecord.h"
#include "model/GlobalTables.h"
#include "shell/DocumentCommands.h"
#include "shell/MDIForm1.h"
#include "support/gui/ModalAnswerer.h"
#include "support/gui/WholeProgram.h"
#include "ui/QtUserInterface.h"
#include "ui/WindowHooks.h"

namespace trovalin {
namespace {

using test::ModalAnswerer;

class DesignsInProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    SetHost(&ui);
    test::StartWholeProgram(dir.path());
    main = std::make_unique<MDIForm1>();
    main->MDIForm_Load();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
  }
  void TearDown() override {
    Document().FlumeOpen = false;  // nothing to ask about any more
    UnloadFlumeForms();
    QApplication::processEvents();
    main.reset();
    test::EndWholeProgram();
    SetHost(nullptr);
  }
  QTemporaryDir dir;
  QtUserInterface ui;
  ModalAnswerer answer;
  std::unique_ptr<MDIForm1> main;
};

// Answers every modal window that comes up: a message box with OK, noting
// its text and whether the designs window was visible under it; the designs
// window by `designs`, each time it is the modal window anew.
struct ErrorBoxes {
  QStringList overDesigns, elsewhere;
};
void AnswerEveryWindow(ModalAnswerer& answer, ErrorBoxes& boxes, std::function<void(QWidget*)> designs) {
  answer.Act([&answer, &boxes, designs](QWidget* w) {
    AnswerEveryWindow(answer, boxes, designs);
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      bool designsVisible = false;
      for (QWidget* top : QApplication::topLevelWidgets())
        designsVisible = designsVisible || (top->objectName() == QStringLiteral("DesignsForm") && top->isVisible());
      (designsVisible ? boxes.overDesigns : boxes.elsewhere) << box->text();
      box->button(QMessageBox::Ok)->click();
    } else if (w->objectName() == QStringLiteral("DesignsForm")) {
      // From a timer of its own, so that the boxes it provokes are answered.
      QTimer::singleShot(0, w, [w, designs] { designs(w); });
    } else {
      ADD_FAILURE() << w->objectName().toStdString();
    }
  });
}

// The approach channel has no width, so the engine fails on every
// water-surface profile and review that the dimensions window computes. When
// that window redraws under the designs window (its pictures resized, a
// deferred redraw), no box may come over the designs window; the same failure
// is shown once the designs window has gone.
TEST_F(DesignsInProgramTest, NoEngineErrorBoxStandsOverTheDesignsWindow) {
  const QString flume = dir.filePath(QStringLiteral("shape15.flm"));
  ASSERT_TRUE(QFile::copy(QString(TROVALIN_FIXTURES_DIR) + "/flm/code_control_shape_15.flm", flume));
  ASSERT_EQ(LoadFlumeFile(flume.toStdString(), ComputeTailwaterDepth, Host()), FlumeLoadResult::Loaded);
  CrossSection& approachChannel = Document().CurrentFlume.Sections[ApproachSection];
  approachChannel.ShapeCode = ShapeRectangular;
  approachChannel.BottomWidth = 0;
  ErrorBoxes boxes;
  bool designsShown = false;
  AnswerEveryWindow(answer, boxes, [&](QWidget* w) {
    // Modal again once a box over it has gone: it is answered once.
    if (designsShown) return;
    designsShown = true;
    CallHook(DocWindows().UpdateAllViews);
    QTest::mouseClick(w->findChild<QPushButton*>("CmdClose"), Qt::LeftButton);
  });
  main->mnuDims_Click();
  SetFlumeOpenState(true, false);
  QApplication::processEvents();
  ASSERT_NE(Openers().LoadedFlumeDimsForm(), nullptr);
  ASSERT_FALSE(boxes.elsewhere.isEmpty()) << "the engine must fail on this flume";
  EXPECT_TRUE(boxes.elsewhere.front().startsWith(
      QStringLiteral("The following error was trapped by the QtoH error handler:")))
      << boxes.elsewhere.front().toStdString();
  boxes.elsewhere.clear();

  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
  QTest::keyClick(main.get(), Qt::Key_E, Qt::ControlModifier);
  ASSERT_TRUE(designsShown);
  EXPECT_TRUE(boxes.overDesigns.isEmpty()) << boxes.overDesigns.join(" | ").toStdString();
  // The dimensions window redrawn after the designs window has closed.
  EXPECT_FALSE(boxes.elsewhere.isEmpty());
}

// A flume as this program saved and read it again, whose file holds no
// design increment (its unit -1) and, from the oldest version, a method of
// adjustment its control shape does not offer, so that the window shows its
// own choices. Looking at them is no change: however the window is closed
// without anything changed in it, nothing asks and the flume stays as saved,
// with nothing to undo.
TEST_F(DesignsInProgramTest, LookingAtTheDesignsChangesNothing) {
  struct Closing {
    const char* name;
    std::function<void(QWidget*)> close;
  };
  const Closing closings[] = {
      {"Escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
      {"Cancel clicked", [](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>("CmdCancel"), Qt::LeftButton); }},
      {"Keep clicked", [](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>("CmdClose"), Qt::LeftButton); }},
      {"close box", [](QWidget* w) { w->close(); }},
  };
  // The window is closed by the closing under test; every question it asks
  // is answered Yes, so that it closes either way. One answer always waits
  // for the next window.
  const Closing* closing = nullptr;
  QStringList asked;
  bool shown = false;
  std::function<void(QWidget*)> act = [&](QWidget* w) {
    answer.Act(act);
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      asked << box->text();
      QAbstractButton* yes = box->button(QMessageBox::Yes);
      (yes != nullptr ? yes : box->button(QMessageBox::Ok))->click();
      return;
    }
    if (w->objectName() != QStringLiteral("DesignsForm") || closing == nullptr) return;
    shown = true;
    QTimer::singleShot(0, w, [w, closing] { closing->close(w); });
  };
  answer.Act(act);
  const char* fixtures[] = {"v1_stationary.flm", "v1_movable.flm"};
  for (const char* fixture : fixtures) {
    SCOPED_TRACE(fixture);
    const QString copy = dir.filePath(QStringLiteral("old.flm"));
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(QString(TROVALIN_FIXTURES_DIR) + "/flm/" + fixture, copy));
    ASSERT_EQ(LoadFlumeFile(copy.toStdString(), ComputeTailwaterDepth, Host()), FlumeLoadResult::Loaded);
    // Saved under a new name and opened again.
    const std::string saved = dir.filePath(QStringLiteral("saved.flm")).toStdString();
    Document().CurrentFlumePath = saved;
    std::string error;
    ASSERT_TRUE(WriteFlumeFile(error, Host())) << error;
    ASSERT_EQ(LoadFlumeFile(saved, ComputeTailwaterDepth, Host()), FlumeLoadResult::Loaded);
    ASSERT_EQ(Document().CurrentFlume.EvaluationIncrementUnit, -1);
    main->mnuDims_Click();
    SetFlumeOpenState(true, false);
    ASSERT_FALSE(FlumeChangedSinceSaved(Document()));
    const FlumeRecord opened = Document().CurrentFlume;
    for (const Closing& c : closings) {
      SCOPED_TRACE(c.name);
      ResetUndoStack();
      closing = &c;
      asked.clear();
      shown = false;
      main->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
      QTest::keyClick(main.get(), Qt::Key_E, Qt::ControlModifier);
      EXPECT_TRUE(shown);
      EXPECT_TRUE(asked.isEmpty()) << asked.join(" | ").toStdString();
      EXPECT_FALSE(FlumeChangedSinceSaved(Document()));
      EXPECT_EQ(Document().CurrentFlume.EvaluationIncrementUnit, opened.EvaluationIncrementUnit);
      EXPECT_EQ(Document().CurrentFlume.ContractionMethod, opened.ContractionMethod);
      EXPECT_EQ(TopUndoCaption(), "");
    }
    Document().FlumeOpen = false;
    UnloadFlumeForms();
  }
}

}  // namespace
}  // namespace trovalin
