// The units dialog on the offscreen platform: its options, both ways of
// applying a unit, the close box question and the notice to other windows.
#include "shell/ProgramWindowsState.h"
#include "shell/UnitsForm.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "model/AppState.h"
#include "model/Document.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"
#include "shell/DocumentCommands.h"
#include "ui/WindowInstance.h"
#include "ui/QtUserInterface.h"
#include "support/ScriptedUserInterface.h"
#include "support/gui/ModalAnswerer.h"
#include "support/gui/Eventually.h"

namespace trovalin {
namespace {

class UnitsFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramWindowsState('.');
    FlumeDocument& d = Document();
    d.CurrentFlume.ControlLength = 1;
    d.CurrentFlume.Qmax = 2;
    d.CurrentFlume.EvaluationIncrementUnit = 2;
    d.FlumeOpen = true;
    form = std::make_unique<UnitsForm>();
  }
  void TearDown() override {
    form.reset();
    ResetProgramWindowsState('.');
  }

  QRadioButton* Opt(const char* group, int i) { return form->findChild<QRadioButton*>(QString("%1_%2").arg(group).arg(i)); }
  QPushButton* Button(const char* name) { return form->findChild<QPushButton*>(name); }
  void Show() {
    form->show();
    QApplication::processEvents();
  }
  void Click(QAbstractButton* b) {
    ASSERT_NE(b, nullptr);
    // An option reacts only on its indicator and caption, at its left end.
    const QPoint at = qobject_cast<QRadioButton*>(b) ? QPoint(8, b->height() / 2) : b->rect().center();
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, at);
  }

  test::ScriptedUserInterface ui;
  std::unique_ptr<UnitsForm> form;
};

TEST_F(UnitsFormTest, ShowsEveryOptionWithItsCaption) {
  Show();
  EXPECT_EQ(form->windowTitle(), "Flume Design Units");
  const char* lengths[] = {"Meters", "Feet", "Millimeters", "Inches", "Centimeters"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Opt("LUnitOpt", i)->text(), lengths[i]);
  const char* discharges[] = {"Cubic Meters/Second", "Liters/Second", "Cubic Feet/Second", "Gallons/Minute",
                              "Acre-Feet/Hour", "Miner's Inch (Arizona) - 40 MI/cfs",
                              "Miner's Inch (Idaho) - 50 MI/cfs", "Miner's Inch (Colorado) - 38.4 MI/cfs",
                              "Megaliters/Hour (Cubic Dekameters/Hour)", "Million Gallons/Day", "Megaliters/Day"};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(Opt("QUnitOpt", i)->text(), discharges[i]);
  EXPECT_EQ(Opt("VUnitOpt", 0)->text(), "Meters/Second");
  EXPECT_EQ(Opt("VUnitOpt", 1)->text(), "Feet/Second");
  // Option 10 stands between options 8 and 9.
  EXPECT_GT(Opt("QUnitOpt", 10)->y(), Opt("QUnitOpt", 8)->y());
  EXPECT_LT(Opt("QUnitOpt", 10)->y(), Opt("QUnitOpt", 9)->y());
  EXPECT_EQ(Button("CmdOK")->text(), "&Convert Flume Design to New Display Units");
  EXPECT_TRUE(Button("CmdOK")->isDefault());
  EXPECT_EQ(Button("CmdRetainNums")->text(), "Change Display Units, but Retain Numerical Values for Current Flume");
  EXPECT_EQ(Button("CmdCancel")->text(), "&Cancel");
  for (const char* frame : {"Frame1", "Frame2", "Frame3"}) {
    QWidget* f = form->findChild<QWidget*>(frame);
    ASSERT_NE(f, nullptr) << frame;
    EXPECT_TRUE(f->font().bold()) << frame;
  }
  EXPECT_FALSE(Opt("LUnitOpt", 0)->font().bold());
  // Every control lies inside the window.
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    const QRect r(w->mapTo(form.get(), QPoint(0, 0)), w->size());
    EXPECT_TRUE(form->rect().contains(r)) << w->objectName().toStdString();
  }
  test::SaveScreenshot(form.get(), "UnitsForm");
}

