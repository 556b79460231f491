// What the rating windows keep and show across activations, as a user drives
// them: Printer Setup between computing and printing, reopening the window,
// Enter in a range box whose value is refused, moving through the measured
// points without typing, and the progress caption of a long computation.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>

#include <gtest/gtest.h>

#include "hydraulics/RatingFixtures.h"
#include "model/ChangeDetection.h"
#include "model/Document.h"
#include "model/AppSettings.h"
#include "rating/RatingTestSupport.h"
#include "rating/gui/EquationForm.h"
#include "rating/gui/MeasuredDataForm.h"
#include "rating/gui/RatingForm.h"
#include "rating/gui/RatingWindowFixture.h"
#include "support/gui/ModalAnswerer.h"
#include "ui/QtUserInterface.h"
#include "ui/WindowHooks.h"

namespace trovalin {
namespace {

// The texts of a result grid, read through its model whatever the grid's kind.
QString CellText(QAbstractItemView* grid, int r, int c) {
  return grid->model()->index(r, c).data().toString();
}
QString HeadText(QAbstractItemView* grid, int c) {
  return grid->model()->headerData(c, Qt::Horizontal).toString();
}

// The flume the three windows share: a head range of 0.05 .. 0.50 m, saved
// under a name, so outputs pass without a question.
void DescribeFlume(FlumeRecord& f) {
  f.Description = "State flume";
  f.FlumeName = "state.flm";
  f.Revision = 3;
  f.RatingHeadMin = 0.05f;
  f.RatingHeadMax = 0.5f;
  f.RatingHeadIncrement = 0.01f;
  f.RatingDischargeMin = 0.1f;
  f.RatingDischargeMax = 1.0f;
  f.RatingDischargeIncrement = 0.1f;
  f.EquationRangeType = 0;
}

template <class W>
class StateTest : public ratingtest::RatingWindowTest<W> {
 protected:
  void SetUp() override {
    this->OpenFlume(DescribeFlume);
    Document().FlumeUntitled = false;
    // Printer Setup's own dialog is not what these tests are about.
    Commands().mnuPrintSetup_Click = [] {};
  }
  void TearDown() override {
    Commands().mnuPrintSetup_Click = nullptr;
    QtUserInterface::SetClock(nullptr);
    ratingtest::RatingWindowTest<W>::TearDown();
    SetHost(&this->ui);
  }
  QLineEdit* Box(const QString& name) { return this->template Find<QLineEdit>(name); }
  QAbstractItemView* Grid(const char* name) { return this->template Find<QAbstractItemView>(name); }
  void Click(const char* button) {
    this->template Find<QAbstractButton>(button)->click();
    QApplication::processEvents();
  }
  // Types into a box and confirms with Enter, the focus staying in the box.
  void Enter(QLineEdit* box, const QString& text) {
    box->setFocus();
    QApplication::processEvents();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
  }
  // With the program's own message boxes: Enter on a refused `typed` in the
  // box shows one message, and the box shows `shown` again.
  void ExpectOneMessageOnEnter(const char* name, const QString& typed, const QString& shown) {
    QtUserInterface qt;
    SetHost(&qt);
    this->ShowWindow();
    QApplication::setActiveWindow(this->form);
    test::ModalAnswerer answerer;
    answerer.AnswerMessage(QMessageBox::Ok);
    answerer.AnswerMessage(QMessageBox::Ok);
    QLineEdit* box = Box(name);
    Enter(box, typed);
    EXPECT_EQ(answerer.texts.size(), 1) << answerer.texts.join(" | ").toStdString();
    EXPECT_EQ(box->text(), shown);
    SetHost(&this->ui);
  }
  // The row labels of a space-delimited ditchrider's table text.
  static QStringList DitchTextLabels(const QString& text) {
    QStringList labels;
    for (const QString& line : text.split("\r\n")) {
      const qsizetype bar = line.indexOf("| ");
      if (bar == 8 && !line.left(8).trimmed().isEmpty()) labels << line.left(8).trimmed();
    }
    return labels;
  }
};

using RatingStateTest = StateTest<RatingForm>;
using EquationStateTest = StateTest<EquationForm>;
using MeasuredStateTest = StateTest<MeasuredDataForm>;

// The user types a gage slope of 1 over the approach section's 1.5; Printer
// Setup runs the activation, which takes the section's slope again. The table
// on show and every output then follow the 1.5 the window shows.
TEST_F(RatingStateTest, PrinterSetupRecomputesTheDitchTableItsActivationChanged) {
  Document().CurrentFlume.Sections[ApproachSection].Z1 = 1.5f;
  ShowWindow();
  Tab(3);
  Click("ShowSlopeDistCheck");
  QAbstractItemView* grid = Grid("DitchGrid");
  Type(Box("ZTxt"), "1");
  ASSERT_EQ(HeadText(grid, 0), "Slope distance\n(1 : 1)\nm");
  EXPECT_NEAR(form->Rules().Ditch.SlopeFactor, std::sqrt(2.0), 1e-6);

  Click("CmdPrintSetup");
  EXPECT_EQ(Box("ZTxt")->text(), "1.5");
  EXPECT_EQ(HeadText(grid, 0), "Slope distance\n(1.5 : 1)\nm");
  EXPECT_NEAR(form->Rules().Ditch.SlopeFactor, std::sqrt(1.5 * 1.5 + 1), 1e-6);
  // The copy lays out the rows the grid shows, under the same heads (the
  // flume saved meanwhile, so the copy asks nothing).
  Document().SavedFlume = Document().CurrentFlume;
  form->CopyAsText(false);
  const QString text = QApplication::clipboard()->text();
  EXPECT_TRUE(text.contains("(1.5:1)"));
  QStringList shown;
  for (int r = 0; r < grid->model()->rowCount(); ++r) shown << CellText(grid, r, 0).trimmed();
  EXPECT_EQ(DitchTextLabels(text), shown);
  // A slope distance label: the head of its row times sqrt(1.5^2 + 1), in steps of 10 increments.
  ASSERT_GE(shown.size(), 2);
  EXPECT_NEAR(shown[1].toDouble() - shown[0].toDouble(), 0.01, 1e-9);
}

// The column increment is a power of ten in the unit shown; stepping it and
// opening the window again (Printer Setup, Close and reopen) keeps it so.
TEST_F(RatingStateTest, TheColumnIncrementStaysThePowerOfTenItShowsInEveryUnit) {
  struct Case {
    int16_t unit;
    QStringList steps;  // the increment texts, spinning up from the first
  };
  const Case cases[] = {{0, {"0.001", "0.01", "0.1"}},
                        {1, {"0.001", "0.01", "0.1", "1"}},
                        {2, {"1", "10", "100"}},
                        {3, {"0.01", "0.1", "1", "10"}},
                        {4, {"0.1", "1", "10"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    Document().CurrentFlume.DitchColumnIncrement = 0;
    ratingtest::UseTables('.', c.unit);
    RatingForm::Unload();
    ShowWindow();
    Tab(3);
    QLineEdit* inc = Box("DitchIncrementTxt");
    ASSERT_EQ(inc->text(), c.steps.front());
    for (qsizetype i = 1; i < c.steps.size(); ++i) {
      Click("DitchIncSpin_Up");
      ASSERT_EQ(inc->text(), c.steps[i]);
      const QString rows = CellText(Grid("DitchGrid"), 0, 0);
      Click("CmdPrintSetup");
      EXPECT_EQ(inc->text(), c.steps[i]);
      EXPECT_EQ(CellText(Grid("DitchGrid"), 0, 0), rows);
    }
    Click("CmdClose");
    form->Activate();
    EXPECT_EQ(inc->text(), c.steps.back());
    form->Activate();
    EXPECT_EQ(inc->text(), c.steps.back());
    // Stored as the power of ten it shows, to single precision.
    EXPECT_FLOAT_EQ(Document().CurrentFlume.DitchColumnIncrement * Units().LengthFactor,
                    c.steps.back().toFloat());
  }
}

// Enter commits the box and keeps the focus in it: the refusal's message is
// shown once, as when the box is left with Tab.
TEST_F(RatingStateTest, EnterOnATooHighMaximumShowsItsMessageOnce) {
  ExpectOneMessageOnEnter("RangeMaxTxt", "3", "0.5");
  EXPECT_FLOAT_EQ(Document().CurrentFlume.RatingHeadMax, 0.5f);
}

TEST_F(EquationStateTest, EnterOnATooHighMaximumShowsItsMessageOnce) {
  Document().CurrentFlume.EquationHeadMin = 0.05f;
  Document().CurrentFlume.EquationHeadMax = 0.45f;
  Document().CurrentFlume.EquationHeadIncrement = 0.02f;
  ExpectOneMessageOnEnter("EqRangeTxt_1", "3", "0.45");
  EXPECT_FLOAT_EQ(Document().CurrentFlume.EquationHeadMax, 0.45f);
}

// A stored equation range at the first opening: a refused entry shows the
// value in use, and the boxes show the range as the other range boxes do.
TEST_F(EquationStateTest, ARefusedEntryShowsTheStoredValueInUse) {
  FlumeRecord& f = Document().CurrentFlume;
  ratingtest::UseTables('.', 1);  // feet: 0.45 ft is no single-precision number of metres
  f.EquationHeadMin = 0.15f / Units().LengthFactor;
  f.EquationHeadMax = 0.45f / Units().LengthFactor;
  f.EquationHeadIncrement = 0.02f / Units().LengthFactor;
  Document().SavedFlume = f;
  ShowWindow();
  QLineEdit* max = Box("EqRangeTxt_1");
  EXPECT_EQ(Box("EqRangeTxt_0")->text(), "0.15");
  EXPECT_EQ(max->text(), "0.45");
  EXPECT_EQ(Box("EqRangeTxt_2")->text(), "0.02");
  Type(max, "0");
  EXPECT_EQ(max->text(), "0.45");
  Type(max, "-");
  EXPECT_EQ(max->text(), "0.45");
  Type(max, "500");
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(max->text(), "0.45");
  // The range in use is the one shown: 0.15 .. 0.45 ft by 0.02.
  Tab(1);
  const RatingRowList& rows = form->Rules().EquationRows;
  ASSERT_EQ(rows.Count(), 16);
  EXPECT_NEAR(rows(rows.Count()).HeadAtGage * Units().LengthFactor, 0.45, 1e-5);
}

// Printer Setup runs the activation, which marks the table stale: the report
// tab shows the table computed again, and its outputs work at once.
TEST_F(EquationStateTest, OutputsAfterPrinterSetupGiveTheReportOnShow) {
  ShowWindow();
  Tab(1);
  const QString results = Find<QPlainTextEdit>("EqResultsTxt")->toPlainText();
  ASSERT_TRUE(results.contains("Coefficient of determination"));
  Click("CmdPrintSetup");
  QApplication::clipboard()->clear();
  Click("CmdClipboard");
  const QString copied = QApplication::clipboard()->text();
  EXPECT_TRUE(copied.contains("Rating Equation Report")) << copied.toStdString();
  EXPECT_EQ(Find<QPlainTextEdit>("EqResultsTxt")->toPlainText(), results);
  EXPECT_GT(Grid("EquationGrid")->model()->rowCount(), 6);
}

// Moving through the points with the arrow keys, typing nothing, stores
// nothing: the points keep every digit and the flume stays unchanged.
TEST_F(MeasuredStateTest, ArrowKeysThroughThePointsStoreNothing) {
  MeasuredPointList& points = Document().MeasuredData;
  points = EmptyMeasuredData();
  points(1) = MeasuredPoint{0.12345f, 0.0314159f};
  points.Add(MeasuredPoint{0.23456f, 0.0627183f});
  points.Add(MeasuredPoint{0.34567f, 0.1039876f});
  Document().SavedMeasuredData = points;
  const MeasuredPointList before = points;
  ShowWindow();
  auto* edit = Find<QLineEdit>("EditBox");
  edit->setFocus();
  QApplication::processEvents();
  for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) QTest::keyClick(edit, k);
  QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
  for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Up}) QTest::keyClick(edit, k);
  QTest::keyClick(edit, Qt::Key_Return);
  Tab(1);
  ASSERT_EQ(points.Count(), 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(points(i).HeadAtGage, before(i).HeadAtGage) << i;
    EXPECT_EQ(points(i).Discharge, before(i).Discharge) << i;
  }
  FlumeDocument& d = Document();
  EXPECT_FALSE(CheckFlumeChanged(d.CurrentFlume, d.SavedFlume, d.MeasuredData, d.SavedMeasuredData));
  // An edit is still stored, as shown.
  Tab(0);
  QAbstractItemView* grid = Grid("DataGrid");
  grid->setCurrentIndex(grid->model()->index(2, 0));
  Enter(edit, "0.5");
  EXPECT_EQ(points(3).HeadAtGage, 0.5f);
  EXPECT_EQ(CellText(grid, 2, 0), "0.5");
}

// The too-many-columns notice, from a click or from a stored mask, shows
// without growing the window past the screen.
TEST_F(RatingStateTest, TheColumnNoticeShowsForAStoredMaskAndKeepsTheWindowOnTheScreen) {
  Settings().RatingColumnMask = 0x7FFC;  // every extra column
  ShowWindow();
  auto* notice = Find<QLabel>("TooManyToPrintMsg");
  EXPECT_TRUE(notice->isVisible());
  const QRect screen = form->screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(form->frameGeometry())) << form->height() << " of " << screen.height();
  test::SaveScreenshot(form, "rating-notice-stored-mask");
  Click("CmdSelect_1");
  RatingForm::Unload();
  Settings().RatingColumnMask = 0;
  ShowWindow();
  EXPECT_FALSE(Find<QLabel>("TooManyToPrintMsg")->isVisible());
  const QSize before = form->size();
  for (int i = 2; i <= 10; ++i) Click(QString("ParamChk_%1").arg(i).toLatin1().constData());
  EXPECT_TRUE(Find<QLabel>("TooManyToPrintMsg")->isVisible());
  EXPECT_EQ(form->size(), before);
  EXPECT_TRUE(screen.contains(form->frameGeometry())) << form->height() << " of " << screen.height();
}

