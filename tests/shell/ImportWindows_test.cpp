// The units dialog, the open dialog with flume summary and the database import
// reached through the real main window's menus and the document commands.
#include "shell/ImportWindows.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "model/AppState.h"
#include "model/Document.h"
#include "model/Units.h"
#include "model/AppSettings.h"
#include "shell/DocumentCommands.h"
#include "shell/LoadDBForm.h"
#include "shell/MDIForm1.h"
#include "shell/OpenFlumeForm.h"
#include "shell/ProgramWindowsState.h"
#include "support/ScriptedUserInterface.h"
#include "support/gui/ModalAnswerer.h"

namespace trovalin {
namespace {

class ImportWindowsTest : public ::testing::Test {
 protected:
  // SetUp resets the shared window state before registering the windows and building the form, and
  // it sets LastFolder to the temporary folder's path with a trailing slash. It then replaces the
  // shared main-window link with a fresh MainWindowLink, so no callback from an earlier test
  // survives, and it points that link at this form.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ResetProgramWindowsState('.');
    App().LastFolder = dir.path().toStdString() + "/";
    RegisterProgramWindows();
    form = std::make_unique<MDIForm1>();
    form->MDIForm_Load();
    // The document commands talk to this main window.
    MainWindowLink& link = MainWindow();
    link = MainWindowLink{};
    link.Window = form.get();
    // Flume open-state changes go to the real form's menus, always with false as the second
    // argument.
    link.ShowFlumeState = [this](bool open) { form->SetFlumeOpenState(open, false); };
    link.SetCaption = [this](const std::string& c) { form->setWindowTitle(QString::fromStdString(c)); };
    // Instead of opening a dimensions window, this callback only counts its calls, which the
    // import test expects to be exactly one.
    link.ShowDimensionsWindow = [this] { ++dimensionsShown; };
    // Every test starts with the flume closed, so the flume menus begin hidden.
    SetFlumeOpenState(false, false);
  }
  // The two dialogs that stay loaded between uses are unloaded first, and pending events run while
  // the form still exists. The link is cleared before form.reset(), because its callbacks capture
  // this and call into form.
  void TearDown() override {
    LoadDBForm::Unload();
    OpenFlumeForm::Unload();
    QApplication::processEvents();
    Document().FlumeOpen = false;
    MainWindow() = MainWindowLink{};
    form.reset();
    ResetProgramWindowsState('.');
  }
  // A missing action fails the test through EXPECT_NE but still returns nullptr, so a caller that
  // triggers it would dereference null.
  QAction* Item(const char* name) {
    QAction* a = form->findChild<QAction*>(name);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  // A menu counts as shown only when it is found and its menu action is visible. A missing menu
  // reads as hidden, not as a failure.
  bool MenuShown(const char* name) {
    auto* m = form->findChild<QMenu*>(name);
    return m != nullptr && m->menuAction()->isVisible();
  }

  // Message answers are queued with ui.Answer() and the texts shown are read back with
  // ui.Messages().
  test::ScriptedUserInterface ui;
  QTemporaryDir dir;
  std::unique_ptr<MDIForm1> form;
  int dimensionsShown = 0;
};

// Two modal answers are queued and used in order: the file dialog first, then the import dialog.
// Pending() of 0 afterwards shows that both appeared.
TEST_F(ImportWindowsTest, AnImportOpensTheFlumeMenusAndSaveProposesItsName) {
  test::ModalAnswerer answer;
  QString dialogTitle;
  answer.Act([&dialogTitle](QWidget* w) {  // "Open VORDA 3.0 Database"
    auto* d = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(d, nullptr);
    dialogTitle = d->windowTitle();
    // fileNameEdit is the path box of Qt's own QFileDialog. Filling it and invoking accept
    // directly picks the fixture table without a real click.
    d->findChild<QLineEdit*>("fileNameEdit")->setText(QString(TROVALIN_FIXTURES_DIR) + "/dbf/flumes.dbf");
    QMetaObject::invokeMethod(d, "accept", Qt::DirectConnection);
  });
  answer.Act([](QWidget* w) {
    auto* d = qobject_cast<LoadDBForm*>(w);
    ASSERT_NE(d, nullptr);
    // Row 1 is the second listed flume, whose name the caption check below expects.
    d->findChild<QListWidget*>("DBList1")->setCurrentRow(1);
    QTest::mouseClick(d->findChild<QPushButton*>("CmdLoadFlumeFromDB"), Qt::LeftButton);
  });
  Item("mnuConvert")->trigger();
  EXPECT_EQ(answer.Pending(), 0);
  EXPECT_EQ(dialogTitle, "Open VORDA 3.0 Database");

  EXPECT_TRUE(Document().FlumeOpen);
  EXPECT_TRUE(MenuShown("mnuDefine"));
  EXPECT_TRUE(MenuShown("mnuDesign"));
  EXPECT_TRUE(MenuShown("mnuReports"));
  EXPECT_TRUE(Item("mnuSave")->isEnabled());
  EXPECT_TRUE(Item("mnuClose")->isEnabled());
  EXPECT_EQ(form->windowTitle(), "Trovalin32 - Canal B movable crest");
  EXPECT_EQ(dimensionsShown, 1);

  // Save acts as Save As and proposes the flume's name.
  QString proposed;
  // The save dialog is rejected, so nothing is written and the imported flume stays untitled and
  // open.
  answer.Act([&proposed](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(d, nullptr);
    proposed = QFileInfo(d->selectedFiles().value(0)).fileName();
    d->reject();
  });
  mnuSave_Click();
  EXPECT_EQ(answer.Pending(), 0);
  EXPECT_EQ(proposed, "Canal B movable crest.Flm");
  EXPECT_TRUE(Document().FlumeUntitled);
  EXPECT_TRUE(Document().FlumeOpen);
}

// Yes to the save question leads to Save As, and cancelling that makes the close keep the flume.
// The convert command then has to stop before any import or file dialog.
TEST_F(ImportWindowsTest, TheImportDoesNotStartWhenCloseKeepsTheFlume) {
  // An open, changed flume whose save is cancelled stays open.
  Document().CurrentFlume.Description = "the open flume";
  Document().CurrentFlumePath = "Kept.Flm";
  Document().FlumeUntitled = true;
  Document().FlumeModified = true;
  SetFlumeOpenState(true, false);
  ui.Answer(MessageAnswer::Yes);  // "Save Kept.Flm?"
  test::ModalAnswerer answer;
  answer.Act([](QWidget* w) {  // the Save As dialog, cancelled
    EXPECT_NE(qobject_cast<QFileDialog*>(w), nullptr);
    if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
  });
  Item("mnuConvert")->trigger();
  EXPECT_EQ(answer.Pending(), 0);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], "Save Kept.Flm?");
  EXPECT_EQ(LoadDBForm::Loaded(), nullptr);  // no import dialog, no file dialog for it
  EXPECT_TRUE(Document().FlumeOpen);
  EXPECT_EQ(Document().CurrentFlume.Description.Trimmed(), "the open flume");
}

