// The open dialog with flume summary on the offscreen platform, in a folder of
// flume files written by tests/fixtures/flm-summary/make_summary_flm.py.
#include "shell/OpenFlumeForm.h"

#include <QApplication>
#include <QFileInfo>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

#include "model/AppState.h"
#include "shell/MiddleElidedLabel.h"
#include "model/GlobalTables.h"
#include "model/Units.h"
#include "support/ScriptedUserInterface.h"
#include "support/gui/HiddenDialogWatch.h"
#include "support/gui/ModalAnswerer.h"

namespace trovalin {
namespace {

// Joins the fixture name onto the flm-summary folder under TROVALIN_FIXTURES_DIR exactly as given,
// so the case of the name must match the file copied.
QString SummaryFixture(const char* name) {
  return QString(TROVALIN_FIXTURES_DIR) + "/flm-summary/" + name;
}

// Each test gets its own temporary folder: five flume files, some ending in .Flm and one in .flm,
// one text file, a "sub" folder holding one flume and a "none" folder holding only a text file,
// with a form already shown in it.
class OpenFlumeFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    root = tmp.path();
    // readme.txt is copied so the pattern tests can show that the default pattern hides it and
    // "*.*" lists it; a failed copy stops the test and names the file.
    for (const char* f : {"cut.Flm", "feet.Flm", "metres.flm", "newer.Flm", "version0.Flm", "readme.txt"}) {
      ASSERT_TRUE(QFile::copy(SummaryFixture(f), root + "/" + f)) << f;
    }
    QDir(root).mkpath("sub");
    QDir(root).mkpath("none");
    // inner.Flm is a copy of feet.Flm, so tests that summarize it expect the feet file's values,
    // such as "Revision 4".
    QFile::copy(SummaryFixture("feet.Flm"), root + "/sub/inner.Flm");
    // Opening for writing creates an empty notes.txt, so "none" is not empty yet has no flume
    // file; the temporary QFile closes when the statement ends.
    QFile(root + "/none/notes.txt").open(QIODevice::WriteOnly);
    // The form starts in LastFolder, stored with a trailing slash, the same form the Load and
    // Cancel tests expect it to be written back in.
    App().LastFolder = (root + "/").toStdString();
    // Display units and unit factors are set back before the form is made, so every test reads the
    // summaries under the same settings whatever ran before.
    Units() = DisplayUnits{};
    SetUnitFactors(0, 0, 0);
    form = std::make_unique<OpenFlumeForm>();
    form->show();
    // Lets the shown form handle its queued events, so the listing and the first file's summary
    // are in place before the test reads them.
    QApplication::processEvents();
  }
  // The form is dropped here, before the fixture's members go and the temporary folder is removed.
  void TearDown() override { form.reset(); }

  template <typename T>
  T* Get(const QString& name) {
    // A missing child fails the check with its name, but null is still returned to the caller.
    T* w = form->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  // The summary labels are named SumLabel_0 to SumLabel_12; i picks one.
  QLabel* Sum(int i) { return Get<QLabel>(QString("SumLabel_%1").arg(i)); }
  // The folder the label stands for: its text is shortened in the middle when
  // the folder's path is longer than the label (a long temporary folder).
  QString FolderShown() {
    // FullText exists only on MiddleElidedLabel, so the label must really be one; a null cast
    // fails and gives an empty string.
    auto* label = dynamic_cast<MiddleElidedLabel*>(Get<QLabel>("LabelDirValue"));
    EXPECT_NE(label, nullptr);
    if (label == nullptr) return {};
    const QString shown = label->text();
    // Only shortened text is checked: it must hold the ellipsis character and fit in the label's
    // width.
    if (shown != label->FullText()) {
      EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
      EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->width());
    }
    return label->FullText();
  }
  QStringList Listed() {
    QStringList names;
    auto* list = Get<QListWidget>("LongFilesList");
    // Item texts come back in list order, so comparisons with a QStringList also check the sort.
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    return names;
  }
  void ClickFile(const QString& name) {
    auto* list = Get<QListWidget>("LongFilesList");
    // The name must match exactly one item; the click lands at the centre of its rectangle in the
    // viewport, as a user's would, so the form's selection handling runs.
    const auto found = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    const QRect r = list->visualItemRect(found[0]);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QApplication::processEvents();
  }
  void TypeName(const QString& text) {
    auto* box = Get<QLineEdit>("TxtFileName");
    // Selecting everything first makes the typed keys replace the box's text instead of adding to
    // it; each key goes through the box, so handlers see the text change as it is typed.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  std::vector<std::string> SummaryTexts() {
    std::vector<std::string> lines;
    // Only labels 0 to 7 hold the value lines compared as a block; 8 to 12 are headings checked
    // one by one.
    for (int i = 0; i < 8; ++i) lines.push_back(Sum(i)->text().toStdString());
    return lines;
  }
  int VisibleSummaryLabels() {
    int n = 0;
    // All 13 labels are counted: 1 for a file that is not valid (label 2 only), 13 for a valid
    // one, 0 when no file is summarized.
    for (int i = 0; i < 13; ++i) n += Sum(i)->isVisible() ? 1 : 0;
    return n;
  }

