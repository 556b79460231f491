#include "design/gui/DesignsForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "design/DesignAlternativesReport.h"
#include "model/Document.h"
#include "model/GlobalTables.h"
#include "model/UndoStack.h"
#include "model/Units.h"
#include "platform/Stopwatch.h"
#include "shell/DocumentCommands.h"
#include "printing/gui/PdfText.h"
#include "printing/gui/TextPrinter.h"
#include "shell/ProgramWindowsState.h"
#include "support/gui/FrozenColumns.h"
#include "support/gui/ModalAnswerer.h"
#include "support/gui/ScreenRuns.h"
#include "ui/WindowInstance.h"
#include "ui/QtUserInterface.h"
#include "ui/ResultGrid.h"
#include "ui/WindowHooks.h"

namespace trovalin {
namespace {

template <class T>
T* Child(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(c, nullptr) << name;
  return c;
}

// Runs `action` on the designs window once it is up and modal. The window
// stays loaded between showings, so it is found by polling, not as a new box.
void WhenShown(std::function<void(DesignsForm*)> action) {
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [action, poll] {
    auto* form = qobject_cast<DesignsForm*>(QApplication::activeModalWidget());
    if (form == nullptr || !form->isVisible()) {
      QTimer::singleShot(20, *poll);
      return;
    }
    action(form);
    *poll = nullptr;
  };
  QTimer::singleShot(20, *poll);
}

// Runs `action` on the next message box; the window itself, modal too, is
// passed over while the search lets events run before the box comes up.
void OnNextMessageBox(test::ModalAnswerer& answerer, std::function<void(QMessageBox*)> action) {
  answerer.Act([&answerer, action](QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      action(box);
    } else {
      OnNextMessageBox(answerer, action);
    }
  });
}

class DesignsFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramWindowsState('.');
    SetHost(&ui_);
    FlumeDocument& d = Document();
    SilentUserInterface silent;
    SetNewFlumeDefaults(d.CurrentFlume, silent);
    d.CurrentFlume.FlumeName = "Default";
    d.CurrentFlume.Revision = 1;
    d.CurrentFlume.TailwaterAtQmax = 0.5f;
    d.CurrentFlume.TailwaterAtQmin = 0.2f;
    d.SavedFlume = d.CurrentFlume;
    d.MeasuredData = EmptyMeasuredData();
    d.SavedMeasuredData = d.MeasuredData;
    d.FlumeOpen = true;
    d.FlumeModified = false;
    RegisterDesignWindows();
  }
  void TearDown() override { SetHost(nullptr); }
  QtUserInterface ui_;
  test::ModalAnswerer answerer_;
};

