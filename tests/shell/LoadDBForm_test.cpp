// The database import dialog on the offscreen platform, reading the tables that
// tests/fixtures/dbf/make_dbf.py writes.
#include "shell/LoadDBForm.h"

#include <QApplication>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>

#include "model/DatabaseImport.h"
#include "model/Document.h"
#include "model/GlobalTables.h"
#include "model/Units.h"
#include "shell/ProgramWindowsState.h"
#include "support/ScriptedUserInterface.h"
#include "support/gui/ModalAnswerer.h"

namespace trovalin {
namespace {

// Table() builds a fixture path under the dbf folder. Table("") gives that folder with a trailing
// slash, which one test makes the current directory.
std::string Table(const char* name) { return std::string(TROVALIN_FIXTURES_DIR) + "/dbf/" + name; }

// The fixture replaces every import hook with a counter or recorder, so a test can check which
// program-level steps the dialog took. before holds the flume as it was before any import, for the
// tests that expect nothing to change.
class LoadDBFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramWindowsState('.');
    FlumeDocument& d = Document();
    d.CurrentFlume.Description = "the flume before";
    before = d.CurrentFlume;
    ImportHooks& h = ImportCommandHooks();
    // Each close is counted. It returns false, meaning the flume was kept, only when
    // closeKeepsFlume is set.
    h.CloseFlume = [this] {
      ++closes;
      return closeKeepsFlume ? false : true;
    };
    h.CloseSplash = nullptr;
    h.UnloadFlumeForms = [this] { ++unloads; };
    // Both arguments are recorded in order and the document's FlumeOpen is set, so tests can check
    // the exact sequence, for example a single {true, false} after one import.
    h.SetFlumeOpenState = [this](bool open, bool recent) {
      Document().FlumeOpen = open;
      openStates.push_back({open, recent});
    };
    h.ShowDimensionsWindow = [this] { ++dimensionsShown; };
  }
  // The dialog owned by this test is destroyed before the static Unload, and pending events run
  // before the shared state is reset for the next test.
  void TearDown() override {
    form.reset();
    LoadDBForm::Unload();
    QApplication::processEvents();
    ResetProgramWindowsState('.');
  }

