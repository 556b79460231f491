#include "editor/gui/FlumeDimsForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "editor/SketchFixtures.h"
#include "model/Document.h"
#include "model/UndoStack.h"
#include "model/AppSettings.h"
#include "support/gui/ModalAnswerer.h"

using namespace trovalin;
using namespace trovalin::sketchtest;
using trovalin::test::SaveScreenshot;
using trovalin::test::ScriptedUserInterface;

namespace {

class FlumeDimsFormTest : public ::testing::Test {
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
  }

  // Types into box i and presses Enter, which commits and keeps the focus there.
  static void Enter(FlumeDimsForm& form, int i, const QString& text) {
    QLineEdit* box = form.BPTxt(i);
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();
  }
  static void Show(FlumeDimsForm& form) {
    form.resize(1100, 720);
    form.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  ScriptedUserInterface ui;
};

TEST_F(FlumeDimsFormTest, ProfileBoxesCommitRefuseAndMakeOneUndoLevel) {
  FlumeDimsForm form;
  Show(form);
  FlumeRecord& f = Document().CurrentFlume;
  EXPECT_EQ(form.BPTxt(0)->text(), QStringLiteral("1"));
  EXPECT_EQ(form.BPTxt(1)->text(), QStringLiteral("0.3"));

  Enter(form, 0, "0.2");  // below the sill: the last value comes back, silently
  EXPECT_FLOAT_EQ(f.ChannelDepth, 1.0f);
  EXPECT_EQ(form.BPTxt(0)->text(), QStringLiteral("1"));
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_EQ(TopUndoCaption(), "");

  Enter(form, 0, "1.4");
  Enter(form, 2, "2.6");
  Enter(form, 4, "2.2");
  EXPECT_FLOAT_EQ(f.ChannelDepth, 1.4f);
  EXPECT_FLOAT_EQ(f.ApproachLength, 2.6f);
  EXPECT_FLOAT_EQ(f.ControlLength, 2.2f);
  EXPECT_EQ(TopUndoCaption(), std::string(kUndoCaptionBottomProfile));
  ASSERT_TRUE(PopUndo());
  EXPECT_FLOAT_EQ(Document().CurrentFlume.ChannelDepth, 1.0f);
  EXPECT_EQ(TopUndoCaption(), "");

  // Letters never reach a number box; the description takes them.
  form.BPTxt(3)->selectAll();
  QTest::keyClicks(form.BPTxt(3), "x1y");
  EXPECT_EQ(form.BPTxt(3)->text(), QStringLiteral("1"));
  Enter(form, 9, "Lateral canal");
  EXPECT_EQ(Document().CurrentFlume.Description.Trimmed(), "Lateral canal");
}

TEST_F(FlumeDimsFormTest, SlopeAndExpansionOptionsRedrawAndRemember) {
  FlumeDimsForm form;
  Show(form);
  FlumeRecord& f = Document().CurrentFlume;
  auto* abrupt = form.findChild<QRadioButton*>("RampStyleOption_0");
  auto* gradual = form.findChild<QRadioButton*>("RampStyleOption_1");
  ASSERT_NE(abrupt, nullptr);
  EXPECT_TRUE(gradual->isChecked());
  abrupt->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(f.ExpansionStyle, 0);
  EXPECT_FLOAT_EQ(f.DivergingSlope, 0);
  gradual->click();
  QCoreApplication::processEvents();
  EXPECT_FLOAT_EQ(f.DivergingSlope, 6);
  EXPECT_EQ(TopUndoCaption(), std::string(kUndoCaptionBottomProfile));

  // A slope box change moves the expansion length with it.
  Enter(form, 6, "3");
  EXPECT_EQ(form.BPTxt(5)->text(), QStringLiteral("0.9"));

  form.findChild<QPushButton*>("CmdFixLengths")->click();
  EXPECT_EQ(TopUndoCaption(), std::string(kUndoCaptionLengthAdjustments));
}

TEST_F(FlumeDimsFormTest, TabsEnableOnlyTheirPictureAndTheReviewIsShown) {
  FlumeDimsForm form;
  Show(form);
  auto* views = form.findChild<QTabWidget*>("ViewsTab");
  views->setCurrentIndex(2);
  EXPECT_TRUE(form.findChild<QWidget*>("PicChannel_5")->isEnabled());
  EXPECT_FALSE(form.findChild<QWidget*>("PicChannel_3")->isEnabled());
  views->setCurrentIndex(0);
  EXPECT_TRUE(form.findChild<QWidget*>("PicChannel_3")->isEnabled());
  EXPECT_FALSE(form.findChild<QPlainTextEdit*>("VeryBriefReviewTxt")->toPlainText().isEmpty());
}

TEST_F(FlumeDimsFormTest, ScreenshotsOfThreeFlumes) {
  {
    FlumeDimsForm form;
    Show(form);
    SaveScreenshot(&form, "FlumeDimsForm_default");
    form.findChild<QTabWidget*>("ViewsTab")->setCurrentIndex(2);
    form.findChild<QTabWidget*>("SectionsTab")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    SaveScreenshot(&form, "FlumeDimsForm_review");
  }
  Document().CurrentFlume.CrestType = MovableCrest;
  {
    FlumeDimsForm form;
    Show(form);
    EXPECT_EQ(Document().CurrentFlume.CrestType, MovableCrest);
    SaveScreenshot(&form, "FlumeDimsForm_movable");
  }
  Document().CurrentFlume = DefaultFlume();
  Document().CurrentFlume.Sections[ControlSection] = SampleSection(7);
  {
    FlumeDimsForm form;
    Show(form);
    form.findChild<QTabWidget*>("SectionsTab")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    SaveScreenshot(&form, "FlumeDimsForm_compound");
  }
}

}  // namespace
