// The Rating Tables window on the offscreen platform: the table choices with
// their refusals, the standard table in its grid, its printout read back from
// the PDF, the graph page and the ditchrider's table.
#include "rating/gui/RatingForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

#include "hydraulics/RatingFixtures.h"
#include "model/AppState.h"
#include "model/Document.h"
#include "model/NumberFormat.h"
#include "model/Units.h"
#include "model/AppSettings.h"
#include "support/gui/Eventually.h"
#include "ui/GraphWidget.h"
#include "printing/gui/PdfText.h"
#include "printing/gui/TextPrinter.h"
#include "rating/GraphConventions.h"
#include "rating/RatingTestSupport.h"
#include "rating/gui/RatingWindowFixture.h"
#include "support/gui/ScreenRuns.h"
#include "support/gui/FrozenColumns.h"
#include "support/gui/ModalAnswerer.h"

namespace trovalin {
namespace {

class RatingFormTest : public ratingtest::RatingWindowTest<RatingForm> {
 protected:
  void SetUp() override {
    OpenFlume([](FlumeRecord& f) {
      f.Description = "Rating window flume";
      f.FlumeName = "rating.flm";
      f.Revision = 2;
      f.RatingHeadMin = 0.05f;
      f.RatingHeadMax = 0.5f;
      f.RatingHeadIncrement = 0.01f;
      f.RatingDischargeMin = 0.1f;
      f.RatingDischargeMax = 1.0f;
      f.RatingDischargeIncrement = 0.1f;
    });
    Document().FlumeUntitled = false;
    Settings().RatingColumnMask = 0;
    ShowWindow();
  }
  QLineEdit* Box(const char* name) { return Find<QLineEdit>(name); }
};

TEST_F(RatingFormTest, ChoicesPageRefusesBadRangesAndComputesTheTable) {
  EXPECT_EQ(form->windowTitle(), "Rating Tables");
  auto* tabs = Find<QTabWidget>("SSTab1");
  EXPECT_EQ(tabs->tabText(0), "Table &Choices");
  EXPECT_EQ(tabs->tabText(3), "&Ditchrider's Ta&ble");
  EXPECT_EQ(Find<QLabel>("RangeLabel")->text(), "Head in meters.");
  EXPECT_FALSE(Find<QPushButton>("CmdPrint")->isVisible());
  test::SaveScreenshot(form, "rating-choices");

  QLineEdit* min = Box("RangeMinTxt");
  QLineEdit* max = Box("RangeMaxTxt");
  EXPECT_EQ(min->text(), "0.05");
  Type(min, "0.7");  // the first focus only primes; the minimum is not below the maximum
  EXPECT_EQ(min->text(), "0.05");
  EXPECT_FLOAT_EQ(Document().CurrentFlume.RatingHeadMin, 0.05f);
  Type(max, "3");
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0],
            "The head you tried to enter produces a water level that exceeds the upstream channel depth.");
  EXPECT_EQ(max->text(), "0.5");
  Type(min, "0.1");
  EXPECT_FLOAT_EQ(Document().CurrentFlume.RatingHeadMin, 0.1f);
  EXPECT_EQ(Box("DitchMinTxt")->text(), "0.1");

  // Columns: the ninth extra one brings the notice.
  for (int i = 2; i <= 9; ++i) Find<QCheckBox>(QString("ParamChk_%1").arg(i))->click();
  EXPECT_FALSE(Find<QLabel>("TooManyToPrintMsg")->isVisible());
  Find<QCheckBox>("ParamChk_10")->click();
  EXPECT_TRUE(Find<QLabel>("TooManyToPrintMsg")->isVisible());
  test::SaveScreenshot(form, "rating-choices-notice");
  Find<QPushButton>("CmdSelect_1")->click();
  Find<QCheckBox>("ParamChk_2")->click();
  Find<QCheckBox>("ParamChk_13")->click();
  EXPECT_EQ(Settings().RatingColumnMask, 1 + 2 + 4 + 8192 + 32768);