  // A dialog on the given table, shown as the command shows it.
  void Open(const char* table) {
    form = std::make_unique<LoadDBForm>();
    form->ChooseDatabaseFile = [this] { return NextChoice(); };
    choices.push_back(Table(table));
    ASSERT_TRUE(form->Form_Load());
    form->show();
    QApplication::processEvents();
  }
  // Each request to the chooser is counted. An empty queue returns nullopt, which the dialog
  // receives as a cancelled file dialog.
  std::optional<std::string> NextChoice() {
    ++chooserShown;
    if (choices.empty()) return std::nullopt;
    auto c = choices.front();
    choices.pop_front();
    return c;
  }
  template <typename T>
  T* Get(const QString& name) {
    T* w = form->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  // Sum(i) reads the summary line SumLabel_i. It fails the test if that label is missing.
  QString Sum(int i) { return Get<QLabel>(QString("SumLabel_%1").arg(i))->text(); }
  QListWidget* List() { return Get<QListWidget>("DBList1"); }
  // The click goes to the centre of the row in the list's viewport, so selection takes the same
  // mouse path a user's click takes.
  void ClickRow(int row) {
    const QRect r = List()->visualItemRect(List()->item(row));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  }
  // The click lands 8 pixels in, on the indicator, at half the button's height.
  void ClickOption(const QString& name) {
    auto* o = Get<QRadioButton>(name);
    QTest::mouseClick(o, Qt::LeftButton, Qt::NoModifier, QPoint(8, o->height() / 2));
  }

  test::ScriptedUserInterface ui;
  std::unique_ptr<LoadDBForm> form;
  std::deque<std::string> choices;
  FlumeRecord before;
  int chooserShown = 0, closes = 0, unloads = 0, dimensionsShown = 0;
  bool closeKeepsFlume = false;
  std::vector<std::pair<bool, bool>> openStates;
};

TEST_F(LoadDBFormTest, ListsTheFlumesAndSummarizesTheSelectedOneInChosenUnits) {
  Open("flumes.dbf");
  EXPECT_EQ(form->windowTitle(), "Load Flume from VORDA 3.0 Database");
  EXPECT_EQ(Get<QLineEdit>("FLMDBFileTxt")->text().toStdString(), Table("flumes.dbf"));
  ASSERT_EQ(List()->count(), 3);  // the deleted record is not listed
  EXPECT_EQ(List()->item(0)->text(), "Rectangular flume on lateral 4");
  EXPECT_EQ(List()->item(1)->text(), "Movable crest in trapezoidal canal");
  EXPECT_EQ(List()->currentRow(), 0);
  EXPECT_EQ(Sum(0), "FLUME NAME = Lateral 4 flume");
  EXPECT_EQ(Sum(4), "Stationary Crest, Rectangular, 1 m");
  EXPECT_TRUE(form->DatabaseLoaded);

  ClickRow(1);
  EXPECT_EQ(Sum(0), "FLUME NAME = Canal B movable crest");
  EXPECT_EQ(Sum(1), "Revision 7");
  EXPECT_EQ(Sum(2), "Movable crest in trapezoidal canal");
  EXPECT_EQ(Sum(4), "Movable Crest, Simple Trapezoid, 0.9 m");
  EXPECT_EQ(Sum(5), "0.4 m");
  EXPECT_EQ(Sum(7), "0.1 - 1.25 cu. m/s");
  for (int i : {12, 11, 10, 8, 9}) EXPECT_TRUE(Get<QLabel>(QString("SumLabel_%1").arg(i))->isVisible());
  EXPECT_EQ(Sum(12), "APPROACH");
  EXPECT_EQ(Sum(9), "Discharge");

  // Feet: the same record in feet, 0.9 / 0.3048 = 2.953 and 0.4 / 0.3048 = 1.312.
  ClickOption("LUnitOpt_1");
  EXPECT_EQ(form->ImportLengthUnit, 1);
  EXPECT_EQ(Sum(4), "Movable Crest, Simple Trapezoid, 2.953 ft");
  EXPECT_EQ(Sum(5), "1.312 ft");
  // 0.6 m / 0.3048 = 1.969 ft. The discharge option below gives 0.1 / 0.0283168 = 3.531 and 1.25 /
  // 0.0283168 = 44.143 cu. ft/s.
  EXPECT_EQ(Sum(3), "Simple Trapezoid, 1.969 ft");
  ClickOption("QUnitOpt_2");
  EXPECT_EQ(Sum(7), "3.531 - 44.143 cu. ft/s");
  ClickOption("VUnitOpt_1");
  EXPECT_EQ(form->ImportVelocityUnit, 1);
  EXPECT_EQ(List()->currentRow(), 1);
  // The doubled ampersand is how a literal & is written in QLabel mnemonic text.
  EXPECT_EQ(Get<QLabel>("Label3_0")->text(), "Lengths && Heights");
  EXPECT_TRUE(ui.Messages().empty());
  // The display units are not the dialog's to change.
  EXPECT_EQ(Units().LengthUnit, 0);
  // Each longer line must be at least as wide as its size hint, and its right edge must stay
  // inside the form.
  QApplication::processEvents();  // the layout follows the longer lines
  for (int i : {3, 4, 5, 6, 7}) {
    QLabel* l = Get<QLabel>(QString("SumLabel_%1").arg(i));
    EXPECT_GE(l->width(), l->sizeHint().width()) << "line " << i << " is cut";
    EXPECT_LE(l->mapTo(form.get(), QPoint(l->width(), 0)).x(), form->width());
  }
  test::SaveScreenshot(form.get(), "LoadDBForm");
}

// The dialog starts from the display units. Discharge unit 10 has no option, so option 8 and
// ImportDischargeUnit 8 are expected instead.
TEST_F(LoadDBFormTest, OpensWithTheCurrentDisplayUnitsSelected) {
  Units().LengthUnit = 3;
  Units().DischargeUnit = 10;  // not offered: megaliters per hour stands for it
  Units().VelocityUnit = 1;
  Open("flumes.dbf");
  EXPECT_TRUE(Get<QRadioButton>("LUnitOpt_3")->isChecked());
  EXPECT_TRUE(Get<QRadioButton>("QUnitOpt_8")->isChecked());
  EXPECT_TRUE(Get<QRadioButton>("VUnitOpt_1")->isChecked());
  EXPECT_EQ(form->ImportDischargeUnit, 8);
  EXPECT_EQ(Sum(5), "9.843 in");  // 0.25 m / 0.0254
}

// The expected flume is built straight from the table with record argument 2 for list row 1 and
// units {1, 2, 1}, matching the three options clicked. CurrentFlume and SavedFlume both equal it,
// yet FlumeModified is true, and the display units take the import units.
TEST_F(LoadDBFormTest, LoadThisFlumeMakesItANewUnsavedDocument) {
  Open("flumes.dbf");
  ClickRow(1);
  ClickOption("LUnitOpt_1");
  ClickOption("QUnitOpt_2");
  ClickOption("VUnitOpt_1");
  QTest::mouseClick(Get<QPushButton>("CmdLoadFlumeFromDB"), Qt::LeftButton);
  EXPECT_FALSE(form->isVisible());
  const FlumeDocument& d = Document();
  const FlumeRecord expected = BuildImportedFlume(DbaseTable::ReadFile(Table("flumes.dbf")), 2, {1, 2, 1});
  EXPECT_TRUE(d.CurrentFlume == expected);
  EXPECT_TRUE(d.SavedFlume == expected);
  EXPECT_EQ(d.CurrentFlume.Revision, 7);
  EXPECT_EQ(d.CurrentFlume.CrestType, MovableCrest);
  EXPECT_EQ(d.CurrentFlume.OperatingDepth, 0.4f);
  EXPECT_EQ(d.CurrentFlumePath, "Canal B movable crest.Flm");
  EXPECT_TRUE(d.FlumeUntitled);
  EXPECT_TRUE(d.FlumeModified);
  EXPECT_TRUE(d.FlumeOpen);
  EXPECT_EQ(d.MeasuredData.Count(), 1);
  EXPECT_EQ(openStates, (std::vector<std::pair<bool, bool>>{{true, false}}));
  EXPECT_EQ(unloads, 1);
  EXPECT_EQ(dimensionsShown, 1);
  EXPECT_EQ(Units().LengthUnit, 1);
  EXPECT_EQ(Units().DischargeUnit, 2);
  EXPECT_EQ(Units().VelocityUnit, 1);
  EXPECT_FALSE(Get<QPushButton>("CmdLoadStatus")->isVisible());
}

// The single click first makes row 2 current, then the double-click on the same point imports it.
TEST_F(LoadDBFormTest, DoubleClickImportsTheClickedFlume) {
  Open("flumes.dbf");
  const QRect r = List()->visualItemRect(List()->item(2));
  QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  QTest::mouseDClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(Document().CurrentFlume.FlumeName.Trimmed(), "Distinct field flume");
  EXPECT_EQ(Document().CurrentFlumePath, "Distinct field flume.Flm");
}

// A failing first record makes Form_Load return false. The message goes out with an empty title
// and no icon, the path box stays empty and DatabaseLoaded stays false.
TEST_F(LoadDBFormTest, ATableWhoseFirstRecordFailsIsNotLoaded) {
  form = std::make_unique<LoadDBForm>();
  form->ChooseDatabaseFile = [this] { return NextChoice(); };
  choices.push_back(Table("bad_records.dbf"));  // the first record's approach shape is 15
  EXPECT_FALSE(form->Form_Load());              // the command then unloads the dialog
  EXPECT_TRUE(Document().CurrentFlume == before);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], kNotFlumeDatabaseText);
  EXPECT_EQ(ui.events[0].title, "");  // the program's title
  EXPECT_EQ(ui.events[0].icon, MessageIcon::None);
  EXPECT_FALSE(form->DatabaseLoaded);
  EXPECT_TRUE(Get<QLineEdit>("FLMDBFileTxt")->text().isEmpty());
}