TEST_F(DesignsFormTest, SearchReadApplyAndUndo) {
  int rows = 0;
  float chosenSill = 0;
  QStringList cells;
  WhenShown([&](DesignsForm* form) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Flume Design"));
    EXPECT_EQ(Child<QLineEdit>(form, "DesignIncTxt")->text(), QStringLiteral("1"));
    EXPECT_EQ(Child<QComboBox>(form, "UnitsList")->currentText(), QStringLiteral("centimeters"));
    EXPECT_TRUE(Child<QRadioButton>(form, "SillAdjustOpt_1")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(form, "SillAdjustOpt_3")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(form, "CmdPrint")->isVisible());
    test::SaveScreenshot(form, QStringLiteral("DesignsForm_options"));

    // 5 cm steps, then the review tab runs the search.
    auto* inc = Child<QLineEdit>(form, "DesignIncTxt");
    inc->setFocus();
    inc->selectAll();
    QTest::keyClicks(inc, QStringLiteral("5"));
    QTest::keyClick(inc, Qt::Key_Return);
    EXPECT_NEAR(form->State().SearchIncrement, 0.05f, 1e-7);
    Child<QTabWidget>(form, "SSTab1")->setCurrentIndex(1);
    auto* grid = Child<ResultGridView>(form, "ReviewGrid");
    rows = grid->rowCount();
    EXPECT_EQ(rows, static_cast<int>(form->State().Candidates.size()));
    EXPECT_TRUE(grid->isVisible());
    EXPECT_TRUE(Child<QPushButton>(form, "CmdApply")->isVisible());
    EXPECT_TRUE(Child<QPushButton>(form, "CmdPrint")->isVisible());
    EXPECT_EQ(grid->HeaderText(1), QStringLiteral("\nSill\nHeight\nm"));
    EXPECT_EQ(grid->HeaderText(2), QStringLiteral("\nThroat\nWidth\nm"));
    for (int c = 0; c < 15; ++c) cells << grid->CellText(1, c);
    EXPECT_FALSE(Child<QPlainTextEdit>(form, "ReviewMsg")->toPlainText().isEmpty());
    grid->setCurrentCell(2, 3);
    EXPECT_EQ(Child<QPlainTextEdit>(form, "ReviewMsg")->toPlainText(),
              QString::fromStdString(form->State().Candidates[2].Review).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    test::SaveScreenshot(form, QStringLiteral("DesignsForm_review"));
    // The shape and the two dimensions stay in view beside the last columns.
    EXPECT_EQ(grid->FrozenView()->model()->headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("\n\nControl-Section\nShape"));
    test::ExpectFixedColumnsStayInView(grid, 3);
    EXPECT_EQ(grid->currentRow(), 2);
    chosenSill = form->State().Candidates[2].Flume.SillHeight;
    QTest::mouseClick(Child<QPushButton>(form, "CmdApply"), Qt::LeftButton);
  });
  mnuDesignsForm_Click();
  ASSERT_GT(rows, 3);
  EXPECT_EQ(cells[0], QStringLiteral("Simple Trapezoid"));
  EXPECT_EQ(cells[3], QStringLiteral("OK"));
  EXPECT_TRUE(cells[14].startsWith(QStringLiteral("\u00B1 ")));
  EXPECT_EQ(Document().CurrentFlume.SillHeight, chosenSill);
  EXPECT_NEAR(Document().CurrentFlume.EvaluationIncrement, 0.05f, 1e-7);
  EXPECT_EQ(TopUndoCaption(), "&Undo Selection of New Design");
}