// At the window's default size every graph list shows its longest entry
// whole, and the window stays on the screen.
TEST_F(RatingStateTest, TheGraphListsShowTheirEntriesWhole) {
  ShowWindow();
  Tab(2);
  for (int i = 0; i < 3; ++i) {
    auto* list = Find<QComboBox>(QString("GraphList_%1").arg(i));
    const QFontMetrics metrics(list->font());
    QStyleOptionComboBox option;
    option.initFrom(list);
    const QRect text = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    for (int e = 0; e < list->count(); ++e) {
      EXPECT_LE(metrics.horizontalAdvance(list->itemText(e)), text.width()) << list->itemText(e).toStdString();
    }
  }
  const QRect screen = form->screen()->availableGeometry(), frame = form->frameGeometry();
  EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
                                      << " on " << screen.width() << "x" << screen.height();
  test::SaveScreenshot(form, "rating-graph-lists");
}

// A long computation counts its rows on the status button at most every
// 40 ms rather than at every row. The host's clock is the test's own: each
// reading (one a row) is `step` after the one before, so the count shown
// follows from the rows alone, however fast the machine runs.
TEST_F(RatingStateTest, TheStatusButtonCountsTheRowsAtMostEveryFortyMilliseconds) {
  Document().CurrentFlume.RatingHeadIncrement = 0.005f;  // 91 rows
  Document().SavedFlume = Document().CurrentFlume;
  struct Case {
    double step;  // seconds, exact in binary, none of its multiples at 40 ms
    QStringList rows;  // the rows whose count is shown
  };
  QStringList everyThird, everyRow;
  for (int i = 1; i <= 91; i += 3) everyThird << QString::number(i);
  for (int i = 1; i <= 91; ++i) everyRow << QString::number(i);
  const Case cases[] = {
      {0, {"1"}},              // time stands still: the first count alone
      {1.0 / 64, everyThird},  // 15.6 ms a row: 31.3 ms is too soon, 46.9 ms is due
      {1.0 / 16, everyRow},    // 62.5 ms a row: every count is due
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    double now = 1000;
    QtUserInterface::SetClock([&] { return now += c.step; });
    QtUserInterface qt;
    SetHost(&qt);
    ShowWindow();
    auto* status = Find<QPushButton>("StatusButton");
    QStringList captions;
    int eventPasses = 0;
    QTimer sampler;
    sampler.setInterval(0);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
      ++eventPasses;
      if (status->isVisible() && (captions.isEmpty() || captions.back() != status->text())) captions << status->text();
    });
    sampler.start();
    Tab(1);
    sampler.stop();
    ASSERT_EQ(form->Rules().RatingRows.Count(), 91);
    QStringList counts;
    for (const QString& caption : captions) {
      if (caption.startsWith("Computing...") && caption.endsWith(" of 91")) {
        counts << caption.mid(12, caption.size() - 12 - 6);
      }
    }
    EXPECT_EQ(counts.join(' ').toStdString(), c.rows.join(' ').toStdString());
    // The window's events run with a shown count, not at every row.
    EXPECT_LE(eventPasses, c.rows.size() + 10);
    RatingForm::Unload();
    SetHost(&ui);
  }
}

}  // namespace
}  // namespace trovalin