// After a table fails, none of the 13 summary lines may stay visible or keep the previous table's
// text. Selecting a readable record of the new table brings the summary back.
TEST_F(LoadDBFormTest, ARecordThatFailsLeavesNoEarlierSummaryOnShow) {
  Open("flumes.dbf");
  ClickRow(1);
  ASSERT_EQ(Sum(0), "FLUME NAME = Canal B movable crest");
  choices.push_back(Table("bad_records.dbf"));  // its first record's approach shape is 15
  QTest::mouseClick(Get<QPushButton>("ChooseFileButton"), Qt::LeftButton);
  ASSERT_EQ(ui.Messages(), std::vector<std::string>{kNotFlumeDatabaseText});
  EXPECT_TRUE(Get<QLineEdit>("FLMDBFileTxt")->text().isEmpty());
  for (int i = 0; i <= 12; ++i) {
    auto* line = Get<QLabel>(QString("SumLabel_%1").arg(i));
    EXPECT_FALSE(line->isVisible()) << "line " << i;
    EXPECT_FALSE(line->text().contains("Canal B")) << "line " << i;
  }
  EXPECT_FALSE(form->DatabaseLoaded);
  test::SaveScreenshot(form.get(), "LoadDBForm_failed_record");
  // A record of the new table that reads well shows its own summary.
  List()->setCurrentRow(2);
  EXPECT_EQ(Sum(2), "Freeboard type 3");
  EXPECT_TRUE(Get<QLabel>("SumLabel_0")->isVisible());
}