  Tab(1);
  auto* grid = Find<ResultGridView>("ResultGrid");
  ASSERT_EQ(grid->rowCount(), 41);  // 0.10 .. 0.50 by 0.01
  ASSERT_EQ(grid->columnCount(), 5);
  EXPECT_EQ(grid->HeaderText(0), "Head at\nGage, h1\nmeters");
  EXPECT_EQ(grid->HeaderText(3), "Submergence\nRatio\n ");
  RatingFormRules& r = form->Rules();
  const RatingTableView view = r.TableView();
  EXPECT_EQ(Cell(grid, 0, 0) + "\t" + Cell(grid, 0, 1) + "\t" + Cell(grid, 0, 2) + "\t" + Cell(grid, 0, 3) + "\t" +
                Cell(grid, 0, 4),
            QString::fromStdString(FormatRatingRow(view, 0, 1)));
  EXPECT_EQ(Cell(grid, 40, 0).trimmed(), "0.500");
  EXPECT_TRUE(Find<QPushButton>("CmdPrint")->isVisible());
  EXPECT_FALSE(Find<QPushButton>("CmdSaveGraph")->isVisible());
  const QString heading = Find<QLabel>("ErrDescriptionTxt_0")->text();
  EXPECT_TRUE(heading == "All warning messages for this table" || heading == "Warning messages for this row");
  test::SaveScreenshot(form, "rating-table");

  // A discharge table: its own range and columns.
  Tab(0);
  Find<QRadioButton>("TableOpt_1")->click();
  EXPECT_EQ(Find<QLabel>("RangeLabel")->text(), "Discharge in cu. m/s.");
  EXPECT_EQ(Box("RangeMaxTxt")->text(), "1");
  EXPECT_EQ(Box("DitchMaxTxt")->text(), "0.5");
  Tab(1);
  EXPECT_EQ(grid->rowCount(), 10);
  EXPECT_EQ(grid->HeaderText(0), "\nDischarge\nm^3/s");
}

// Qt takes the focus from a box while it opens a menu or pop-up over it: the
// box's value is committed (and its refusal told) only when the focus really
// leaves it, so no message box closes the menu Qt is still opening.
TEST_F(RatingFormTest, APopupOverABoxCommitsNothingUntilTheFocusLeaves) {
  QLineEdit* max = Box("RangeMaxTxt");
  Type(max, "0.5");  // the first focus only primes
  ASSERT_TRUE(ui.Messages().empty());
  max->setFocus(Qt::MouseFocusReason);
  ASSERT_EVENTUALLY(max->hasFocus());
  max->selectAll();
  QTest::keyClicks(max, "3");
  QMenu menu(form);
  menu.addAction("Item");
  menu.popup(max->mapToGlobal(QPoint(0, max->height())));
  ASSERT_EVENTUALLY(QApplication::activePopupWidget() == &menu);
  EXPECT_TRUE(ui.Messages().empty());
  QTest::keyClick(&menu, Qt::Key_Escape);
  ASSERT_EVENTUALLY(!menu.isVisible());
  ASSERT_EVENTUALLY(max->hasFocus());
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_EQ(max->text(), "3");
  // A command picked from the menu runs after the menu has closed and given
  // the focus back, as a shortcut key's would: the box was never left.
  bool ran = false;
  QObject::connect(menu.actions().front(), &QAction::triggered, form, [&] {
    ran = true;
    EXPECT_TRUE(max->hasFocus());
    EXPECT_TRUE(ui.Messages().empty());
  });
  menu.popup(max->mapToGlobal(QPoint(0, max->height())));
  ASSERT_EVENTUALLY(QApplication::activePopupWidget() == &menu);
  menu.setActiveAction(menu.actions().front());
  QTest::keyClick(&menu, Qt::Key_Return);
  ASSERT_EVENTUALLY(ran);
  ASSERT_EVENTUALLY(max->hasFocus());
  EXPECT_TRUE(ui.Messages().empty());
  // Leaving the box commits: the refusal comes and the box takes its value back.
  Find<QPushButton>("CmdClose")->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0],
            "The head you tried to enter produces a water level that exceeds the upstream channel depth.");
  EXPECT_EQ(max->text(), "0.5");
}