TEST_F(UnitsFormTest, OpensWithTheCurrentUnitsSelected) {
  Units().LengthUnit = 3;
  Units().DischargeUnit = 5;
  Units().VelocityUnit = 0;  // inches with metres per second, chosen by hand earlier
  Show();
  EXPECT_TRUE(Opt("LUnitOpt", 3)->isChecked());
  EXPECT_TRUE(Opt("QUnitOpt", 5)->isChecked());
  EXPECT_TRUE(Opt("VUnitOpt", 0)->isChecked());
  EXPECT_EQ(form->Chosen(), (UnitChoice{3, 5, 0}));
}

TEST_F(UnitsFormTest, ALengthUnitSelectsTheVelocityOfItsSystem) {
  Show();
  Click(Opt("LUnitOpt", 1));  // Feet
  EXPECT_TRUE(Opt("VUnitOpt", 1)->isChecked());
  EXPECT_EQ(form->ChosenVelocityUnit, 1);
  Click(Opt("LUnitOpt", 4));  // Centimeters
  EXPECT_TRUE(Opt("VUnitOpt", 0)->isChecked());
  EXPECT_EQ(form->ChosenVelocityUnit, 0);
  Click(Opt("VUnitOpt", 1));  // still free to choose by hand
  EXPECT_EQ(form->Chosen(), (UnitChoice{4, 0, 1}));
}

TEST_F(UnitsFormTest, ConvertKeepsTheStoredValuesAndTellsTheOtherWindows) {
  QSignalSpy notices(&UnitsNotifier(), &UnitsChangeNotifier::UnitsChanged);
  Show();
  Click(Opt("LUnitOpt", 1));
  Click(Opt("QUnitOpt", 2));
  Click(Button("CmdOK"));
  EXPECT_FALSE(form->isVisible());
  const FlumeRecord& f = Document().CurrentFlume;
  EXPECT_EQ(f.ControlLength, 1.0f);
  EXPECT_EQ(FormatNumber(LengthToDisplay(f.ControlLength), "#0.00"), "3.28");
  EXPECT_EQ(f.LengthUnitCode, 1);
  EXPECT_EQ(f.DischargeUnitCode, 2);
  EXPECT_EQ(f.VelocityUnitCode, 1);
  EXPECT_EQ(f.EvaluationIncrementUnit, -1);
  EXPECT_EQ(CurrentUnitChoice(), (UnitChoice{1, 2, 1}));
  EXPECT_EQ(notices.count(), 1);

  // Without an open flume nobody is told.
  Document().FlumeOpen = false;
  Show();
  Click(Button("CmdOK"));
  EXPECT_EQ(notices.count(), 1);
}

TEST_F(UnitsFormTest, RetainKeepsTheShownNumbers) {
  Document().CurrentFlume.CrestType = MovableCrest;
  Document().CurrentFlume.OperatingDepth = 0.5f;
  Show();
  Click(Opt("LUnitOpt", 1));
  Click(Opt("QUnitOpt", 1));
  Click(Button("CmdRetainNums"));
  EXPECT_FALSE(form->isVisible());
  const FlumeRecord& f = Document().CurrentFlume;
  EXPECT_EQ(f.ControlLength, 0.3048f);  // 1 m became 1 ft
  EXPECT_EQ(FormatNumber(LengthToDisplay(f.ControlLength), "#0.000"), "1.000");
  EXPECT_EQ(FormatNumber(LengthToDisplay(f.OperatingDepth), "#0.000"), "0.500");
  EXPECT_FLOAT_EQ(f.Qmax, 0.002f);  // 2 m3/s became 2 L/s
  EXPECT_EQ(FormatNumber(DischargeToDisplay(f.Qmax), "#0.000"), "2.000");
  EXPECT_EQ(CurrentUnitChoice(), (UnitChoice{1, 1, 1}));
}

TEST_F(UnitsFormTest, RetainWithTheSameUnitsChangesNothing) {
  const FlumeRecord before = Document().CurrentFlume;
  Show();
  Click(Button("CmdRetainNums"));
  EXPECT_TRUE(Document().CurrentFlume == before);
  Show();
  Click(Button("CmdOK"));
  EXPECT_TRUE(Document().CurrentFlume == before);
}