  // Made before the form and kept for the whole test; the tests do not use it by name.
  test::ScriptedUserInterface ui;
  // Removed with everything in it when the fixture is destroyed.
  QTemporaryDir tmp;
  QString root;
  std::unique_ptr<OpenFlumeForm> form;
};

TEST_F(OpenFlumeFormTest, OpensInTheLastFolderListingFlumeFilesInAnyCase) {
  EXPECT_EQ(form->windowTitle(), "Open Flume File");
  // Canonical paths compare the real folders, so a temporary path reached through a link still
  // matches.
  EXPECT_EQ(QDir(form->CurrentFolder()).canonicalPath(), QDir(root).canonicalPath());
  EXPECT_EQ(FolderShown(), form->CurrentFolder());
  // metres.flm is listed and readme.txt is not: the default pattern "*.Flm" matches regardless of
  // case.
  EXPECT_EQ(Listed(), (QStringList{"cut.Flm", "feet.Flm", "metres.flm", "newer.Flm", "version0.Flm"}));
  // The short-name list holds the same entries behind the long-name list.
  auto* files = Get<QListWidget>("FilesList");
  EXPECT_EQ(files->count(), 5);
  // The short-name list is present with all five entries but hidden.
  EXPECT_FALSE(files->isVisible());
  EXPECT_EQ(Get<QComboBox>("ComboFileType")->currentText(), "Flume Files (*.Flm)");
  EXPECT_EQ(Get<QComboBox>("ComboFileType")->itemText(1), "All files (*.*)");
  // The first entry is selected and summarized: a damaged file.
  EXPECT_EQ(Get<QLineEdit>("TxtFileName")->text(), "cut.Flm");
  // cut.Flm sorts first and is damaged, so only label 2 shows, with the error text.
  EXPECT_EQ(Sum(2)->text(), "Not a valid flume file");
  EXPECT_TRUE(Sum(2)->isVisible());
  EXPECT_EQ(VisibleSummaryLabels(), 1);
  // The folder list shows the folders inside the current one.
  auto* dirs = Get<QTreeWidget>("DirList");
  QStringList names;
  QTreeWidgetItem* current = dirs->currentItem();
  ASSERT_NE(current, nullptr);
  // The current tree item is the current folder; its children are its subfolders, in sorted order.
  for (int c = 0; c < current->childCount(); ++c) names << current->child(c)->text(0);
  EXPECT_EQ(names, (QStringList{"none", "sub"}));
}

TEST_F(OpenFlumeFormTest, SummaryOfTheFileUnderTheSelectionInItsOwnUnits) {
  ClickFile("feet.Flm");
  EXPECT_EQ(Get<QLineEdit>("TxtFileName")->text(), "feet.Flm");
  // A valid file shows every one of the 13 labels.
  EXPECT_EQ(VisibleSummaryLabels(), 13);
  // The values are given in feet because the file itself is drawn in feet, though SetUp set the
  // display units back.
  const std::vector<std::string> feet = {"FLUME NAME = C:\\Flumes\\Feet.Flm",
                                         "Revision 4",
                                         "Flume drawn in feet",
                                         "Rectangular, 3 ft",
                                         "Circle, 2 ft",
                                         "0.5 ft",
                                         "VShaped, 1 ft",
                                         "1 - 10 cu. ft/s"};
  EXPECT_EQ(SummaryTexts(), feet);
  EXPECT_EQ(Sum(12)->text(), "APPROACH");
  EXPECT_EQ(Sum(11)->text(), "CREST");
  EXPECT_EQ(Sum(10)->text(), "TAILWATER");
  EXPECT_EQ(Sum(8)->text(), "Sill Height");
  EXPECT_EQ(Sum(9)->text(), "Discharge");
  // Label 3, the approach section's line, is right-aligned.
  EXPECT_TRUE(Sum(3)->alignment() & Qt::AlignRight);
  test::SaveScreenshot(form.get(), "OpenFlumeForm_feet");

  ClickFile("metres.flm");
  // The metric file is summarized in metres, with its discharge range in liters/s.
  EXPECT_EQ(Sum(3)->text(), "Simple Trapezoid, 1.2 m");
  EXPECT_EQ(Sum(7)->text(), "50 - 1500 liters/s");

  ClickFile("newer.Flm");  // version 9: still summarized
  EXPECT_EQ(Sum(1)->text(), "Revision 11");
  EXPECT_EQ(VisibleSummaryLabels(), 13);

  // A version-0 file is rejected like a damaged one, leaving only the error label.
  ClickFile("version0.Flm");
  EXPECT_EQ(VisibleSummaryLabels(), 1);
  EXPECT_EQ(Sum(2)->text(), "Not a valid flume file");
  test::SaveScreenshot(form.get(), "OpenFlumeForm_not_valid");
}