TEST_F(RatingFormTest, RefusedRangeReturnsToTheChoicesWithItsMessage) {
  Type(Box("RangeIncrementTxt"), "0.01");  // unchanged text: nothing happens
  form->Rules().HeadRangeIncrement = 0;
  form->Rules().StandardTableComputed = false;
  Tab(1);
  EXPECT_EQ(Find<QTabWidget>("SSTab1")->currentIndex(), 0);
  ASSERT_FALSE(ui.Messages().empty());
  EXPECT_EQ(ui.Messages().back(), "Please specify valid head range and increments");
  EXPECT_FALSE(Find<ResultGridView>("ResultGrid")->isVisible());
}

TEST_F(RatingFormTest, SmartRangeAndCloseKeepTheChoicesForTheNextOpening) {
  Find<QPushButton>("cmdSmartRange")->click();
  const float smartMin = Document().CurrentFlume.RatingHeadMin;
  EXPECT_EQ(Box("RangeMinTxt")->text().toStdString(), FormatNumberTrimmed(smartMin, "####0.000"));
  Tab(1);
  const int rows = Find<ResultGridView>("ResultGrid")->rowCount();
  EXPECT_GT(rows, 5);
  Find<QPushButton>("CmdClose")->click();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(Find<QTabWidget>("SSTab1")->currentIndex(), 0);
  EXPECT_FALSE(form->Rules().StandardTableComputed);
  // Meanwhile another window changes the flume (as Undo would): the next opening computes afresh.
  Document().CurrentFlume.SillHeight = 0.2f;
  form->Activate();
  form->show();
  Tab(1);
  EXPECT_EQ(Find<ResultGridView>("ResultGrid")->rowCount(), rows);
  EXPECT_TRUE(form->Rules().StandardTableComputed);
  EXPECT_EQ(Box("RangeMinTxt")->text().toStdString(), FormatNumberTrimmed(smartMin, "####0.000"));
  // The close box acts as Close.
  form->close();
  QApplication::processEvents();
}

TEST_F(RatingFormTest, PrintedTableCarriesEveryRowOnceWithItsPageHeads) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("rating.pdf");
  Printer().UsePdfFile(pdf);
  FlumeRecord& f = Document().CurrentFlume;
  f.RatingHeadMin = 0.002f;
  f.RatingHeadMax = 0.5f;
  f.RatingHeadIncrement = 0.002f;
  Document().SavedFlume = f;
  RatingForm::Unload();
  form = RatingForm::Instance();
  form->Activate();
  form->show();
  Tab(1);
  ASSERT_EQ(form->Rules().RatingRows.Count(), 250);
  form->CmdPrint_Click();
  const QStringList pages = test::PdfPages(pdf);
  ASSERT_GE(pages.size(), 5);
  int expected = 1;
  for (int p = 0; p < pages.size(); ++p) {
    EXPECT_TRUE(pages[p].contains(QString("Page %1").arg(p + 1))) << p;
    EXPECT_TRUE(pages[p].contains("Rating window flume")) << p;
    for (const QString& line : pages[p].split('\n')) {
      const QString t = line.trimmed();
      const QString want = QString::fromStdString(FormatNumber(0.002 * expected, "0.000"));
      if (expected <= 250 && t.startsWith(want + " ")) ++expected;
    }
  }
  EXPECT_EQ(expected, 251);
  EXPECT_TRUE(pages.back().contains("Summary of Warning Messages"));
}

// The window scales its fonts to the screen after its controls are made: each
// warnings box still shows two whole lines, and the window fits on the screen.
TEST_F(RatingFormTest, WarningBoxesShowTwoLinesInTheirFontAndTheWindowFitsTheScreen) {
  for (int t : {1, 2, 3}) {
    Tab(t);
    for (const char* name : {"ErrorMsgs_0", "ErrorMsgs_1", "DitchErrorsTxt"}) {
      auto* box = form->findChild<QPlainTextEdit*>(name);
      ASSERT_NE(box, nullptr) << name;
      if (!box->isVisible()) continue;
      EXPECT_GE(box->viewport()->height(), 2 * QFontMetrics(box->font()).lineSpacing()) << name;
    }
  }
  const QRect screen = form->screen()->availableGeometry();
  EXPECT_LE(form->minimumSizeHint().width(), screen.width());
  EXPECT_TRUE(screen.contains(form->geometry())) << form->x() << "," << form->y() << " " << form->width();
}

