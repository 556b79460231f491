/*
 * Drives the printer calibration, printer setup and screen text size dialogs as a user would,
 * clicking their named controls and checking what reaches the shared settings, the calibration
 * tables and the saved settings file. Each test starts from a fixture that resets the program's
 * window state, deletes the user settings file and points the printer at a PDF in a temporary
 * directory, on A4 with 10 mm margins. Because of that reset, values read back come only from what
 * the test itself did. Answers to the dialogs' questions and input prompts are given to a scripted
 * user interface before the click that raises them, and a modal answerer handles the font dialog.
 * The layout tests check that the dialogs stand inside the screen with no control or line cut, one
 * of them rerunning a test at three screen sizes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPageLayout>
#include <QPageSize>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <algorithm>

#include "gages/GageFixtures.h"
#include "gages/gui/CalibrateForm.h"
#include "gages/gui/ReportForm.h"
#include "gages/gui/PrnCalForm.h"
#include "gages/gui/PrnSetupForm.h"
#include "model/GlobalTables.h"
#include "model/AppSettings.h"
#include "printing/gui/PdfText.h"
#include "printing/gui/TextPrinter.h"
#include "shell/ProgramWindowsState.h"
#include "support/ScriptedUserInterface.h"
#include "support/gui/LayoutFaults.h"
#include "support/gui/ModalAnswerer.h"
#include "support/gui/ScreenRuns.h"

using namespace trovalin;

namespace {

// Gives every test the same printer, page and settings file to start from, so that expected texts
// such as "1.0000" and "Print to PDF file" hold in each test.
class PrinterDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramWindowsState('.');
    // Deleting the settings file means SettingsText later shows only the keys this test's own
    // saves wrote.
    QFile::remove(QString::fromStdString(UserSettingsStore().Path()));
    // Printing goes to a PDF in the temporary directory so a test can read the printed text back
    // with PdfPages.
    Printer().UsePdfFile(dir_.filePath(QStringLiteral("test.pdf")));
    Printer().Device().setPageSize(QPageSize(QPageSize::A4));
    Printer().Device().setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
  }
  void TearDown() override { ResetProgramWindowsState('.'); }
  // Returns an empty string when the file cannot be opened, as when nothing has been saved yet, so
  // a contains check then simply fails.
  static QString SettingsText() {
    QFile f(QString::fromStdString(UserSettingsStore().Path()));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  QTemporaryDir dir_;
};

// On a missing child it records a failure that names it, and still returns what findChild gave.
template <class T>
T* Child(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(c, nullptr) << name;
  return c;
}

TEST_F(PrinterDialogsTest, CalibrationFromATestLineAndOkIntoTheSettings) {
  test::ScriptedUserInterface ui;
  PrnCalForm form;
  form.show();
  QApplication::processEvents();
  auto* list = Child<QComboBox>(&form, "PrnCfgList");
  auto* ratio = Child<QLineEdit>(&form, "PrnCfgValTxt");
  ASSERT_EQ(list->count(), 20);
  EXPECT_EQ(list->itemText(19), QStringLiteral("Default Printer Calibration 20"));
  EXPECT_EQ(ratio->text(), QStringLiteral("1.0000"));
  EXPECT_EQ(Child<QLabel>(&form, "PrnLabel")->text(), QStringLiteral("Print to PDF file"));
  test::SaveScreenshot(&form, QStringLiteral("PrnCalForm"));

  // Typing enables the save button; Enter commits with four decimals.
  ratio->setFocus();
  ratio->selectAll();
  // selectAll before typing makes the keys replace "1.0000" instead of adding to it.
  QTest::keyClicks(ratio, QStringLiteral("1.02"));
  EXPECT_TRUE(Child<QPushButton>(&form, "CmdSavePrnCfg")->isEnabled());
  // Return commits the typed value: it is reformatted to four decimals and the save button turns
  // off again.
  QTest::keyClick(ratio, Qt::Key_Return);
  EXPECT_EQ(ratio->text(), QStringLiteral("1.0200"));
  EXPECT_FALSE(Child<QPushButton>(&form, "CmdSavePrnCfg")->isEnabled());

  // The test line, measured 24.8 cm long.
  ui.AnswerInput(std::string("24.8"));
  QTest::mouseClick(Child<QPushButton>(&form, "CmdTestPrinter"), Qt::LeftButton);
  ASSERT_FALSE(ui.events.empty());
  // 25 / 24.8 = 1.00806, shown as 1.0081; the ratio comes from the measured line alone, not from
  // the 1.02 typed before.
  EXPECT_EQ(ratio->text(), QStringLiteral("1.0081"));
  EXPECT_TRUE(test::PdfPages(dir_.filePath(QStringLiteral("test.pdf"))).join(QString()).contains(
      QStringLiteral("should be 25 centimeters long.")));
  // A length of 0 gives no ratio and says so.
  ui.AnswerInput(std::string("0"));
  QTest::mouseClick(Child<QPushButton>(&form, "CmdTestPrinter"), Qt::LeftButton);
  // The ratio keeps its last value and exactly one message is shown for the zero length.
  EXPECT_EQ(ratio->text(), QStringLiteral("1.0081"));
  EXPECT_EQ(ui.Messages().size(), 1u);

  // Rename the third calibration, choose it, OK.
  list->setCurrentIndex(2);
  // Setting the combo's index alone is followed by a direct call of the click handler, so the form
  // switches to the third calibration.
  form.PrnCfgList_Click(2);
  list->setEditText(QStringLiteral("Office laser"));
  form.CommitName();
  EXPECT_EQ(list->itemText(2), QStringLiteral("Office laser"));
  ratio->setText(QStringLiteral("1.03"));
  form.CommitRatio();
  QTest::mouseClick(Child<QPushButton>(&form, "CmdOK"), Qt::LeftButton);
  EXPECT_EQ(Settings().PrinterChoice, 2);
  EXPECT_FLOAT_EQ(Settings().ActivePrinterRatio, 1.03f);
  // The ratio measured earlier stays with the first calibration, the one current when the test
  // line was printed.
  EXPECT_FLOAT_EQ(Tables().PrinterCalibrationRatios[0], 1.0081f);
  EXPECT_EQ(Tables().PrinterCalibrationNames[2], "Office laser");
  // The dialog's OK only fills the in-memory settings; this save writes them to the file that
  // SettingsText reads.
  ASSERT_TRUE(SaveAppSettings(false));
  const QString ini = SettingsText();
  EXPECT_TRUE(ini.contains(QStringLiteral("PrnCfgName2=Office laser"))) << ini.toStdString();
  EXPECT_TRUE(ini.contains(QStringLiteral("PrnCfgVal0=1.0081")));
  EXPECT_TRUE(ini.contains(QStringLiteral("PrinterChoice=2")));
}

TEST_F(PrinterDialogsTest, CancelLeavesTheSettingsAsTheyWere) {
  test::ScriptedUserInterface ui;
  PrnCalForm form;
  form.show();
  QApplication::processEvents();
  auto* ratio = Child<QLineEdit>(&form, "PrnCfgValTxt");
  ratio->setText(QStringLiteral("1.2"));
  form.CommitRatio();
  form.PrnCfgList_Click(5);
  QTest::mouseClick(Child<QPushButton>(&form, "CmdCancel"), Qt::LeftButton);
  // After Cancel, both the chosen calibration and its ratio are back to the fixture's defaults.
  EXPECT_EQ(Settings().PrinterChoice, 0);
  EXPECT_FLOAT_EQ(Tables().PrinterCalibrationRatios[0], 1);
  EXPECT_FLOAT_EQ(Settings().ActivePrinterRatio, 1);
  form.show();  // the next showing starts from the settings again
  QApplication::processEvents();
  EXPECT_EQ(ratio->text(), QStringLiteral("1.0000"));
  EXPECT_EQ(Child<QComboBox>(&form, "PrnCfgList")->currentIndex(), 0);
  form.close();
  // The form was shown again from the settings, so it holds no changes and closing it asks
  // nothing.
  EXPECT_TRUE(ui.Messages().empty());  // nothing changed: the close box does not ask
}

TEST_F(PrinterDialogsTest, SetupOkWritesItsFontsAndRemovesTheOldKeys) {
  test::ScriptedUserInterface ui;
  // A key stored under the older "Gauge" spelling, which the OK must not carry into the file.
  ASSERT_TRUE(UserSettingsStore().SaveSetting("Startup", "GaugeNotesFont", "Times"));
  PrnSetupForm form;
  form.show();
  QApplication::processEvents();
  EXPECT_EQ(Child<QLabel>(&form, "FontLabel_2")->text(), QStringLiteral("Courier New"));
  EXPECT_EQ(Child<QLabel>(&form, "PrinterLabel")->text(), QStringLiteral("Print to PDF file"));
  test::SaveScreenshot(&form, QStringLiteral("PrnSetupForm"));
  Child<QLabel>(&form, "FontLabel_0")->setText(QStringLiteral("Liberation Serif"));
  // A changed font asks before the close box drops it; No keeps the window.
  ui.Answer(MessageAnswer::No);
  form.close();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(ui.Messages(), (std::vector<std::string>{"Do you want to discard your changes?"}));
  QTest::mouseClick(Child<QPushButton>(&form, "CmdOK"), Qt::LeftButton);
  EXPECT_EQ(Settings().GageLabelsFont, "Liberation Serif");
  const QString ini = SettingsText();
  EXPECT_TRUE(ini.contains(QStringLiteral("GageLabelsFont=Liberation Serif")));
  EXPECT_TRUE(ini.contains(QStringLiteral("GageNotesFont=Arial")));
  EXPECT_TRUE(ini.contains(QStringLiteral("ReportsFont=Courier New")));
  // No key with the older spelling is left in the file, including the one stored before the form
  // opened.
  EXPECT_FALSE(ini.contains(QStringLiteral("Gauge")));
}

TEST_F(PrinterDialogsTest, ScreenCalibrationFrom86LargerTwiceGives88) {
  test::ScriptedUserInterface ui;
  ASSERT_TRUE(UserSettingsStore().SaveSetting("Startup", "WallGaugeTextSizeFactor", "90"));
  CalibrateForm form;
  form.show();
  QApplication::processEvents();
  // A stored factor of 90 opens as a working size of 86.
  EXPECT_EQ(form.WorkingSize(), 86);
  // Each press of the first size button adds one: 86, then 87, then 88.
  QTest::mouseClick(Child<QPushButton>(&form, "CmdSizeText_0"), Qt::LeftButton);
  QTest::mouseClick(Child<QPushButton>(&form, "CmdSizeText_0"), Qt::LeftButton);
  test::SaveScreenshot(&form, QStringLiteral("CalibrateForm"));
  QTest::mouseClick(Child<QPushButton>(&form, "CmdOK"), Qt::LeftButton);
  EXPECT_EQ(Settings().WallGageTextSizeFactor, 88);
  const QString ini = SettingsText();
  EXPECT_TRUE(ini.contains(QStringLiteral("WallGageTextSizeFactor=88")));
  EXPECT_FALSE(ini.contains(QStringLiteral("Gauge")));
  // Cancel keeps the stored size; the next showing starts from it.
  form.show();
  QApplication::processEvents();
  // A change made and then cancelled must not reach the settings or the next showing.
  QTest::mouseClick(Child<QPushButton>(&form, "CmdSizeText_1"), Qt::LeftButton);
  QTest::mouseClick(Child<QPushButton>(&form, "CmdCancel"), Qt::LeftButton);
  EXPECT_EQ(Settings().WallGageTextSizeFactor, 88);
  form.show();
  QApplication::processEvents();
  EXPECT_EQ(form.WorkingSize(), 88);
  form.done(0);
}

// Whether the foot of the box cuts one of its lines, measured from where the
// box shows each line, one after another.
bool CutsALine(const QPlainTextEdit* box) {
  // Walks the document down line by line, using where the box draws each line.
  QTextCursor line(box->document());
  const int foot = box->viewport()->height();
  for (int i = 0; i < 1000; ++i) {
    const QRect r = box->cursorRect(line);
    // A line that starts at or below the viewport's foot is hidden whole, not cut, and so are all
    // lines after it.
    if (r.top() >= foot) return false;
    // The line starts above the foot but reaches it, so it shows only in part.
    if (r.bottom() >= foot) return true;
    // Down fails on the last line, and then no line was cut.
    if (!line.movePosition(QTextCursor::Down)) return false;
  }
  return false;
}

// The calibration dialog on the screen the run has: its notes show whole,
// its instructions, which scroll, show whole lines, and the dialog stands on
// the screen with nothing cut.
TEST_F(PrinterDialogsTest, TheCalibrationNotesShowWholeAndTheInstructionsWholeLines) {
  test::ScriptedUserInterface ui;
  PrnCalForm form;
  form.show();
  QApplication::processEvents();
  auto* notes = Child<QPlainTextEdit>(&form, "Text1_0");
  auto* instructions = Child<QPlainTextEdit>(&form, "Text1_1");
  // A scroll bar maximum of 0 means the notes need no scrolling at all.
  EXPECT_EQ(notes->verticalScrollBar()->maximum(), 0);
  EXPECT_FALSE(CutsALine(notes));
  EXPECT_FALSE(CutsALine(instructions));
  EXPECT_GT(instructions->verticalScrollBar()->maximum(), 0);  // the rest scrolls
  EXPECT_TRUE(form.screen()->availableGeometry().contains(form.frameGeometry()));
  EXPECT_EQ(test::LayoutFaults(&form).join("\n").toStdString(), "");
  const QSize screen = test::RunScreen();
  // A screenshot is taken only when the run has a screen size of its own, and its name carries
  // that size.
  if (!screen.isEmpty())
    test::SaveScreenshot(&form, QStringLiteral("PrnCalForm-%1x%2").arg(screen.width()).arg(screen.height()));
}

TEST(PrinterDialogScreens, TheCalibrationNotesShowWholeAndTheInstructionsWholeLinesOnEveryScreen) {
  // Inside one of the runs started below, this test would start runs again, so it skips there.
  if (!test::RunScreen().isEmpty()) GTEST_SKIP() << "the run on a screen of its own";
  for (const QSize screen : {QSize(800, 600), QSize(1920, 1080), QSize(2560, 1440)}) {
    test::RunOnScreen(screen, "PrinterDialogsTest.TheCalibrationNotesShowWholeAndTheInstructionsWholeLines", 1);
  }
}

// The faces the font dialog offers: the entries of its list of families.
QStringList FacesOffered(QWidget* dialog) {
  // The font dialog has several list views; the family list is the one whose first entry is an
  // installed family.
  const QStringList all = QFontDatabase::families();
  for (const QListView* list : dialog->findChildren<QListView*>()) {
    QStringList entries;
    for (int r = 0; r < list->model()->rowCount(); ++r) entries << list->model()->index(r, 0).data().toString();
    if (!entries.isEmpty() && all.contains(entries.front())) return entries;
  }
  // An empty list when no list view qualifies, which the callers' ASSERT_FALSE catches.
  return {};
}

// Whether the face sets every character at one width: an "i" as wide as a "W".
bool SetsOneWidth(const QString& family) {
  const QFontMetricsF fm(QFont(family, 12));
  // Exact equality of the two advances at 12 points; a face where they differ sets proportionally.
  return fm.horizontalAdvance(QLatin1Char('i')) == fm.horizontalAdvance(QLatin1Char('W'));
}

// The reports row offers fixed-pitch faces only, so printed reports keep
// their columns; the wall gage rows offer the others too. The row's label
// takes the face chosen.
TEST_F(PrinterDialogsTest, TheReportsFontIsChosenAmongFixedPitchFacesOnly) {
  test::ScriptedUserInterface ui;
  PrnSetupForm form;
  form.show();
  QApplication::processEvents();
  test::ModalAnswerer answer;
  QStringList offered;
  // Returns a handler for the next modal window: it records the faces offered, then rejects when
  // face is empty, or else selects face and accepts.
  auto pick = [&](const QString& face) {
    // face is captured by value, since the argument given to pick is gone by the time the dialog
    // opens.
    return [&, face](QWidget* d) {
      auto* dialog = qobject_cast<QFontDialog*>(d);
      ASSERT_NE(dialog, nullptr) << d->metaObject()->className();
      offered = FacesOffered(dialog);
      if (face.isEmpty()) {
        dialog->reject();
        return;
      }
      dialog->setCurrentFont(QFont(face));
      dialog->accept();
    };
  };
  answer.Act(pick({}));
  QTest::mouseClick(Child<QPushButton>(&form, "CmdFontChange_0"), Qt::LeftButton);
  ASSERT_FALSE(offered.isEmpty());
  // The wall gage row must offer at least one face whose "i" and "W" differ in width.
  EXPECT_FALSE(std::all_of(offered.begin(), offered.end(), SetsOneWidth)) << offered.join(", ").toStdString();

  answer.Act(pick(QStringLiteral("Liberation Mono")));
  QTest::mouseClick(Child<QPushButton>(&form, "CmdFontChange_2"), Qt::LeftButton);
  // Zero pending actions shows that the font dialog did open and the handler ran.
  EXPECT_EQ(answer.Pending(), 0);
  ASSERT_FALSE(offered.isEmpty());
  // Every face offered for reports must pass the width test.
  for (const QString& face : offered) EXPECT_TRUE(SetsOneWidth(face)) << face.toStdString();
  EXPECT_EQ(Child<QLabel>(&form, "FontLabel_2")->text(), QStringLiteral("Liberation Mono"));
  form.done(0);
}

// The printer dialogs and the report window, at their smallest and on a large
// screen: nothing cut off, nothing lying over anything else.
TEST_F(PrinterDialogsTest, ThePrinterDialogsShowEverythingAtAnySize) {
  test::ScriptedUserInterface ui;
  PrnCalForm calibration;
  EXPECT_EQ(test::LayoutFaultsAtAnySize(&calibration, "PrnCalForm").join("\n").toStdString(), "");
  PrnSetupForm setup;
  EXPECT_EQ(test::LayoutFaultsAtAnySize(&setup, "PrnSetupForm").join("\n").toStdString(), "");
}

// On the offscreen platform's 800 x 600 screen every dialog of the gages
// shows whole, inside the screen, with its controls whole.
TEST_F(PrinterDialogsTest, EveryDialogFitsAnEightHundredBySixHundredScreen) {
  test::ScriptedUserInterface ui;
  // Gives the report window a saved flume document to report on.
  gagetest::OpenSavedDefaultFlume("Screen size test");
  PrnCalForm calibration;
  PrnSetupForm setup;
  CalibrateForm screen;
  ReportForm report;
  for (QDialog* d : std::initializer_list<QDialog*>{&calibration, &setup, &screen, &report}) {
    SCOPED_TRACE(d->objectName().toStdString());
    d->show();
    QApplication::processEvents();
    const QRect available = d->screen()->availableGeometry();
    // The offscreen screen's available area is at most 800 wide, so a dialog that passes here fits
    // a screen of that size.
    ASSERT_LE(available.width(), 800);
    EXPECT_TRUE(available.contains(d->geometry())) << d->x() << "," << d->y() << " " << d->width() << "x"
                                                   << d->height();
    EXPECT_EQ(test::LayoutFaults(d).join("\n").toStdString(), "");
    test::SaveScreenshot(d, QStringLiteral("800x600-") + d->objectName());
    // Hidden again so the next dialog is measured on its own.
    d->hide();
  }
}

}  // namespace