// The click at x = 8 lands on the radio button's indicator. Both length and velocity units are
// expected to read 1 after only the length option is clicked.
TEST_F(ImportWindowsTest, TheUnitsItemShowsTheUnitsDialog) {
  test::ModalAnswerer answer;
  answer.Act([](QWidget* w) {
    ASSERT_EQ(w->objectName(), "UnitsForm");
    auto* feet = w->findChild<QRadioButton*>("LUnitOpt_1");
    QTest::mouseClick(feet, Qt::LeftButton, Qt::NoModifier, QPoint(8, feet->height() / 2));
    QTest::mouseClick(w->findChild<QPushButton*>("CmdOK"), Qt::LeftButton);
  });
  Item("mnuUnits")->trigger();
  EXPECT_EQ(answer.Pending(), 0);
  EXPECT_EQ(Units().LengthUnit, 1);
  EXPECT_EQ(Units().VelocityUnit, 1);
}

// ExplorerDialogFlag set to false makes Open go through OpenFlumeForm. The fixture is copied into
// the temporary folder that SetUp made the last folder.
TEST_F(ImportWindowsTest, OpenUsesTheSummaryDialogWhenChosenAndCloseUnloadsIt) {
  const QString flume = dir.filePath("feet.Flm");
  ASSERT_TRUE(QFile::copy(QString(TROVALIN_FIXTURES_DIR) + "/flm-summary/feet.Flm", flume));
  Settings().ExplorerDialogFlag = false;
  test::ModalAnswerer answer;
  answer.Act([](QWidget* w) {
    auto* d = qobject_cast<OpenFlumeForm*>(w);
    ASSERT_NE(d, nullptr);
    d->findChild<QListWidget*>("LongFilesList")->setCurrentRow(0);
    d->CmdOK_Click();
  });
  mnuOpen_Click();
  EXPECT_EQ(answer.Pending(), 0);
  EXPECT_TRUE(Document().FlumeOpen);
  EXPECT_EQ(QFileInfo(QString::fromStdString(Document().CurrentFlumePath)).fileName(), "feet.Flm");
  ASSERT_NE(OpenFlumeForm::Loaded(), nullptr);  // hidden, kept for the next use

  // Closing asks about saving, and No lets the close finish, which then unloads the kept
  // OpenFlumeForm.
  ui.Answer(MessageAnswer::No);  // should the recomputed tailwater depths ask to save
  EXPECT_TRUE(mnuClose_Click());
  EXPECT_FALSE(Document().FlumeOpen);
  EXPECT_EQ(OpenFlumeForm::Loaded(), nullptr);
}

}  // namespace
}  // namespace trovalin
