// The Equation window on the offscreen platform: its options, the report page
// with the fitted equation, the graph, and the too-short table.
#include "rating/gui/EquationForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTest>
#include <functional>
#include <string_view>

#include <gtest/gtest.h>

#include "hydraulics/RatingFixtures.h"
#include "model/Document.h"
#include "model/AppSettings.h"
#include "ui/GraphWidget.h"
#include "rating/RatingTestSupport.h"
#include "rating/gui/RatingWindowFixture.h"
#include "support/gui/LayoutFaults.h"
#include "support/gui/ModalAnswerer.h"
#include "support/gui/ScreenRuns.h"
#include "ui/WindowPlacement.h"

namespace trovalin {
namespace {

// Where the block's last line ends in the box's view, from its top.
int TextBlockBottom(const QPlainTextEdit* box, const QTextBlock& block) {
  QTextCursor end(block);
  end.movePosition(QTextCursor::EndOfBlock);
  return box->cursorRect(end).bottom();
}

class EquationFormTest : public ratingtest::RatingWindowTest<EquationForm> {
 protected:
  void SetUp() override {
    OpenFlume([](FlumeRecord& f) {
      f.Description = "Equation window flume";
      f.EquationRangeType = 0;
    });
    ShowWindow();
  }
  QLineEdit* Box(int j) { return form->findChild<QLineEdit*>(QString("EqRangeTxt_%1").arg(j)); }
};

TEST_F(EquationFormTest, ZeroRangeGetsASmartRangeAndTheReportShowsTheFit) {
  EXPECT_EQ(form->windowTitle(), "Equation");
  // A new flume's equation range is all zero: Smart Range of 20 intervals, silently.
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_GT(Document().CurrentFlume.EquationHeadMax, Document().CurrentFlume.EquationHeadMin);
  EXPECT_EQ(form->findChild<QLabel*>("UnitsTxt_0")->text(), "meters");
  test::SaveScreenshot(form, "equation-options");
  Tab(1);
  auto* grid = form->findChild<ResultGridView*>("EquationGrid");
  ASSERT_GT(grid->rowCount(), 6);
  EXPECT_EQ(grid->columnCount(), 6);
  const QString results = form->findChild<QPlainTextEdit*>("EqResultsTxt")->toPlainText();
  EXPECT_TRUE(results.startsWith("  Equation:  Q_fit = K1 * (h1 + K2) ^ u")) << results.toStdString();
  EXPECT_TRUE(results.contains("Coefficient of determination: 0.99"));
  test::SaveScreenshot(form, "equation-report");
  Tab(2);
  auto* graph = form->findChild<GraphWidget*>("EquationGraph");
  ASSERT_TRUE(graph->Picture().HasFrame);
  EXPECT_EQ(graph->Picture().Frame.LegendTexts.size(), 2u);
  test::SaveScreenshot(form, "equation-graph");
}

TEST_F(EquationFormTest, HoldK2AndTooShortATable) {
  Tab(0);
  form->findChild<QCheckBox*>("K2ZeroCheck")->click();
  EXPECT_EQ(Document().CurrentFlume.HoldK2Zero, -1);
  EXPECT_TRUE(form->findChild<QLabel*>("EquationImage_0")->isVisible());
  Tab(1);
  EXPECT_TRUE(form->findChild<QPlainTextEdit*>("EqResultsTxt")->toPlainText().contains("(forced to zero by user)"));
  Tab(0);
  // Four rows only: the message, and no stale equation.
  const float min = Document().CurrentFlume.EquationHeadMin;
  Type(Box(2), QString::number((Document().CurrentFlume.EquationHeadMax - min) / 3.5, 'f', 4));
  Tab(1);
  ASSERT_FALSE(ui.Messages().empty());
  EXPECT_EQ(ui.Messages().back().substr(0, 24), "At least 6 data points a");
  EXPECT_EQ(form->findChild<QPlainTextEdit*>("EqResultsTxt")->toPlainText(),
            "Curve fitting failed.  Review errors in rating table above.");
  // A head above the channel depth is refused with its message.
  Tab(0);
  Type(Box(1), "5");
  EXPECT_EQ(ui.Messages().back(),
            "The head you tried to enter produces a water level that exceeds the upstream channel depth.");
}

// A user interface that looks at the window at the moment a message shows.
class WatchingInterface : public test::ScriptedUserInterface {
 public:
  std::function<void()> OnMessage;
  MessageAnswer Message(std::string_view text, std::string_view title, MessageIcon icon, MessageButtons buttons,
                        int defaultButton) override {
    if (OnMessage) OnMessage();
    return ScriptedUserInterface::Message(text, title, icon, buttons, defaultButton);
  }
};

// A table too short for a fit is refused with its message: the grid of the
// table before it is not left on show behind the message.
TEST_F(EquationFormTest, ARefusedTableLeavesNoOldGridBehindItsMessage) {
  Tab(1);
  auto* grid = Find<ResultGridView>("EquationGrid");
  ASSERT_TRUE(grid->isVisible());
  ASSERT_GT(grid->rowCount(), 6);
  Tab(0);
  WatchingInterface watch;
  int messages = 0;
  bool gridShown = true;
  watch.OnMessage = [&] {
    ++messages;
    gridShown = grid->isVisible();
  };
  const float min = Document().CurrentFlume.EquationHeadMin;
  Type(Box(2), QString::number((Document().CurrentFlume.EquationHeadMax - min) / 3.5, 'f', 4));
  Tab(1);
  ASSERT_EQ(messages, 1);
  EXPECT_EQ(watch.Messages().back().substr(0, 24), "At least 6 data points a");
  EXPECT_FALSE(gridShown);
}

// The report page on the screen the run has: the equation and all its
// parameters in view without scrolling; eight rows of the table in view at
// least, unless the window already takes the screen's whole height (three
// then at least); and the whole results text, the user's comment with it,
// unless the window takes the screen's whole height (less than a line of the
// text short of it). The window stays on the screen, nothing cut.
TEST_F(EquationFormTest, TheReportPageShowsTheParametersEightRowsAndTheWholeResults) {
  Find<QPlainTextEdit>("EquationComment")
      ->setPlainText("Fitted for the lateral's new gate; the heads were read at the stilling well.");
  Tab(1);
  auto* grid = Find<ResultGridView>("EquationGrid");
  auto* results = Find<QPlainTextEdit>("EqResultsTxt");
  ASSERT_GE(grid->rowCount(), 8);
  ASSERT_TRUE(results->toPlainText().contains("USER COMMENT: Fitted"));
  const QRect area = AvailableScreenArea(form);
  EXPECT_TRUE(area.contains(form->frameGeometry()));
  const bool wholeHeight = form->frameGeometry().height() + results->fontMetrics().lineSpacing() > area.height();
  // The last line of the parameters ends inside the box's view, unscrolled.
  EXPECT_EQ(results->verticalScrollBar()->value(), 0);
  const QTextBlock last = results->document()->findBlock(
      static_cast<int>(results->toPlainText().indexOf("Coefficient of determination")));
  ASSERT_TRUE(last.isValid());
  EXPECT_LT(TextBlockBottom(results, last), results->viewport()->height()) << results->viewport()->height() << " high";
  EXPECT_GE(grid->viewport()->height(), (wholeHeight ? 3 : 8) * grid->RowHeight()) << grid->viewport()->height();
  if (!wholeHeight) {
    EXPECT_EQ(results->verticalScrollBar()->maximum(), 0) << results->height() << " high in a window "
                                                           << form->frameGeometry().height() << " high";
  }
  EXPECT_EQ(test::LayoutFaults(form).join("\n").toStdString(), "");
  const QSize screen = test::RunScreen().isEmpty() ? area.size() : test::RunScreen();
  test::SaveScreenshot(form, QString("EquationForm-%1x%2-report").arg(screen.width()).arg(screen.height()));
}

TEST(EquationFormScreens, TheReportPageShowsTheParametersEightRowsAndTheWholeResultsOnEveryScreen) {
  if (!test::RunScreen().isEmpty()) GTEST_SKIP() << "the run on a screen of its own";
  for (const QSize screen : {QSize(800, 600), QSize(1280, 800), QSize(1920, 1080), QSize(2560, 1440)}) {
    test::RunOnScreen(screen, "EquationFormTest.TheReportPageShowsTheParametersEightRowsAndTheWholeResults", 1);
  }
}

}  // namespace
}  // namespace trovalin
