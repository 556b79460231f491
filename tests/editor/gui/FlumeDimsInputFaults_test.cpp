// Values a user can type into the Flume Dimensions window that the program
// once met with an internal error box: every one of them is either refused by
// its box or computed with its hydraulic conditions, never a trapped error.
#include "editor/gui/FlumeDimsForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "editor/SketchFixtures.h"
#include "model/AppSettings.h"
#include "model/Document.h"
#include "model/UndoStack.h"
#include "support/ScriptedUserInterface.h"
#include "ui/WindowHooks.h"

using namespace trovalin;
using namespace trovalin::sketchtest;

namespace {

// Notes and closes every message box that comes up, so that a trapped error
// box fails the test instead of waiting for an answer.
class MessageBoxWatch {
 public:
  MessageBoxWatch() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box == nullptr || !box->isVisible()) continue;
        seen.push_back(box->text().toStdString());
        box->done(QMessageBox::Ok);
      }
    });
    timer_.start();
  }
  std::vector<std::string> seen;

 private:
  QTimer timer_;
};

class FlumeDimsInputFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTables();
    SetDefaultAppSettings();
    Document().CurrentFlume = DefaultFlume();
    ResetUndoStack();
    SetHost(&ui);
  }
  void TearDown() override {
    Document() = FlumeDocument();
    ResetUndoStack();
    Commands() = ShellCommands{};
    UseTables();
  }
  static void Enter(FlumeDimsForm& form, int i, const QString& text) {
    QLineEdit* box = form.BPTxt(i);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();
  }
  test::ScriptedUserInterface ui;
};

TEST_F(FlumeDimsInputFaults, AMovableCrestWithNoOperatingDepthAndNoRadiusRaisesNoErrorBox) {
  Document().CurrentFlume.CrestType = MovableCrest;
  MessageBoxWatch boxes;
  FlumeDimsForm form;
  form.resize(1100, 720);
  form.show();
  QCoreApplication::processEvents();
  Enter(form, 8, "0");  // sill radius
  Enter(form, 1, "0");  // operating depth
  Enter(form, 8, "0");
  form.UpdateAllViews();
  QCoreApplication::processEvents();
  EXPECT_EQ(Document().CurrentFlume.OperatingDepth, 0.0f);
  EXPECT_EQ(Document().CurrentFlume.SillRadius, 0.0f);
  for (const std::string& text : boxes.seen) ADD_FAILURE() << text;
  for (const auto& m : ui.Messages()) EXPECT_EQ(m.find("error was trapped"), std::string::npos) << m;
}

}  // namespace
