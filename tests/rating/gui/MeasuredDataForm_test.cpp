// The measured-data window on the offscreen platform: typing into the grid
// through its floating editor, the row commands, the sort, the comparison
// table and graph, and the points' trip through a flume file.
#include "rating/gui/MeasuredDataForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "hydraulics/RatingFixtures.h"
#include "hydraulics/RatingTable.h"
#include "hydraulics/Tailwater.h"
#include "model/Document.h"
#include "model/ChangeDetection.h"
#include "model/FlumeFileIO.h"
#include "model/NumberFormat.h"
#include "model/AppSettings.h"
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

class MeasuredDataFormTest : public ratingtest::RatingWindowTest<MeasuredDataForm> {
 protected:
  void SetUp() override {
    OpenFlume([](FlumeRecord& f) {
      f.Description = "Measured window flume";
      f.Revision = 2;
      f.FlumeName = "measured.flm";
    });
    Document().SavedMeasuredData = Document().MeasuredData;
    ShowWindow();
    grid = form->findChild<QTableWidget*>("DataGrid");
    edit = form->findChild<QLineEdit*>("EditBox");
  }
  // Types a value into the current cell and presses Enter.
  void TypeCell(const QString& text) {
    edit->setFocus();
    QApplication::processEvents();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  QTableWidget* grid = nullptr;
  QLineEdit* edit = nullptr;
};

TEST_F(MeasuredDataFormTest, KeysRowsAndTheSort) {
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Head\nmeters");
  EXPECT_TRUE(edit->isVisible());
  TypeCell("0.3");
  QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(grid->currentColumn(), 1);
  TypeCell("0.0045");  // kept to three decimals as it is shown
  EXPECT_EQ(grid->item(0, 1)->text(), "0.004");
  EXPECT_EQ(Document().MeasuredData(1).Discharge, ParseSingle("0.004"));
  // Down on the last row appends a row 0 and 0.
  QTest::keyClick(edit, Qt::Key_Down);
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(grid->currentRow(), 1);
  EXPECT_EQ(edit->text(), "0");
  TypeCell("-3");  // negative: the value before the edit comes back
  EXPECT_EQ(grid->item(1, 1)->text(), "0");
  QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
  TypeCell("0.1");
  form->CmdAddRow_Click();
  TypeCell("0.2");
  ASSERT_EQ(Document().MeasuredData.Count(), 3);
  // Insert on row 2 of three points gives four, the second 0 and 0.
  grid->setCurrentCell(1, 0);
  form->CmdInsert_Click();
  ASSERT_EQ(Document().MeasuredData.Count(), 4);
  EXPECT_EQ(Document().MeasuredData(2).HeadAtGage, 0);
  form->CmdDelete_Click();
  ASSERT_EQ(Document().MeasuredData.Count(), 3);
  test::SaveScreenshot(form, "measured-entry");
  // Leaving the entry page sorts the points.
  Tab(1);
  EXPECT_FLOAT_EQ(Document().MeasuredData(1).HeadAtGage, 0.1f);
  EXPECT_FLOAT_EQ(Document().MeasuredData(3).HeadAtGage, 0.3f);
  Tab(0);
  EXPECT_EQ(grid->item(0, 0)->text(), "0.1");
}

// A row command's access key stores the value typed into the cell first, as
// a click on the button does; nothing typed moves to another row.
TEST_F(MeasuredDataFormTest, RowCommandsByAccessKeyKeepTheTypedValue) {
  struct Case {
    const char* button;
    Qt::Key key;
    std::vector<float> heads;  // the points' heads afterwards (metres, shown as they are)
    QStringList shown;         // the head column
  };
  // Two points, 0.1 and 0.2; 5 is typed over row 1's head before the key.
  const Case cases[] = {
      {"Add Row", Qt::Key_A, {5, 0.2f, 0}, {"5", "0.2", "0"}},
      {"Insert Row", Qt::Key_I, {0, 5, 0.2f}, {"0", "5", "0.2"}},
      {"Delete Row", Qt::Key_D, {0.2f}, {"0.2"}},  // the typed value goes with its row
  };
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    MeasuredPointList points;
    points.Add({0.1f, 0});
    points.Add({0.2f, 0});
    Document().MeasuredData = points;
    form->Activate();
    grid->setCurrentCell(0, 0);
    edit->setFocus();
    QApplication::processEvents();
    edit->selectAll();
    QTest::keyClicks(edit, "5");
    QTest::keyClick(edit, c.key, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->rowCount() == c.shown.size(); }));
    // Away from the cell editor, which commits whatever it still holds.
    Find<QPushButton>("CmdClose")->setFocus();
    QApplication::processEvents();
    std::vector<float> heads;
    for (int i = 1; i <= Document().MeasuredData.Count(); ++i) heads.push_back(Document().MeasuredData(i).HeadAtGage);
    EXPECT_EQ(heads, c.heads);
    QStringList shown;
    for (int r = 0; r < grid->rowCount(); ++r) shown << grid->item(r, 0)->text();
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(MeasuredDataFormTest, DeletingTheOnlyRowLeavesOnePointAndTabOneReturns) {
  TypeCell("0.2");
  form->CmdDelete_Click();
  ASSERT_EQ(Document().MeasuredData.Count(), 1);
  EXPECT_EQ(Document().MeasuredData(1).HeadAtGage, 0);
  EXPECT_EQ(grid->item(0, 0)->text(), "0");
  Tab(1);
  EXPECT_EQ(form->findChild<QTabWidget*>("SSTab1")->currentIndex(), 0);
}