TEST_F(UnitsFormTest, CancelAndEscapeChangeNothing) {
  const FlumeRecord before = Document().CurrentFlume;
  Show();
  Click(Opt("LUnitOpt", 2));
  Click(Button("CmdCancel"));
  EXPECT_FALSE(form->isVisible());
  Show();
  Click(Opt("LUnitOpt", 2));
  QTest::keyClick(form.get(), Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(Document().CurrentFlume == before);
  EXPECT_EQ(CurrentUnitChoice(), (UnitChoice{0, 0, 0}));
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(UnitsFormTest, TheCloseBoxAsksOnlyAfterAChange) {
  Show();
  form->close();  // nothing chosen: closes without a question
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(ui.Messages().empty());

  Show();
  Click(Opt("LUnitOpt", 1));
  ui.Answer(MessageAnswer::No);
  form->close();
  EXPECT_TRUE(form->isVisible());  // No refuses the close
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], "Do you want to discard your changes?");
  EXPECT_EQ(ui.events.back().buttons, MessageButtons::YesNo);
  ui.Answer(MessageAnswer::Yes);
  form->close();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(CurrentUnitChoice(), (UnitChoice{0, 0, 0}));  // Yes ran Cancel
}

TEST_F(UnitsFormTest, EnterOnTheDiscardQuestionAnswersNo) {
  QtUserInterface qt;  // the real message box
  SetHost(&qt);
  Show();
  Click(Opt("LUnitOpt", 3));
  test::ModalAnswerer answer;
  answer.Act([](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Return);
  });
  form->close();
  SetHost(&ui);
  EXPECT_EQ(answer.Pending(), 0);
  ASSERT_EQ(answer.texts.size(), 1);
  EXPECT_EQ(answer.texts[0], "Do you want to discard your changes?");
  EXPECT_EQ(answer.titles[0], "Trovalin");
  EXPECT_TRUE(form->isVisible());  // No: the dialog stays
  EXPECT_EQ(form->ChosenLengthUnit, 3);
}

TEST_F(UnitsFormTest, StandsBesideTheWizardWhileItIsOpen) {
  App().WizardActive = -1;
  Show();
  const QRect area = form->screen()->availableGeometry();
  const int freeW = area.width() - form->frameGeometry().width();
  EXPECT_NEAR(form->frameGeometry().left(), area.left() + freeW / 10, 2);
}

// The program's dialog is placed as it loads: beside the wizard while that
// is open, else centred. Hidden by its buttons it stays loaded where it
// stands; closed, by its close box or by Close with the flume's other
// windows, it is unloaded, and the next showing loads and places it anew.
TEST_F(UnitsFormTest, EachLoadPlacesItForTheWizardAsItThenIs) {
  form.reset();  // the program's own dialog below
  QPointer<UnitsForm> shown;
  auto show = [&](int16_t wizard) {
    App().WizardActive = wizard;
    shown = LoadedInstance<UnitsForm>(nullptr);
    shown->show();
    QApplication::processEvents();
  };
  // How far from the left of the free width it stands: a tenth beside the
  // wizard, the middle otherwise.
  auto share = [&] {
    const QRect area = shown->screen()->availableGeometry();
    return double(shown->frameGeometry().left() - area.left()) / (area.width() - shown->frameGeometry().width());
  };
  auto unloaded = [&] { return QTest::qWaitFor([&] { return shown.isNull(); }, test::kEventuallyMs); };

  show(0);
  EXPECT_NEAR(share(), 0.5, 0.01);
  shown->findChild<QPushButton*>("CmdCancel")->click();
  show(-1);  // still loaded: where it stood
  EXPECT_NEAR(share(), 0.5, 0.01);
  // Closing the flume unloads it with the other windows, hidden as it is,
  // and asks nothing about a unit picked and cancelled.
  QTest::mouseClick(shown->findChild<QRadioButton*>("LUnitOpt_1"), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
  shown->findChild<QPushButton*>("CmdCancel")->click();
  ui.Answer(MessageAnswer::No);  // the flume is not saved
  ASSERT_TRUE(mnuClose_Click());
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].rfind("Save ", 0), 0u) << ui.Messages()[0];
  ASSERT_TRUE(unloaded());

  show(-1);
  EXPECT_NEAR(share(), 0.1, 0.01);
  shown->close();  // the close box, nothing changed
  ASSERT_TRUE(unloaded());
  show(0);
  EXPECT_NEAR(share(), 0.5, 0.01);
  shown->close();
  ASSERT_TRUE(unloaded());
  App().WizardActive = 0;
}

}  // namespace
}  // namespace trovalin