// Choosing this table shows the first-record message, which is cleared so that only the refusal
// message is counted. A refused import leaves the dialog open and calls no hook.
TEST_F(LoadDBFormTest, AnImportOfABadRecordIsRefusedWithTheMessage) {
  Open("flumes.dbf");
  // Then a table whose third record shows a summary but has FREETYP 3.
  choices.push_back(Table("bad_records.dbf"));
  form->ChooseFileButton_Click();
  ui.events.clear();
  List()->setCurrentRow(2);
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_EQ(Sum(2), "Freeboard type 3");
  QTest::mouseClick(Get<QPushButton>("CmdLoadFlumeFromDB"), Qt::LeftButton);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], kNotFlumeDatabaseText);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(Document().CurrentFlume == before);
  EXPECT_FALSE(Document().FlumeOpen);
  EXPECT_EQ(unloads, 0);
  EXPECT_TRUE(openStates.empty());
}

// Each bad table is chosen in turn over a loaded one. Each must show the message, clear the path
// box, and keep the earlier list, its current row and LastDatabaseFile. SCOPED_TRACE names the
// table in any failure.
TEST_F(LoadDBFormTest, TablesThatAreNotFlumeDatabasesChangeNothing) {
  Open("flumes.dbf");
  ClickRow(1);
  for (const char* bad : {"missing_field.dbf", "rating_table.dbf", "truncated.dbf", "not_dbase.dbf"}) {
    SCOPED_TRACE(bad);
    ui.events.clear();
    choices.push_back(Table(bad));
    QTest::mouseClick(Get<QPushButton>("ChooseFileButton"), Qt::LeftButton);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0], kNotFlumeDatabaseText);
    EXPECT_TRUE(Get<QLineEdit>("FLMDBFileTxt")->text().isEmpty());
    // The table shown before is still there, at its record.
    EXPECT_EQ(List()->count(), 3);
    EXPECT_EQ(List()->currentRow(), 1);
    EXPECT_EQ(form->LastDatabaseFile, Table("flumes.dbf"));
  }
}

// Return on a path that does not exist names it, then offers the chooser again. The queue is
// empty, so that chooser acts as a cancel and the box is emptied.
TEST_F(LoadDBFormTest, ATypedPathThatIsNotThereIsNamed) {
  Open("flumes.dbf");
  auto* box = Get<QLineEdit>("FLMDBFileTxt");
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, "/no/such/table.dbf");
  const int shownBefore = chooserShown;
  QTest::keyClick(box, Qt::Key_Return);
  ASSERT_GE(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], "/no/such/table.dbf does not exist.");
  EXPECT_EQ(chooserShown, shownBefore + 1);  // the file dialog is offered again
  // Its Cancel empties the box; the table shown stays.
  EXPECT_TRUE(box->text().isEmpty());
  EXPECT_EQ(List()->count(), 3);
  EXPECT_EQ(ui.Messages().size(), 1u);
}

// A path typed from the current folder is taken in full, so the table it
// names stays that table wherever the program goes on.
TEST_F(LoadDBFormTest, ATableTypedFromTheCurrentFolderIsTakenInFull) {
  Open("flumes.dbf");
  auto* box = Get<QLineEdit>("FLMDBFileTxt");
  // The current directory is switched to the dbf folder, and the expected absolute path is
  // computed there before typing.
  const QString old = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(Table(""))));
  const std::string full = QDir::current().absoluteFilePath("bad_records.dbf").toStdString();
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, "./../dbf/bad_records.dbf");
  QTest::keyClick(box, Qt::Key_Return);
  // The directory is restored right after Return, before any check, so later tests run in the
  // original folder.
  QDir::setCurrent(old);
  // Ten entries and the absolute path show that the relative path was resolved and stored in full.
  EXPECT_EQ(List()->count(), 10);
  EXPECT_EQ(form->LastDatabaseFile, full);
}