TEST_F(OpenFlumeFormTest, APatternTypedIntoTheNameBoxChangesTheListAtOnce) {
  // No Enter is pressed: the list changes while the pattern is typed, and FilePattern reports it.
  TypeName("*.*");
  EXPECT_TRUE(Listed().contains("readme.txt"));
  EXPECT_EQ(form->FilePattern(), "*.*");
  TypeName("*.txt");
  // "*.txt" leaves only the text file; every flume file drops out.
  EXPECT_EQ(Listed(), (QStringList{"readme.txt"}));
}

TEST_F(OpenFlumeFormTest, AFullPathWithEnterMovesTheFolderAndLeavesTheName) {
  // A full path followed by Return moves to the path's folder, keeps only the file name in the box
  // and leaves the dialog open.
  TypeName(root + "/sub/inner.Flm");
  QTest::keyClick(Get<QLineEdit>("TxtFileName"), Qt::Key_Return);
  EXPECT_TRUE(form->isVisible());  // Enter took the name; it did not load
  EXPECT_EQ(QDir(form->CurrentFolder()).canonicalPath(), QDir(root + "/sub").canonicalPath());
  EXPECT_EQ(FolderShown(), form->CurrentFolder());
  EXPECT_EQ(Get<QLineEdit>("TxtFileName")->text(), "inner.Flm");
  EXPECT_EQ(Listed(), (QStringList{"inner.Flm"}));
  // inner.Flm is a copy of feet.Flm, hence its revision.
  EXPECT_EQ(Sum(1)->text(), "Revision 4");
  // A relative folder goes from the current one; one that is not there is passed over.
  TypeName("../none/x.Flm");
  QTest::keyClick(Get<QLineEdit>("TxtFileName"), Qt::Key_Return);
  // "../none" is taken from "sub", the current folder, so it reaches root/none.
  EXPECT_EQ(QDir(form->CurrentFolder()).canonicalPath(), QDir(root + "/none").canonicalPath());
  // "nowhere" does not exist under "none": the folder stays, the name is still split off, and
  // nothing is summarized because y.Flm is not there.
  TypeName("nowhere/y.Flm");
  QTest::keyClick(Get<QLineEdit>("TxtFileName"), Qt::Key_Return);
  EXPECT_EQ(QDir(form->CurrentFolder()).canonicalPath(), QDir(root + "/none").canonicalPath());
  EXPECT_EQ(Get<QLineEdit>("TxtFileName")->text(), "y.Flm");
  EXPECT_EQ(VisibleSummaryLabels(), 0);  // no such file
}

// Load's access key takes the typed name first, as a click does: the full
// path is split into folder and name before Load joins them.
TEST_F(OpenFlumeFormTest, AFullPathWithLoadsAccessKeyIsTheFileLoaded) {
  // The window must be active for Alt+L to reach Load's access key; the assertion waits until it
  // is.
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  TypeName(root + "/sub/inner.Flm");
  QTest::keyClick(Get<QLineEdit>("TxtFileName"), Qt::Key_L, Qt::AltModifier);
  // qWaitFor keeps processing events until the dialog hides or its timeout passes.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }));
  // Canonical paths are compared because the handed-over path is the folder joined with the
  // split-off name, not the text typed.
  EXPECT_EQ(QFileInfo(QString::fromStdString(form->ChosenFlumePath)).canonicalFilePath(),
            QFileInfo(root + "/sub/inner.Flm").canonicalFilePath());
  EXPECT_FALSE(form->OpenCancelled);
}

TEST_F(OpenFlumeFormTest, LoadHandsThePathToTheCaller) {
  ClickFile("metres.flm");
  // Load hides the form, hands over folder + "/" + name, and writes the folder back to LastFolder
  // with its trailing slash.
  QTest::mouseClick(Get<QPushButton>("CmdOK"), Qt::LeftButton);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->ChosenFlumePath, (form->CurrentFolder() + "/metres.flm").toStdString());
  EXPECT_FALSE(form->OpenCancelled);
  EXPECT_EQ(App().LastFolder, (form->CurrentFolder() + "/").toStdString());
}