TEST_F(RatingFormTest, GraphPageShowsTheChosenQuantitiesOrTheFatalText) {
  Tab(2);
  auto* graph = Find<GraphWidget>("RatingGraph");
  ASSERT_TRUE(graph->Picture().HasFrame);
  EXPECT_EQ(graph->Picture().Layers.at(0).Series.size(), 1u);
  EXPECT_FALSE(Find<QCheckBox>("SyncAxesCheck")->isVisible());
  EXPECT_TRUE(Find<QPushButton>("CmdSaveGraph")->isVisible());
  EXPECT_FALSE(Find<QPushButton>("CmdPrintToDisk")->isVisible());
  test::SaveScreenshot(form, "rating-graph-1");
  Find<QComboBox>("GraphList_1")->setCurrentIndex(1);  // already in the first list: refused
  EXPECT_EQ(Find<QComboBox>("GraphList_1")->currentIndex(), 0);
  Find<QComboBox>("GraphList_1")->setCurrentIndex(5);
  EXPECT_EQ(graph->Picture().Layers.at(0).Series.size(), 2u);
  test::SaveScreenshot(form, "rating-graph-2");
  Find<QComboBox>("GraphList_2")->setCurrentIndex(2);
  EXPECT_TRUE(Find<QCheckBox>("SyncAxesCheck")->isVisible());
  EXPECT_EQ(graph->Picture().Layers.at(0).Series.size(), 3u);
  EXPECT_TRUE(graph->Picture().Frame.YRight.Defined);
  test::SaveScreenshot(form, "rating-graph-3");
  form->showMaximized();
  QApplication::processEvents();
  test::SaveScreenshot(form, "rating-graph-3-maximized");
  form->showNormal();

  // A fatal table: only the fatal text, and the box says why.
  Tab(0);
  Document().CurrentFlume.ChannelDepth = 0.4f;  // the larger discharges overtop the channel
  Find<QRadioButton>("TableOpt_1")->click();
  Tab(2);
  EXPECT_EQ(graph->Picture().StandInText, kFatalTableText);
  EXPECT_EQ(Find<QLabel>("ErrDescriptionTxt_1")->text(), "All warning messages for this table");
  EXPECT_TRUE(Find<QPlainTextEdit>("ErrorMsgs_1")->toPlainText().contains("14 - "))
      << Find<QPlainTextEdit>("ErrorMsgs_1")->toPlainText().toStdString();
  test::SaveScreenshot(form, "rating-graph-fatal");
}

TEST_F(RatingFormTest, DitchriderTableFillsItsGridAndFollowsTheSlope) {
  Tab(3);
  auto* grid = Find<ResultGridView>("DitchGrid");
  EXPECT_EQ(Box("DitchIncrementTxt")->text(), "0.001");
  ASSERT_EQ(grid->columnCount(), 11);
  ASSERT_EQ(grid->rowCount(), 46);  // 0.05 .. 0.50 m by 0.001: rows 0.05 .. 0.50
  EXPECT_EQ(grid->HeaderText(0), "Head, h1\nm");
  EXPECT_EQ(grid->HeaderText(1), "\n0.000");
  EXPECT_EQ(Cell(grid, 0, 0), "0.05");
  test::SaveScreenshot(form, "rating-ditch");
  // Coarser columns.
  Find<QToolButton>("DitchIncSpin_Up")->click();
  EXPECT_EQ(Box("DitchIncrementTxt")->text(), "0.01");
  EXPECT_EQ(grid->rowCount(), 6);
  EXPECT_EQ(Cell(grid, 0, 1).trimmed(), "--");
  // A sloping gage: readings along the slope.
  Document().CurrentFlume.Sections[ApproachSection].Z1 = 1.5f;
  form->Activate();
  Find<QCheckBox>("ShowSlopeDistCheck")->click();
  EXPECT_TRUE(Find<QLineEdit>("ZTxt")->isVisible());
  EXPECT_EQ(Find<QLineEdit>("ZTxt")->text(), "1.5");
  EXPECT_EQ(grid->HeaderText(0), "Slope distance\n(1.5 : 1)\nm");
  EXPECT_NEAR(form->Rules().Ditch.SlopeFactor, 1.80278, 1e-5);
  test::SaveScreenshot(form, "rating-ditch-slope");
}