// Freeboard fails everywhere: the search lists every candidate, none of
// them acceptable, and none may become the current design.
TEST_F(DesignsFormTest, NoUnacceptableDesignCanBeApplied) {
  FlumeRecord& current = Document().CurrentFlume;
  current.TailwaterAtQmax = 0.75f;
  current.TailwaterAtQmin = 0.2f;
  current.RequiredFreeboard[2] = 60;
  current.EvaluationIncrement = 0.1f;  // 10 cm, so opening the window changes nothing
  current.EvaluationIncrementUnit = 3;
  Document().SavedFlume = current;
  const FlumeRecord before = current;
  int rowsWhenTold = -1;
  QMessageBox::Icon icon = QMessageBox::Question;
  bool applyShown = false;
  WhenShown([&](DesignsForm* form) {
    auto* grid = Child<ResultGridView>(form, "ReviewGrid");
    auto* apply = Child<QPushButton>(form, "CmdApply");
    auto* tabs = Child<QTabWidget>(form, "SSTab1");
    OnNextMessageBox(answerer_, [&](QMessageBox* box) {
      icon = box->icon();
      // The box speaks of the list, so the list is there behind it.
      rowsWhenTold = grid->rowCount();
      box->button(QMessageBox::Ok)->click();
    });
    tabs->setCurrentIndex(1);
    ASSERT_GT(form->State().Candidates.size(), 2u);
    for (int r = 0; r < grid->rowCount(); ++r) {
      grid->setCurrentCell(r, 3);
      applyShown = applyShown || apply->isVisible();
    }
    // Away to the options and back: still no Apply.
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(grid->isVisible());
    applyShown = applyShown || apply->isVisible();
    test::SaveScreenshot(form, QStringLiteral("DesignsForm_none_acceptable"));
    // Neither its access key nor its routine applies the highlighted design.
    grid->setCurrentCell(grid->rowCount() - 1, 3);
    QTest::keyClick(grid, Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(form->isVisible());
    form->CmdApply_Click();
    EXPECT_TRUE(form->isVisible());
    QTest::mouseClick(Child<QPushButton>(form, "CmdClose"), Qt::LeftButton);
  });
  mnuDesignsForm_Click();
  EXPECT_FALSE(applyShown);
  ASSERT_EQ(answerer_.texts.size(), 1);
  EXPECT_TRUE(answerer_.texts[0].startsWith(QStringLiteral("An acceptable design could not be found.")));
  EXPECT_EQ(icon, QMessageBox::NoIcon);
  EXPECT_EQ(rowsWhenTold, static_cast<int>(WindowInstance<DesignsForm>()->State().Candidates.size()));
  EXPECT_EQ(Document().CurrentFlume, before);
  EXPECT_EQ(TopUndoCaption(), "");
}

// Without tailwater the search warns with the exclamation icon; an increment
// wider than the range of sills asks, without an icon, to retry at a tenth.
TEST_F(DesignsFormTest, SearchMessagesCarryTheirIcons) {
  QList<QMessageBox::Icon> icons;
  QList<QMessageBox::StandardButtons> buttons;
  auto search = [&](bool* applyShown, QString* incrementShown) {
    WhenShown([&, applyShown, incrementShown](DesignsForm* form) {
      OnNextMessageBox(answerer_, [&](QMessageBox* box) {
        icons << box->icon();
        buttons << box->standardButtons();
        box->button(QMessageBox::Ok)->click();
      });
      Child<QTabWidget>(form, "SSTab1")->setCurrentIndex(1);
      *applyShown = Child<QPushButton>(form, "CmdApply")->isVisible();
      *incrementShown = Child<QLineEdit>(form, "DesignIncTxt")->text();
      QTest::mouseClick(Child<QPushButton>(form, "CmdCancel"), Qt::LeftButton);
    });
    mnuDesignsForm_Click();
  };
  FlumeRecord& current = Document().CurrentFlume;
  current.TailwaterAtQmax = 0;
  bool applyShown = false;
  QString incrementShown;
  search(&applyShown, &incrementShown);
  ASSERT_EQ(answerer_.texts.size(), 1);
  EXPECT_TRUE(answerer_.texts[0].startsWith(QStringLiteral("Discharge limits and/or tailwater data values are zero.")));
  EXPECT_EQ(icons[0], QMessageBox::Warning);
  EXPECT_EQ(buttons[0], QMessageBox::Ok);
  EXPECT_TRUE(applyShown);

  current.ContractionMethod = 2;
  current.TailwaterAtQmax = 0.1f;
  current.TailwaterAtQmin = 0.35f;
  current.EvaluationIncrement = 0.5f;
  current.EvaluationIncrementUnit = 3;
  applyShown = false;
  search(&applyShown, &incrementShown);
  ASSERT_EQ(answerer_.texts.size(), 2);
  EXPECT_TRUE(answerer_.texts[1].startsWith(QStringLiteral("An acceptable design was not found, but a range")));
  EXPECT_EQ(icons[1], QMessageBox::NoIcon);
  EXPECT_EQ(buttons[1], QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_TRUE(applyShown);
  EXPECT_EQ(incrementShown, QStringLiteral("5"));
}

TEST_F(DesignsFormTest, CancelAsksOnlyFromTheKeyboard) {
  // A mouse click on Cancel abandons a changed method without asking.
  WhenShown([&](DesignsForm* form) {
    QTest::mouseClick(Child<QRadioButton>(form, "SillAdjustOpt_2"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(form, "CmdCancel"), Qt::LeftButton);
  });
  mnuDesignsForm_Click();
  EXPECT_EQ(answerer_.Pending(), 0);
  EXPECT_TRUE(answerer_.texts.isEmpty());
  EXPECT_EQ(Document().CurrentFlume.ContractionMethod, 1);

  // Escape asks; No keeps the window open, Yes abandons.
  bool stillOpen = false;
  WhenShown([&](DesignsForm* form) {
    QTest::mouseClick(Child<QRadioButton>(form, "SillAdjustOpt_2"), Qt::LeftButton);
    answerer_.AnswerMessage(QMessageBox::No);
    QTest::keyClick(form, Qt::Key_Escape);
    stillOpen = form->isVisible();
    answerer_.AnswerMessage(QMessageBox::Yes);
    QTest::keyClick(form, Qt::Key_Escape);
  });
  mnuDesignsForm_Click();
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(answerer_.texts.size(), 2);
  EXPECT_EQ(answerer_.texts[0], QStringLiteral("Are you sure you wish to abandon the changes you made?"));
  EXPECT_EQ(Document().CurrentFlume.ContractionMethod, 1);
}

TEST_F(DesignsFormTest, CloseBoxAsksToKeepChanges) {
  bool openAfterCancel = false;
  WhenShown([&](DesignsForm* form) {
    QTest::mouseClick(Child<QRadioButton>(form, "SillAdjustOpt_2"), Qt::LeftButton);
    answerer_.AnswerMessage(QMessageBox::Cancel);
    form->close();
    openAfterCancel = form->isVisible();
    answerer_.AnswerMessage(QMessageBox::Yes);
    form->close();
  });
  mnuDesignsForm_Click();
  EXPECT_TRUE(openAfterCancel);
  ASSERT_GE(answerer_.texts.size(), 1);
  EXPECT_EQ(answerer_.texts[0], QStringLiteral("Do you want to keep your changes?"));
  EXPECT_EQ(answerer_.titles[0], QStringLiteral("Trovalin"));
  EXPECT_EQ(Document().CurrentFlume.ContractionMethod, 2);
}

TEST_F(DesignsFormTest, HalfTheChannelDepthIsTheLargestIncrement) {
  WhenShown([&](DesignsForm* form) {
    auto* inc = Child<QLineEdit>(form, "DesignIncTxt");
    inc->setFocus();
    inc->selectAll();
    answerer_.AnswerMessage(QMessageBox::Ok);
    QTest::keyClicks(inc, QStringLiteral("60"));
    QTest::keyClick(inc, Qt::Key_Return);
    EXPECT_EQ(inc->text(), QStringLiteral("1"));
    // Letters never reach the box.
    inc->selectAll();
    QTest::keyClicks(inc, QStringLiteral("x2y"));
    EXPECT_EQ(inc->text(), QStringLiteral("2"));
    // The unit list converts the shown value only.
    auto* units = Child<QComboBox>(form, "UnitsList");
    QTest::keyClick(inc, Qt::Key_Return);
    units->setCurrentIndex(4);
    Q_EMIT units->activated(4);
    EXPECT_EQ(inc->text(), QStringLiteral("20"));
    QTest::mouseClick(Child<QPushButton>(form, "CmdClose"), Qt::LeftButton);
  });
  mnuDesignsForm_Click();
  ASSERT_EQ(answerer_.texts.size(), 1);
  EXPECT_EQ(answerer_.texts[0], QStringLiteral("Design evaluation increment cannot exceed half the channel depth."));
  EXPECT_NEAR(Document().CurrentFlume.EvaluationIncrement, 0.02f, 1e-7);
  EXPECT_EQ(Document().CurrentFlume.EvaluationIncrementUnit, 4);
}

// "&Keep Current Design and Close" by its access key keeps the increment just
// typed, as a click does; an increment the box refuses, with its message,
// keeps the window open.
TEST_F(DesignsFormTest, KeepByAccessKeyStoresTheTypedIncrement) {
  bool active = false;
  bool openAfterRefusal = false;
  WhenShown([&](DesignsForm* form) {
    active = QTest::qWaitForWindowActive(form);
    auto* inc = Child<QLineEdit>(form, "DesignIncTxt");
    inc->setFocus();
    inc->selectAll();
    answerer_.AnswerMessage(QMessageBox::Ok);
    QTest::keyClicks(inc, QStringLiteral("60"));
    QTest::keyClick(inc, Qt::Key_K, Qt::AltModifier);
    openAfterRefusal = form->isVisible();
    // Back from the message (the offscreen platform activates no window by itself).
    form->activateWindow();
    active = active && QTest::qWaitForWindowActive(form);
    inc->setFocus();
    inc->selectAll();
    QTest::keyClicks(inc, QStringLiteral("5"));
    QTest::keyClick(inc, Qt::Key_K, Qt::AltModifier);
    if (form->isVisible()) QTest::mouseClick(Child<QPushButton>(form, "CmdCancel"), Qt::LeftButton);
  });
  mnuDesignsForm_Click();
  EXPECT_TRUE(active);
  EXPECT_TRUE(openAfterRefusal);
  ASSERT_EQ(answerer_.texts.size(), 1);
  EXPECT_EQ(answerer_.texts[0], QStringLiteral("Design evaluation increment cannot exceed half the channel depth."));
  EXPECT_NEAR(Document().CurrentFlume.EvaluationIncrement, 0.05f, 1e-7);
  EXPECT_EQ(Document().CurrentFlume.EvaluationIncrementUnit, 3);
}

TEST_F(DesignsFormTest, ReportCopiedToTheClipboard) {
  WhenShown([&](DesignsForm* form) {
    Child<QTabWidget>(form, "SSTab1")->setCurrentIndex(1);
    QTest::mouseClick(Child<QPushButton>(form, "CmdClipboard"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(form, "CmdClose"), Qt::LeftButton);
  });
  mnuDesignsForm_Click();
  const QString text = QApplication::clipboard()->text();
  EXPECT_TRUE(text.contains(QStringLiteral("Design Alternatives Report")));
  EXPECT_TRUE(text.contains(QString(153, QLatin1Char('-'))));
  EXPECT_TRUE(text.endsWith(QStringLiteral("Evaluation Increment = 1 centimeters")));
}

TEST_F(DesignsFormTest, PrintedReportHasEveryRow) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("designs.pdf"));
  Printer().UsePdfFile(pdf);
  std::size_t rows = 0;
  // 153 columns do not fit a portrait page: the printout offers landscape.
  // The answerer may first meet the window itself, which is left alone: the
  // answer then waits for the question box.
  std::function<void(QWidget*)> yesToTheQuestion = [&](QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      box->button(QMessageBox::Yes)->click();
    } else {
      answerer_.Act(yesToTheQuestion);
    }
  };
  WhenShown([&](DesignsForm* form) {
    Child<QTabWidget>(form, "SSTab1")->setCurrentIndex(1);
    rows = form->State().Candidates.size();
    answerer_.Act(yesToTheQuestion);
    QTest::mouseClick(Child<QPushButton>(form, "CmdPrint"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(form, "CmdClose"), Qt::LeftButton);
  });
  mnuDesignsForm_Click();
  const QStringList pages = test::PdfPages(pdf);
  ASSERT_FALSE(pages.isEmpty());
  const QString all = pages.join(QString());
  EXPECT_EQ(static_cast<std::size_t>(all.count(QStringLiteral("Simple Trapezoid"))), rows);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Page 1")));
  EXPECT_TRUE(all.contains(QStringLiteral("Evaluation Increment = 1 centimeters")));
  EXPECT_TRUE(all.contains(QStringLiteral("Design Alternatives Report")));
}

// Painting the status caption for every candidate took longer than
// reviewing them: the captions of a long search are painted every 40 ms, and
// the last one whenever it comes. The
// window's clock is the test's own: each reading (one a candidate) is `step`
// after the one before, so what is painted follows from the candidates alone,
// however fast the machine runs.
TEST_F(DesignsFormTest, StatusCaptionIsPaintedEveryFortyMilliseconds) {
  FlumeRecord& current = Document().CurrentFlume;
  current.EvaluationIncrement = 0.001f;  // 1 mm: hundreds of candidates
  current.EvaluationIncrementUnit = 4;
  // The captions as they were painted, each once.
  struct PaintRecorder : QObject {
    QStringList painted;
    bool eventFilter(QObject* o, QEvent* e) override {
      const QString text = static_cast<QPushButton*>(o)->text();
      if (e->type() == QEvent::Paint && (painted.isEmpty() || painted.back() != text)) painted << text;
      return false;
    }
  };
  struct Case {
    double step;  // seconds, exact in binary, none of its multiples at 40 ms
    int every;    // every how many candidates a caption is painted; 0: the first alone
  };
  const Case cases[] = {
      {0, 0},         // time stands still
      {1.0 / 64, 3},  // 15.6 ms a candidate: 31.3 ms is too soon, 46.9 ms is due
      {1.0 / 16, 1},  // 62.5 ms a candidate: every caption is due
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    double now = 1000;
    DesignsForm::SetClock([&] { return now += c.step; });
    PaintRecorder recorder;
    WhenShown([&](DesignsForm* form) {
      auto* status = Child<QPushButton>(form, "StatusButton");
      status->installEventFilter(&recorder);
      Child<QTabWidget>(form, "SSTab1")->setCurrentIndex(1);
      status->removeEventFilter(&recorder);
      QTest::mouseClick(Child<QPushButton>(form, "CmdClose"), Qt::LeftButton);
    });
    mnuDesignsForm_Click();
    DesignsForm::SetClock(nullptr);
    // The number of candidates evaluated, as the captions say it.
    ASSERT_GE(recorder.painted.size(), 2);
    const QString of = recorder.painted[1].mid(recorder.painted[1].lastIndexOf(QStringLiteral(" of ")));
    const int candidates = of.mid(4).toInt();
    ASSERT_GT(candidates, 300) << recorder.painted[1].toStdString();
    QStringList expected{QStringLiteral("Building Alternative Designs...")};
    for (int i = 1; i <= candidates; i += c.every == 0 ? candidates : c.every) {
      expected << QStringLiteral("Evaluating Design Alternative %1").arg(i) + of;
    }
    // The last caption of the run is always painted.
    const QString last = QStringLiteral("Evaluating Design Alternative %1").arg(candidates) + of;
    if (expected.back() != last) expected << last;
    EXPECT_EQ(recorder.painted.join('|').toStdString(), expected.join('|').toStdString());
  }
}

// However fast the candidates come, the question to retry stands over the
// caption of the last one evaluated, not over one from the run's start.
TEST_F(DesignsFormTest, TheRetryQuestionStandsOverTheLastCaption) {
  FlumeRecord& current = Document().CurrentFlume;
  current.ContractionMethod = 2;
  current.TailwaterAtQmax = 0.1f;
  current.TailwaterAtQmin = 0.35f;
  current.EvaluationIncrement = 0.5f;
  current.EvaluationIncrementUnit = 3;
  DesignsForm::SetClock([] { return 1000.0; });  // time stands still: only the first step is due
  QString shownAtQuestion;
  WhenShown([&](DesignsForm* form) {
    auto* status = Child<QPushButton>(form, "StatusButton");
    OnNextMessageBox(answerer_, [&, status](QMessageBox* box) {
      shownAtQuestion = status->isVisible() ? status->text() : QString();
      box->button(QMessageBox::Cancel)->click();
    });
    Child<QTabWidget>(form, "SSTab1")->setCurrentIndex(1);
    QTest::mouseClick(Child<QPushButton>(form, "CmdCancel"), Qt::LeftButton);
  });
  mnuDesignsForm_Click();
  DesignsForm::SetClock(nullptr);
  ASSERT_EQ(answerer_.texts.size(), 1);
  ASSERT_TRUE(answerer_.texts[0].startsWith(QStringLiteral("An acceptable design was not found, but a range")));
  static const QRegularExpression caption(QStringLiteral("^Evaluating Design Alternative (\\d+) of (\\d+)$"));
  const QRegularExpressionMatch m = caption.match(shownAtQuestion);
  ASSERT_TRUE(m.hasMatch()) << shownAtQuestion.toStdString();
  EXPECT_GT(m.captured(2).toInt(), 1);
  EXPECT_EQ(m.captured(1), m.captured(2)) << shownAtQuestion.toStdString();
}

TEST_F(DesignsFormTest, OnlyTheStatusButtonReachesTheWindowDuringTheSearch) {
  bool closedDuringSearch = true;
  bool hidden = false;
  WhenShown([&](DesignsForm* form) {
    // Runs at the search's first progress text, while the search is under way.
    QTimer::singleShot(0, form, [&, form] {
      EXPECT_TRUE(form->Searching());
      QTest::mouseClick(Child<QPushButton>(form, "CmdClose"), Qt::LeftButton);
      QTest::keyClick(form, Qt::Key_Escape);
      closedDuringSearch = !form->isVisible();
      QTest::mouseClick(Child<QPushButton>(form, "StatusButton"), Qt::LeftButton);
    });
    Child<QTabWidget>(form, "SSTab1")->setCurrentIndex(1);
    EXPECT_FALSE(form->Searching());
    EXPECT_TRUE(form->State().Candidates.empty());
    EXPECT_FALSE(form->State().AlternativesValid);
    hidden = !Child<ResultGridView>(form, "ReviewGrid")->isVisible();
    QTest::mouseClick(Child<QPushButton>(form, "CmdClose"), Qt::LeftButton);
  });
  mnuDesignsForm_Click();
  EXPECT_FALSE(closedDuringSearch);
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(answerer_.texts.isEmpty());
}

// On the large screens the window scales its fonts itself: the shape and the
// two dimensions still stand in line with the rows of the designs.
TEST(DesignsFormScreens, FixedColumnsStayInLineOnLargeScreens) {
  if (!test::RunScreen().isEmpty()) GTEST_SKIP() << "the run on a screen of its own";
  for (const QSize screen : {QSize(1280, 800), QSize(1920, 1080)}) {
    test::RunOnScreen(screen, "DesignsFormTest.SearchReadApplyAndUndo", 1);
  }
}

}  // namespace
}  // namespace trovalin