TEST_F(MeasuredDataFormTest, ComparisonOfPointsOnTheRatingWithAnOffset) {
  RatingValueList heads;
  for (float h : {0.1f, 0.15f, 0.2f, 0.3f}) heads.Add(h);
  RatingRowList rows;
  ConditionFlags cond{};
  ComputeHeadRatingRows(Document().CurrentFlume, heads, rows, cond, ratingtest::Quiet());
  MeasuredPointList points;
  for (const RatingRow& r : rows) {
    // Entered as the window stores them: three decimals of the shown value.
    std::string shown;
    const float q = RoundMeasuredEntry(FormatNumber(r.Discharge * 1.1, "0.000"), 0, shown);
    points.Add({r.HeadAtGage, q});
  }
  Document().MeasuredData = points;
  form->Activate();
  Tab(1);
  auto* table = form->findChild<ResultGridView*>("MeasuredGrid");
  ASSERT_EQ(table->rowCount(), 4);
  const MeasuredComparison& cmp = form->Comparison();
  for (int i = 0; i < 4; ++i) {
    const float theory = cmp.PointRows(i + 1).Discharge;
    const double pct = 100.0 * (points(i + 1).Discharge - theory) / theory;
    EXPECT_NEAR(pct, 10, 0.6);  // the offset, less the rounding of the entry
    EXPECT_EQ(table->CellText(i, 4).trimmed().toStdString(), FormatNumber(pct, "###0.00"));
  }
  test::SaveScreenshot(form, "measured-table");
  // Every extra column: the head column stays in view beside the last ones.
  Tab(0);
  for (int box = 5; box <= 17; ++box) {
    auto* tick = form->findChild<QCheckBox*>(QString("ParamChk_%1").arg(box));
    if (!tick->isChecked()) tick->click();
  }
  Tab(1);
  ASSERT_EQ(table->columnCount(), 19);
  EXPECT_EQ(table->FrozenView()->model()->headerData(0, Qt::Horizontal).toString(), "Head at\nGage, h1\nmeters");
  test::ExpectFixedColumnsStayInView(table, 1);
  Tab(2);
  auto* graph = form->findChild<GraphWidget*>("MeasuredGraph");
  ASSERT_TRUE(graph->Picture().HasFrame);
  EXPECT_EQ(graph->Picture().Layers.at(0).Series.size(), 2u);
  test::SaveScreenshot(form, "measured-graph");

  QTemporaryDir dir;
  const QString pdf = dir.filePath("measured.pdf");
  Printer().UsePdfFile(pdf);
  Tab(1);
  form->CmdPrint_Click();
  const QStringList pages = test::PdfPages(pdf);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(pages[0].contains("Measured Data Table"));
  EXPECT_TRUE(pages[0].contains("Summary of Warning Messages"));
  EXPECT_TRUE(pages[0].contains("Theoretical"));
}

TEST_F(MeasuredDataFormTest, PointsSurviveSaveAndOpen) {
  TypeCell("0.25");
  QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
  TypeCell("0.125");
  QTemporaryDir dir;
  const std::string path = dir.filePath("points.flm").toStdString();
  FlumeDocument& d = Document();
  d.CurrentFlumePath = path;
  // An edit of the points makes the flume differ from its saved copy.
  FlumeRecord probe = d.CurrentFlume;
  EXPECT_TRUE(CheckFlumeChanged(probe, d.SavedFlume, d.MeasuredData, d.SavedMeasuredData));
  std::string error;
  ASSERT_TRUE(WriteFlumeFile(error)) << error;
  d.MeasuredData = EmptyMeasuredData();
  ASSERT_EQ(LoadFlumeFile(path, ComputeTailwaterDepth), FlumeLoadResult::Loaded);
  ASSERT_EQ(d.MeasuredData.Count(), 1);
  EXPECT_EQ(d.MeasuredData(1).HeadAtGage, ParseSingle("0.25"));
  EXPECT_EQ(d.MeasuredData(1).Discharge, ParseSingle("0.125"));
  form->Activate();
  EXPECT_EQ(grid->item(0, 1)->text(), "0.125");
}

// On the large screens the window scales its fonts itself: the head column
// still stands in line with its rows.
TEST(MeasuredDataFormScreens, HeadColumnStaysInLineOnLargeScreens) {
  if (!test::RunScreen().isEmpty()) GTEST_SKIP() << "the run on a screen of its own";
  for (const QSize screen : {QSize(1280, 800), QSize(1920, 1080)}) {
    test::RunOnScreen(screen, "MeasuredDataFormTest.ComparisonOfPointsOnTheRatingWithAnOffset", 1);
  }
}

}  // namespace
}  // namespace trovalin
