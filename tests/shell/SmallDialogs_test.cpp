// The new-flume dialog, the definition sketch and the user-name box.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "model/AppState.h"
#include "model/Document.h"
#include "shell/DefSketchForm.h"
#include "shell/NewFlumeFrm.h"
#include "shell/UserNameInput.h"
#include "support/gui/ModalAnswerer.h"

namespace trovalin {
namespace {

TEST(NewFlumeFrm, StartsWithTheDefaultFlumeAndKeepsTheLastChoices) {
  // Instance gives back the same dialog each time, so the choices left by one showing are still
  // set at the next.
  NewFlumeFrm* d = NewFlumeFrm::Instance();
  EXPECT_EQ(d->windowTitle(), "Create New Flume");
  EXPECT_EQ(d->Frame1->title(), "Initial Flume Dimensions && Properties");
  EXPECT_EQ(d->Frame2->title(), "Flume Wizard");
  EXPECT_TRUE(d->Frame1->font().bold());
  EXPECT_FALSE(d->OptionStartingFlume[0]->font().bold());
  EXPECT_EQ(d->OptionStartingFlume[0]->text(), "Use a Copy of an &Existing Flume");
  EXPECT_EQ(d->OptionStartingFlume[1]->text(), "Start with the Built-In &Default Flume");
  EXPECT_EQ(d->CheckUseWizard->text(), "Use the Step-by-Step Flume &Wizard");
  EXPECT_EQ(d->CmdGo->text(), "Create &Flume");
  EXPECT_EQ(d->CmdCancel->text(), "&Cancel");
  EXPECT_TRUE(d->CmdGo->isDefault());
  // A fresh dialog starts on the built-in default flume, without the wizard.
  EXPECT_TRUE(d->OptionStartingFlume[1]->isChecked());
  EXPECT_FALSE(d->CheckUseWizard->isChecked());
  // Element 0 of the option array carries the object name "OptionStartingFlume_0".
  EXPECT_EQ(d->findChild<QRadioButton*>("OptionStartingFlume_0"), d->OptionStartingFlume[0]);

  // Choose a copy with the wizard, and create.
  test::ModalAnswerer answerer;
  // The action runs once exec has shown the dialog; a failed ASSERT leaves only the action, not
  // the test.
  answerer.Act([d](QWidget* w) {
    ASSERT_EQ(w, d);
    EXPECT_FALSE(d->CheckGo->isVisible());
    // The click lands 8 px from the left edge at mid-height, on the button's indicator, so it
    // checks the option.
    QTest::mouseClick(d->OptionStartingFlume[0], Qt::LeftButton, {}, QPoint(8, d->OptionStartingFlume[0]->height() / 2));
    QTest::mouseClick(d->CheckUseWizard, Qt::LeftButton, {}, QPoint(8, d->CheckUseWizard->height() / 2));
    test::SaveScreenshot(d, "NewFlumeFrm");
    QTest::mouseClick(d->CmdGo, Qt::LeftButton);
  });
  // exec returns once the action's click on CmdGo has closed the dialog.
  d->exec();
  EXPECT_FALSE(d->isVisible());
  // CheckGo, hidden while the dialog is up, records that Create was pressed.
  EXPECT_TRUE(d->CheckGo->isChecked());
  EXPECT_TRUE(d->OptionStartingFlume[0]->isChecked());
  EXPECT_TRUE(d->CheckUseWizard->isChecked());

  // The next showing offers the same choices; Enter creates.
  test::ModalAnswerer again;  // the same dialog again: a fresh answerer sees it as new
  again.Act([d](QWidget*) {
    EXPECT_TRUE(d->OptionStartingFlume[0]->isChecked());
    EXPECT_TRUE(d->CheckUseWizard->isChecked());
    // Return presses the default button, CmdGo.
    QTest::keyClick(d, Qt::Key_Return);
  });
  d->exec();
  EXPECT_TRUE(d->CheckGo->isChecked());
}

TEST(NewFlumeFrm, CancelEscAndTheCloseBoxLeaveCheckGoUnchecked) {
  NewFlumeFrm* d = NewFlumeFrm::Instance();
  // how 0 clicks Cancel, 1 presses Escape, 2 closes the window; each starts with CheckGo checked,
  // so an unchecked box proves the close cleared it.
  for (int how = 0; how < 3; ++how) {
    d->CheckGo->setChecked(true);
    test::ModalAnswerer answerer;
    answerer.Act([d, how](QWidget*) {
      if (how == 0) QTest::mouseClick(d->CmdCancel, Qt::LeftButton);
      if (how == 1) QTest::keyClick(d, Qt::Key_Escape);
      if (how == 2) d->close();
    });
    d->exec();
    EXPECT_FALSE(d->isVisible()) << how;
    EXPECT_FALSE(d->CheckGo->isChecked()) << how;
  }
}

TEST(DefSketchForm, ShowsThePictureOfTheFlumesCrestType) {
  DefSketchForm* f = DefSketchForm::Instance();
  EXPECT_EQ(f->windowTitle(), "Flume Definition Sketch");
  EXPECT_EQ(f->Command1->text(), "&OK");
  // The document's crest type is saved here and put back after the cases.
  const int16_t saved = Document().CurrentFlume.CrestType;
  struct Case {
    int16_t crest;
    bool stationary, movable;
    const char* shot;
  };
  // Crest 1 shows only the stationary picture, 2 only the movable one, 0 and 3 neither; crest 3 is
  // closed with Escape rather than Return.
  const Case cases[] = {{1, true, false, "DefSketchForm-stationary"},
                        {2, false, true, "DefSketchForm-movable"},
                        {0, false, false, nullptr},
                        {3, false, false, nullptr}};
  for (const Case& c : cases) {
    Document().CurrentFlume.CrestType = c.crest;
    test::ModalAnswerer answerer;
    bool stationary = false, movable = false;
    QRect shownAt, place;
    answerer.Act([&](QWidget*) {
      stationary = f->Picture1[0]->isVisible();
      movable = f->Picture1[1]->isVisible();
      // Both pictures stand in the one place the window keeps for them.
      place = static_cast<QGridLayout*>(f->layout())->cellRect(0, 0);
      if (stationary) shownAt = f->Picture1[0]->geometry();
      if (movable) shownAt = f->Picture1[1]->geometry();
      if (c.shot) test::SaveScreenshot(f, c.shot);
      QTest::keyClick(f, c.crest == 3 ? Qt::Key_Escape : Qt::Key_Return);
    });
    f->exec();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(stationary, c.stationary) << c.crest;
    EXPECT_EQ(movable, c.movable) << c.crest;
    // The picture cell keeps at least 720 by 360 even when neither picture shows.
    EXPECT_GE(place.width(), 720) << c.crest;  // the room stays when no picture shows
    EXPECT_GE(place.height(), 360) << c.crest;
    if (c.stationary || c.movable) {
      // A shown picture fills the whole cell.
      EXPECT_EQ(shownAt, place) << c.crest;
    }
  }
  Document().CurrentFlume.CrestType = saved;
}

TEST(UserName, TheInputBoxKeepsTheOldNameOnAnEmptyAnswer) {
  // The cases run in order, each starting from the name the one before left: the empty answer and
  // Cancel keep the name the first case set.
  App().UserName = "unknown";
  QWidget over;
  // The parent window is placed and shown so the box can be checked to be centred on it, within 4
  // px.
  over.setGeometry(100, 80, 600, 400);
  over.show();
  struct Case {
    const char* typed;  // nullptr: Cancel
    const char* after;
  };
  const Case cases[] = {{"Ann Lee", "Ann Lee"}, {"", "Ann Lee"}, {nullptr, "Ann Lee"}, {"Bo", "Bo"}};
  for (const Case& c : cases) {
    test::ModalAnswerer answerer;
    test::ModalAnswerer::InputSeen shown;
    // The answerer types c.typed, or cancels when it is null, and records the text, title, label
    // and frame the box showed.
    answerer.AnswerInput(c.typed, shown);
    const std::string before = App().UserName;
    AskUserName(&over);
    // The box opens holding the current name.
    EXPECT_EQ(shown.text.toStdString(), before);
    EXPECT_EQ(shown.title, "Trovalin");
    EXPECT_EQ(shown.label, "Enter user name");
    EXPECT_LE((shown.frame.center() - over.frameGeometry().center()).manhattanLength(), 4);
    EXPECT_EQ(App().UserName, c.after);
  }
}

}  // namespace
}  // namespace trovalin