TEST_F(RatingFormTest, KeyColumnsStayInViewWhenTheGridsScrollSideways) {
  for (int box = 2; box <= 14; ++box) Find<QCheckBox>(QString("ParamChk_%1").arg(box))->click();
  Tab(1);
  auto* grid = Find<ResultGridView>("ResultGrid");
  ASSERT_EQ(grid->columnCount(), 16);
  EXPECT_EQ(grid->FrozenView()->model()->headerData(0, Qt::Horizontal).toString(), "Head at\nGage, h1\nmeters");
  test::ExpectFixedColumnsStayInView(grid, 1);
  // The arrow keys walk the row to its warnings and back without a cell
  // hiding under the key column.
  grid->setFocus();
  grid->setCurrentCell(5, 1);
  for (int i = 0; i < 14; ++i) QTest::keyClick(grid, Qt::Key_Right);
  EXPECT_EQ(grid->currentColumn(), 15);
  for (int i = 0; i < 14; ++i) {
    QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_GE(grid->visualRect(grid->currentIndex()).left(), grid->columnWidth(0));
  }
  EXPECT_EQ(grid->currentRow(), 5);
  // A click on a head shows the warnings of its row.
  grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
  QTableView* key = grid->FrozenView();
  QTest::mouseClick(key->viewport(), Qt::LeftButton, {}, key->visualRect(key->model()->index(2, 0)).center());
  EXPECT_EQ(grid->currentRow(), 2);
  test::SaveScreenshot(form, "rating-table-scrolled");

  // The ditchrider's table in a narrow window: the row heads stay.
  Tab(3);
  auto* ditch = Find<ResultGridView>("DitchGrid");
  for (int c = 1; c <= 10; ++c) ditch->setColumnWidth(c, 120);
  test::ExpectFixedColumnsStayInView(ditch, 1);
  EXPECT_EQ(ditch->FrozenView()->model()->headerData(0, Qt::Horizontal).toString(), "Head, h1\nm");
}

// On a large screen the window's fonts are scaled to about 18 points before
// the tables are filled: each head still stands beside its own row, down to
// the last row of the rating table and of the ditchrider's table.
TEST_F(RatingFormTest, KeyColumnsStayInLineWithTheirRowsInAScaledFont) {
  // On a screen of its own the run takes the fonts the window scaled itself to (0).
  const std::vector<double> sizes = test::RunScreen().isEmpty() ? std::vector<double>{18, 27} : std::vector<double>{0};
  for (const double points : sizes) {
    SCOPED_TRACE(points);
    for (const char* name : {"ResultGrid", "DitchGrid"}) {
      if (points == 0) break;
      auto* grid = Find<ResultGridView>(name);
      QFont font = grid->font();
      font.setPointSizeF(points);
      grid->setFont(font);
    }
    form->Rules().StandardTableComputed = false;
    form->Rules().Ditch.DitchTableComputed = false;
    Tab(1);
    auto* grid = Find<ResultGridView>("ResultGrid");
    ASSERT_GT(grid->rowCount(), 14);
    test::ExpectRowsInLine(grid);
    Tab(3);
    auto* ditch = Find<ResultGridView>("DitchGrid");
    ASSERT_GT(ditch->rowCount(), 14);
    test::ExpectRowsInLine(ditch);
    Tab(0);
  }
}