TEST_F(OpenFlumeFormTest, LoadWithAPatternHandsOverThePatternPath) {
  TypeName("*.Flm");
  QTest::mouseClick(Get<QPushButton>("CmdOK"), Qt::LeftButton);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->ChosenFlumePath, (form->CurrentFolder() + "/*.Flm").toStdString());
}

TEST_F(OpenFlumeFormTest, LoadInAFolderWithoutFlumesLeavesTheDialogOpen) {
  // SetDirListPath returns true when it moves; "none" holds only notes.txt, so the list is empty
  // and Load has nothing to hand over.
  ASSERT_TRUE(form->SetDirListPath(root + "/none"));
  EXPECT_TRUE(Listed().isEmpty());
  QTest::mouseClick(Get<QPushButton>("CmdOK"), Qt::LeftButton);
  EXPECT_TRUE(form->isVisible());
}

TEST_F(OpenFlumeFormTest, DoubleClickAndEnterInTheListLoad) {
  auto* list = Get<QListWidget>("LongFilesList");
  // Row 1 is feet.Flm in the sorted list; the single click selects it before the double click
  // loads it.
  const QRect r = list->visualItemRect(list->item(1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->ChosenFlumePath, (form->CurrentFolder() + "/feet.Flm").toStdString());

  form->show();
  QApplication::processEvents();
  list->setFocus();
  // The same form is shown again after a load; row 3 is newer.Flm, and Return in the list loads
  // it.
  list->setCurrentRow(3);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->ChosenFlumePath, (form->CurrentFolder() + "/newer.Flm").toStdString());
}

TEST_F(OpenFlumeFormTest, TheTypeListChangesThePattern) {
  auto* types = Get<QComboBox>("ComboFileType");
  // setCurrentIndex does not emit activated, which stands for a user's choice, so the test emits
  // it itself; index 1 is "All files".
  types->setCurrentIndex(1);
  Q_EMIT types->activated(1);
  EXPECT_EQ(Get<QLineEdit>("TxtFileName")->text(), "*.*");
  EXPECT_TRUE(Listed().contains("readme.txt"));
  types->setCurrentIndex(0);
  Q_EMIT types->activated(0);
  EXPECT_EQ(Get<QLineEdit>("TxtFileName")->text(), "*.Flm");
  EXPECT_FALSE(Listed().contains("readme.txt"));
}