// Typing a full path and pressing Return replaces the listed table with that one.
TEST_F(LoadDBFormTest, AnotherTableTypedIntoTheBoxOpensOnEnter) {
  Open("flumes.dbf");
  auto* box = Get<QLineEdit>("FLMDBFileTxt");
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, QString::fromStdString(Table("bad_records.dbf")));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(List()->count(), 10);
  EXPECT_EQ(form->LastDatabaseFile, Table("bad_records.dbf"));
}

// Cancel and Escape each hide the dialog without calling any hook or touching the document.
TEST_F(LoadDBFormTest, CancelAndEscapeLeaveTheProgramAsItWas) {
  Open("flumes.dbf");
  QTest::mouseClick(Get<QPushButton>("CmdCancel"), Qt::LeftButton);
  EXPECT_FALSE(form->isVisible());
  form->show();
  QApplication::processEvents();
  QTest::keyClick(form.get(), Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(Document().CurrentFlume == before);
  EXPECT_FALSE(Document().FlumeOpen);
  EXPECT_TRUE(openStates.empty());
  EXPECT_EQ(unloads, 0);
}

// The close is asked once and keeps the flume, so the command loads no dialog.
TEST_F(LoadDBFormTest, TheCommandStopsWhenTheCloseKeptTheFlume) {
  closeKeepsFlume = true;
  Document().FlumeOpen = true;
  mnuConvert_Click(nullptr);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(LoadDBForm::Loaded(), nullptr);
  EXPECT_TRUE(Document().FlumeOpen);
  EXPECT_TRUE(Document().CurrentFlume == before);
}

// Rejecting any modal dialog answers the file dialog as a cancel.
TEST_F(LoadDBFormTest, TheCommandEndsQuietlyWithoutATable) {
  // Cancel in the file dialog: no message, no dialog left.
  test::ModalAnswerer answer;
  answer.Act([](QWidget* w) {
    if (auto* d = qobject_cast<QDialog*>(w)) d->reject();  // the file dialog
  });
  mnuConvert_Click(nullptr);
  QApplication::processEvents();
  EXPECT_EQ(LoadDBForm::Loaded(), nullptr);
  EXPECT_TRUE(ui.Messages().empty());
}

// The first run needs both the system file dialog and the import dialog. The second run queues
// only the import dialog, and its list still has three entries with row 1 current. The close count
// of 2 shows that each run asks to close first.
TEST_F(LoadDBFormTest, TheCommandImportsAndTheDialogKeepsItsTableForTheNextUse) {
  // The dialog's own file chooser is the system's: answer it by its path box.
  test::ModalAnswerer answer;
  answer.Act([](QWidget* w) {
    auto* edit = w->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr) << w->metaObject()->className();
    edit->setText(QString::fromStdString(Table("flumes.dbf")));
    QTest::keyClick(edit, Qt::Key_Return);
  });
  answer.Act([](QWidget* w) {
    auto* d = qobject_cast<LoadDBForm*>(w);
    ASSERT_NE(d, nullptr);
    d->findChild<QListWidget*>("DBList1")->setCurrentRow(1);
    d->CmdLoadFlumeFromDB_Click();
  });
  mnuConvert_Click(nullptr);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(Document().CurrentFlume.Revision, 7);
  EXPECT_TRUE(Document().FlumeOpen);
  ASSERT_NE(LoadDBForm::Loaded(), nullptr);

  // Closed again and imported again: the same table and selection, no file dialog.
  Document().FlumeOpen = false;
  test::ModalAnswerer again;
  again.Act([](QWidget* w) {
    auto* d = qobject_cast<LoadDBForm*>(w);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->findChild<QListWidget*>("DBList1")->count(), 3);
    EXPECT_EQ(d->findChild<QListWidget*>("DBList1")->currentRow(), 1);
    d->CmdCancel_Click();
  });
  mnuConvert_Click(nullptr);
  EXPECT_EQ(again.Pending(), 0);
  EXPECT_EQ(closes, 2);
  EXPECT_TRUE(ui.Messages().empty());
}

}  // namespace
}  // namespace trovalin