// At the window's default size the ditchrider's table shows all its columns,
// in metres and in feet, with the slope distances and without, with either
// decimal separator; the window never grows past its screen. The columns are
// as wide as their texts in the grid's font, which on an 800 pixel wide screen
// is more than the screen holds: there the window takes the screen's width
// and the grid scrolls; on a wider screen nothing scrolls.
TEST_F(RatingFormTest, DitchTableShowsAllItsColumnsAtTheDefaultSize) {
  struct Case {
    char separator;
    int16_t length;
    bool slope;
    const char* name;
  };
  const Case cases[] = {{'.', 0, false, "m"},        {'.', 0, true, "m-slope"},       {'.', 1, false, "ft"},
                        {'.', 1, true, "ft-slope"},  {',', 0, false, "m-comma"},      {',', 0, true, "m-slope-comma"},
                        {',', 1, false, "ft-comma"}, {',', 1, true, "ft-slope-comma"}};
  const QRect room = QApplication::primaryScreen()->availableGeometry();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RatingForm::Unload();
    ratingtest::UseTables(c.separator, c.length);
    Document().CurrentFlume.Sections[ApproachSection].Z1 = 1.5f;
    Document().SavedFlume = Document().CurrentFlume;
    ShowWindow();
    Tab(3);
    auto* slope = Find<QCheckBox>("ShowSlopeDistCheck");
    if (slope->isChecked() != c.slope) slope->click();
    QApplication::processEvents();
    auto* grid = Find<ResultGridView>("DitchGrid");
    EXPECT_EQ(grid->HeaderText(0).startsWith("Slope distance"), c.slope);
    ASSERT_EQ(grid->columnCount(), 11);
    ASSERT_GT(grid->rowCount(), 0);
    // No cell is cut short: every column holds its widest text in the grid's font.
    const QFontMetrics font(grid->Model()->data(grid->Model()->index(0, 1), Qt::FontRole).value<QFont>());
    int table = 0;
    for (int col = 0; col < grid->columnCount(); ++col) {
      table += grid->columnWidth(col);
      for (int row = 0; row < grid->rowCount(); ++row) {
        EXPECT_GE(grid->columnWidth(col), font.horizontalAdvance(grid->CellText(row, col))) << row << " " << col;
      }
    }
    EXPECT_TRUE(room.contains(form->frameGeometry())) << form->frameGeometry().width() << " of " << room.width();
    if (form->frameGeometry().width() < room.width()) {
      EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
      EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
      EXPECT_LE(table, grid->viewport()->width());
    } else {
      // Only what the screen cannot hold is scrolled.
      EXPECT_EQ(grid->horizontalScrollBar()->maximum(), table - grid->viewport()->width());
    }
  }
}

// The same on a screen wide enough for the table: the window opens, grows to
// the table and shows every column without a horizontal scroll bar.
TEST(RatingFormWideScreenTest, DitchTableNeedsNoScrollingOnAWideScreen) {
  if (qEnvironmentVariableIsSet("TROVALIN_WIDE_SCREEN")) GTEST_SKIP() << "the run on the wide screen itself";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString config = dir.filePath("screen.json");
  QFile file(config);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1280, "height": 1024,
                 "logicalDpi": 72, "logicalBaseDpi": 72, "dpr": 1}]})");
  file.close();
  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
  env.insert("TROVALIN_WIDE_SCREEN", "1");
  run.setProcessEnvironment(env);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(QCoreApplication::applicationFilePath(),
            {"--gtest_filter=RatingFormTest.DitchTableShowsAllItsColumnsAtTheDefaultSize:"
             "RatingFormWideScreenTest.ScreenIsWide"});
  ASSERT_TRUE(run.waitForFinished(120000));
  const QString out = QString::fromLocal8Bit(run.readAll());
  EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains("[  PASSED  ] 2 tests")) << out.toStdString();
}

// Run by the test above only: the wide screen is in force.
TEST(RatingFormWideScreenTest, ScreenIsWide) {
  if (!qEnvironmentVariableIsSet("TROVALIN_WIDE_SCREEN")) GTEST_SKIP() << "run from the wide-screen test";
  EXPECT_EQ(QApplication::primaryScreen()->availableGeometry().width(), 1280);
}