TEST_F(OpenFlumeFormTest, CancelAndEscapeGiveNoPath) {
  ClickFile("feet.Flm");
  // Escape cancels: no path, OpenCancelled set, yet LastFolder is still written from the current
  // folder.
  QTest::keyClick(form.get(), Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(form->ChosenFlumePath.empty());
  EXPECT_TRUE(form->OpenCancelled);
  EXPECT_EQ(App().LastFolder, (form->CurrentFolder() + "/").toStdString());
}

TEST_F(OpenFlumeFormTest, TheProgramsDialogRemembersItsFolderUntilItIsUnloaded) {
  // The fixture's form goes, so the only dialog is the one Choose shows.
  form.reset();
  // Each showing is answered by its own answerer: the same dialog comes back.
  const auto choose = [](std::function<void(OpenFlumeForm*)> act, std::string& path, bool& cancelled) {
    test::ModalAnswerer answer;
    answer.Act([act](QWidget* w) {
      auto* d = qobject_cast<OpenFlumeForm*>(w);
      ASSERT_NE(d, nullptr);
      act(d);
    });
    // Choose shows the dialog modally and gives back the path and the cancelled flag through the
    // references.
    OpenFlumeForm::Choose(nullptr, path, cancelled);
    EXPECT_EQ(answer.Pending(), 0);
  };
  std::string path;
  bool cancelled = false;
  choose(
      [this](OpenFlumeForm* d) {
        d->SetDirListPath(root + "/sub");
        d->findChild<QListWidget*>("LongFilesList")->setCurrentRow(0);  // as a click on its only file
        d->CmdOK_Click();
      },
      path, cancelled);
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(QFileInfo(QString::fromStdString(path)).fileName(), "inner.Flm");

  // Shown again: the same folder.
  choose([](OpenFlumeForm* d) { d->CmdCancel_Click(); }, path, cancelled);
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(path.empty());
  // After the cancel the dialog is still loaded and still in "sub", the folder of the earlier
  // load.
  ASSERT_NE(OpenFlumeForm::Loaded(), nullptr);
  EXPECT_EQ(QDir(OpenFlumeForm::Loaded()->CurrentFolder()).canonicalPath(), QDir(root + "/sub").canonicalPath());

  // After an unload it starts afresh in LastFolder.
  OpenFlumeForm::Unload();
  EXPECT_EQ(OpenFlumeForm::Loaded(), nullptr);
  // LastFolder is set back to root, since the earlier load wrote "sub" into it; the fresh dialog
  // must start there.
  App().LastFolder = (root + "/").toStdString();
  cancelled = false;
  choose(
      [this](OpenFlumeForm* d) {
        EXPECT_EQ(QDir(d->CurrentFolder()).canonicalPath(), QDir(root).canonicalPath());
        d->CmdCancel_Click();
      },
      path, cancelled);
  EXPECT_TRUE(cancelled);
  OpenFlumeForm::Unload();
}

// Escape typed as the dialog opens comes while the dialog, being shown, reads
// the summary of its first file and lets waiting events run: the dialog is
// cancelled and the command goes on, with no loop left waiting on it.
TEST_F(OpenFlumeFormTest, EscapeTypedAsTheDialogOpensCancelsIt) {
  form.reset();
  std::string path;
  bool cancelled = false;
  bool escapedWhileShown = false;
  bool waited = true;
  // A local event loop stands in for the program's, so Choose runs from inside a running loop as a
  // command would.
  QEventLoop program;
  QTimer::singleShot(0, [&] {
    // This timer is queued before Choose starts, so it fires while the dialog is being shown and
    // lets waiting events run.
    QTimer::singleShot(0, [&] {
      OpenFlumeForm* d = OpenFlumeForm::Loaded();
      escapedWhileShown = d != nullptr && d->isVisible();
      if (escapedWhileShown) QTest::keyClick(d, Qt::Key_Escape);
    });
    // The watch is given a way to find the dialog; Waited reports whether a loop was left waiting
    // on it once hidden.
    test::HiddenDialogWatch watch([] { return OpenFlumeForm::Loaded(); });
    OpenFlumeForm::Choose(nullptr, path, cancelled);
    waited = watch.Waited();
    // exec ends only once Choose has returned and quit is called.
    program.quit();
  });
  program.exec();
  EXPECT_TRUE(escapedWhileShown);
  EXPECT_FALSE(waited) << "a loop waited on the hidden dialog";
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(path.empty());
  OpenFlumeForm::Unload();
}

// A name as long as its field fits the summary shortened in the middle: its
// start and its file name stay in view, and the whole name is its tooltip.
TEST_F(OpenFlumeFormTest, ALongFlumeNameIsShortenedInTheMiddle) {
  // A copy of feet.Flm is written with its stored flume name overwritten in place.
  QFile source(SummaryFixture("feet.Flm"));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  QByteArray bytes = source.readAll();
  const QByteArray stored = "C:\\Flumes\\Feet.Flm";
  const qsizetype at = bytes.indexOf(stored);
  ASSERT_GE(at, 0);
  const QByteArray longName = "/home/ann/projects/irrigation district/laterals/north/L4.Flm";
  // Exactly 60 bytes replace 60 bytes from the stored name's start, so the file's length and every
  // byte after the name stay where they were.
  ASSERT_EQ(longName.size(), 60);
  bytes.replace(at, 60, longName);
  QFile target(root + "/long.Flm");
  ASSERT_TRUE(target.open(QIODevice::WriteOnly));
  target.write(bytes);
  target.close();
  // The folder is read again so the newly written long.Flm is listed.
  form->SetDirListPath(root);
  ClickFile("long.Flm");
  QApplication::processEvents();
  QLabel* name = Sum(0);
  // The tooltip carries the whole line, label prefix included, while the text may be shortened.
  const QString whole = "FLUME NAME = " + QString::fromLatin1(longName);
  EXPECT_EQ(name->toolTip(), whole);
  const QString shown = name->text();
  EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(shown.startsWith("FLUME NAME = /h")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("L4.Flm")) << shown.toStdString();
  // The shortened text must fit the label's contents rectangle, inside any margins.
  EXPECT_LE(name->fontMetrics().horizontalAdvance(shown), name->contentsRect().width());
  // The long name keeps the application's weight and the same size as label 1: it is shortened,
  // not shrunk.
  EXPECT_EQ(name->font().bold(), QApplication::font().bold());
  EXPECT_EQ(name->font().pointSizeF(), Sum(1)->font().pointSizeF());
  test::SaveScreenshot(form.get(), "OpenFlumeForm_long_name");
}

}  // namespace
}  // namespace trovalin