TEST_F(RatingFormTest, DitchTableTooLargeOrTooLongAsksFirst) {
  Tab(3);
  DitchTableData& d = form->Rules().Ditch;
  // 0.05 .. 0.5 m in micrometres: far more than 3275 rows.
  d.DitchIncrement = 0.000001f;
  d.IncrementText = "0.000001";
  d.DitchTableComputed = false;
  form->ShowPage(3);
  EXPECT_EQ(ui.Messages().back(), "The rating table will be too large.  Please increase the column increment.");
  EXPECT_FALSE(Find<ResultGridView>("DitchGrid")->isVisible());
  // A slow machine: the estimate passes 10 s and the user decides.
  d.DitchIncrement = 0.0001f;
  d.IncrementText = "0.0001";
  d.SecondsPerPoint = 0.01f;
  ui.Answer(MessageAnswer::No);
  form->ShowPage(3);
  EXPECT_NE(ui.Messages().back().find("This will be a very large table that will take about "), std::string::npos);
  EXPECT_FALSE(d.DitchTableComputed);
  d.SecondsPerPoint = 0.01f;
  ui.Answer(MessageAnswer::Yes);
  form->ShowPage(3);
  EXPECT_TRUE(d.DitchTableComputed);
  EXPECT_EQ(Find<ResultGridView>("DitchGrid")->rowCount(), 451);
}

TEST_F(RatingFormTest, ClipboardCopiesTheTableAsText) {
  Tab(1);
  form->CopyAsText(false);
  const std::string text = QApplication::clipboard()->text().toStdString();
  EXPECT_NE(text.find("Standard Rating Table"), std::string::npos);
  EXPECT_NE(text.find("Summary of Warning Messages"), std::string::npos);
  form->CopyAsText(true);
  EXPECT_NE(QApplication::clipboard()->text().indexOf('\t'), -1);
}

// "Printing..." tells of the writing: it comes once the file is chosen, never
// over the file dialog, and not at all when the dialog is cancelled.
TEST_F(RatingFormTest, PrintToDiskShowsPrintingOnlyOnceTheFileIsChosen) {
  QTemporaryDir dir;
  App().LastFolder = dir.path().toStdString() + "/";
  Tab(1);
  auto* status = Find<QPushButton>("StatusButton");
  struct ShownWatch : QObject {
    QStringList shown;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Show) shown << static_cast<QPushButton*>(o)->text();
      return false;
    }
  } watch;
  status->installEventFilter(&watch);
  for (const bool choose : {false, true}) {
    SCOPED_TRACE(choose ? "chosen" : "cancelled");
    watch.shown.clear();
    bool shownOverTheDialog = true;
    test::ModalAnswerer answerer;
    answerer.Act([&](QWidget* w) {
      auto* d = qobject_cast<QDialog*>(w);
      ASSERT_NE(d, nullptr);
      shownOverTheDialog = status->isVisible() || !watch.shown.isEmpty();
      if (!choose) {
        d->reject();
        return;
      }
      auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      name->setText(dir.filePath(QStringLiteral("Rating.Txt")));
      d->accept();
    });
    QTest::mouseClick(Find<QPushButton>("CmdPrintToDisk"), Qt::LeftButton);
    EXPECT_EQ(answerer.Pending(), 0);
    EXPECT_FALSE(shownOverTheDialog);
    EXPECT_EQ(watch.shown, choose ? QStringList{QStringLiteral("Printing...")} : QStringList{});
    EXPECT_FALSE(status->isVisible());
    EXPECT_EQ(QFile::exists(dir.filePath(QStringLiteral("Rating.Txt"))), choose);
  }
  status->removeEventFilter(&watch);
}

// On the large screens the window scales its fonts itself: the key columns
// still stand in line with their rows in both tables.
TEST(RatingFormScreens, KeyColumnsStayInLineOnLargeScreens) {
  if (!test::RunScreen().isEmpty()) GTEST_SKIP() << "the run on a screen of its own";
  for (const QSize screen : {QSize(1280, 800), QSize(1920, 1080)}) {
    test::RunOnScreen(screen, "RatingFormTest.KeyColumnsStayInLineWithTheirRowsInAScaledFont", 1);
  }
}

}  // namespace
}  // namespace trovalin
