#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QProcess>
#include <QPushButton>
#include <QDir>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <vector>

#include "gages/GageFixtures.h"
#include "gages/GageTables.h"
#include "gages/gui/GagePrinting.h"
#include "gages/gui/PdfRaster.h"
#include "gages/gui/WallGageForm.h"
#include "model/Document.h"
#include "model/NumberFormat.h"
#include "shell/ProgramWindowsState.h"
#include "ui/QtText.h"
#include "model/AppSettings.h"
#include "printing/gui/PdfText.h"
#include "printing/gui/TextPrinter.h"
#include "support/ScriptedUserInterface.h"
#include "support/gui/LayoutFaults.h"
#include "support/gui/ModalAnswerer.h"
#include "support/gui/ScreenRuns.h"
#include "ui/QtUserInterface.h"
#include "ui/WindowHooks.h"
#include "model/GlobalTables.h"

using namespace trovalin;

namespace {

class WallGageFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramWindowsState('.');
    gagetest::OpenSavedDefaultFlume("Wall gage window test");
    pdf_ = dir_.filePath(QStringLiteral("out.pdf"));
    Printer().UsePdfFile(pdf_);
    Printer().Device().setPageSize(QPageSize(QPageSize::A4));
    Printer().Device().setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    form_ = std::make_unique<WallGageForm>();
    form_->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    form_.reset();
    Printer().KillDoc();
  }
  template <class T>
  T* Child(const char* name) {
    T* c = form_->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  void Tab(int i) {
    Child<QTabWidget>("SSTab1")->setCurrentIndex(i);
    QApplication::processEvents();
  }
  QTemporaryDir dir_;
  QString pdf_;
  std::unique_ptr<WallGageForm> form_;
};

TEST_F(WallGageFormTest, OpensWithSmartRangesAndCommitsTypedValues) {
  const FlumeRecord& f = Document().CurrentFlume;
  auto* hmax = Child<QLineEdit>("HTxt_1");
  EXPECT_FALSE(hmax->text().isEmpty());
  EXPECT_FLOAT_EQ(ParseSingle(S(hmax->text())), f.WallGageHeadMax);
  EXPECT_FALSE(Child<QLineEdit>("QTxt_2")->text().isEmpty());
  EXPECT_EQ(Child<QLabel>("HUnitsTxt_0")->text(), QStringLiteral("meters"));
  EXPECT_EQ(Child<QLineEdit>("GageZTxt")->text(), QStringLiteral("1"));  // the approach trapezoid's 1:1 side
  EXPECT_TRUE(Child<QRadioButton>("ReferenceOption_0")->isChecked());
  test::SaveScreenshot(form_.get(), QStringLiteral("WallGageForm-options"));

  // A maximum whose level tops the channel: the message and the old value back.
  test::ScriptedUserInterface ui;
  const QString before = hmax->text();
  hmax->setFocus();
  hmax->selectAll();
  QTest::keyClicks(hmax, QStringLiteral("0.9x"));  // the letter is dropped
  EXPECT_EQ(hmax->text(), QStringLiteral("0.9"));
  QTest::keyClick(hmax, Qt::Key_Return);
  EXPECT_EQ(ui.Messages(), (std::vector<std::string>{"The head you tried to enter produces a water level that "
                                                     "exceeds the upstream channel depth."}));
  EXPECT_EQ(hmax->text(), before);
  hmax->selectAll();
  QTest::keyClicks(hmax, QStringLiteral("0.45"));
  Child<QLineEdit>("GageZTxt")->setFocus();  // leaving the box commits it
  QApplication::processEvents();
  EXPECT_FLOAT_EQ(Document().CurrentFlume.WallGageHeadMax, 0.45f);
}

// Enter keeps the focus in the box, and the message box then takes it: that
// is still the one commit, so its message shows once, as with Tab.
TEST_F(WallGageFormTest, EnterOnATooHighMaximumShowsItsMessageOnce) {
  QtUserInterface qt;
  SetHost(&qt);
  QApplication::setActiveWindow(form_.get());
  test::ModalAnswerer answerer;
  answerer.AnswerMessage(QMessageBox::Ok);
  answerer.AnswerMessage(QMessageBox::Ok);
  auto* hmax = Child<QLineEdit>("HTxt_1");
  const QString before = hmax->text();
  hmax->setFocus();
  QApplication::processEvents();
  hmax->selectAll();
  QTest::keyClicks(hmax, QStringLiteral("0.9"));
  QTest::keyClick(hmax, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(answerer.texts.size(), 1) << answerer.texts.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(hmax->text(), before);
  SetHost(nullptr);
}

// Clicks into the boxes and out again, as a user looks round the window:
// the stored increment keeps every digit, and the box keeps showing them.
TEST_F(WallGageFormTest, ClickingThroughTheBoxesStoresNothing) {
  FlumeRecord& f = Document().CurrentFlume;
  f.WallGageHeadMin = 0.05f;
  f.WallGageHeadMax = 0.5f;
  f.WallGageHeadIncrement = 0.0125f;
  form_->Form_Activate();
  QApplication::setActiveWindow(form_.get());
  auto* increment = Child<QLineEdit>("HTxt_2");
  ASSERT_EQ(increment->text(), QStringLiteral("0.0125"));
  const FlumeRecord before = f;
  for (const char* box : {"HTxt_2", "HTxt_0", "HTxt_2", "LabelSizeTxt_0", "GageZTxt", "HTxt_1"}) {
    QTest::mouseClick(Child<QLineEdit>(box), Qt::LeftButton);
    QApplication::processEvents();
  }
  EXPECT_EQ(f.WallGageHeadIncrement, 0.0125f);
  EXPECT_TRUE(f == before);
  EXPECT_EQ(increment->text(), QStringLiteral("0.0125"));
}

TEST_F(WallGageFormTest, TheDataTabShowsBothTablesWithTheirHeadersAndWarnings) {
  Tab(1);
  const WallGageState& s = form_->Controller().State;
  auto* grid = Child<QTableWidget>("HGageGrid");
  ASSERT_GT(s.HeadGageRows.Count(), 2);
  ASSERT_EQ(grid->rowCount(), s.HeadGageRows.Count());
  EXPECT_TRUE(grid->isVisible());
  EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Sill-referenced\ndistance (1:1 slope)\nmeters"));
  const QStringList cells = QString::fromStdString(FormatHeadGageRow(s, Document().CurrentFlume, 0, 3)).split('\t');
  EXPECT_EQ(grid->item(2, 1)->text(), cells[1]);
  EXPECT_EQ(Child<QTableWidget>("QGageGrid")->rowCount(), s.DischargeGageRows.Count());
  EXPECT_TRUE(Child<QPushButton>("CmdPrint")->isVisible());
  EXPECT_FALSE(Child<QPushButton>("CmdCalibratePrinter")->isVisible());
  grid->setCurrentCell(1, 0);
  const QString heading = Child<QLabel>("ErrDescriptionTxt")->text();
  EXPECT_TRUE(heading == QStringLiteral("All warning messages for this table") ||
              heading == QStringLiteral("Warning messages for this row"));
  // Every heading fits its column and both grids fit the window.
  for (const char* name : {"HGageGrid", "QGageGrid"}) {
    auto* g = Child<QTableWidget>(name);
    for (int c = 0; c < 3; ++c) EXPECT_GE(g->columnWidth(c), g->horizontalHeader()->sectionSizeHint(c)) << name;
    EXPECT_LE(g->mapTo(form_.get(), QPoint(g->width(), 0)).x(), form_->width()) << name;
  }
  test::SaveScreenshot(form_.get(), QStringLiteral("WallGageForm-data"));

  // A reference change refills the grid with heads raised by the sill, from the same rows.
  Tab(0);
  QTest::mouseClick(Child<QRadioButton>("ReferenceOption_1"), Qt::LeftButton);
  Tab(1);
  EXPECT_EQ(grid->horizontalHeaderItem(0)->text().left(17), QStringLiteral("Bottom referenced"));
  EXPECT_NEAR(ParseSingle(S(grid->item(0, 0)->text().remove('*'))), s.HeadGageRows(1).HeadAtGage + 0.3f, 1e-3);
}

TEST_F(WallGageFormTest, ThePlotsTabPreviewsBothGagesAndTheLabelOptionsFollowTheRules) {
  Tab(2);
  auto* pic = Child<GagePreviewPicture>("HGagePic");
  EXPECT_TRUE(pic->isVisible());
  EXPECT_GT(pic->FittedBox().width(), 10);
  EXPECT_LE(pic->FittedBox().height(), pic->height() + 1);
  EXPECT_FALSE(pic->Preview().Page.Boxes.empty());
  EXPECT_TRUE(Child<GagePreviewPicture>("QGagePic")->isVisible());
  EXPECT_TRUE(Child<QPushButton>("CmdCalibrateScreen")->isVisible());
  EXPECT_EQ(Child<QRadioButton>("SlopeOption_0")->text(), QStringLiteral("Gage on 1:1 slope"));
  test::SaveScreenshot(form_.get(), QStringLiteral("WallGageForm-plots"));

  QTest::mouseClick(Child<QRadioButton>("HGageLabelOption_1"), Qt::LeftButton);
  EXPECT_FALSE(Child<QComboBox>("TickIntervalList_0")->isEnabled());
  EXPECT_EQ(Child<QComboBox>("TickIntervalList_0")->currentIndex(), 0);
  EXPECT_TRUE(pic->isVisible());  // redrawn at once for the valid table
  QTest::mouseClick(Child<QRadioButton>("HGageLabelOption_0"), Qt::LeftButton);
  auto* list = Child<QComboBox>("TickIntervalList_1");
  list->setCurrentIndex(3);
  Q_EMIT list->activated(3);
  EXPECT_TRUE(Child<QLabel>("FirstLabeledLbl_1")->isEnabled());
  QTest::mouseClick(form_->findChild<QWidget*>("FirstLabelSpin_1_Up"), Qt::LeftButton);
  EXPECT_EQ(Document().CurrentFlume.WallGageFirstLabelTick[1], 1);

  // A table with a fatal condition is not drawn.
  WallGageState& s = form_->Controller().State;
  s.HeadGageWarnings[7] = kTrue;
  s.GagePreviewValid[0] = kFalse;
  form_->RefreshGagePreview(0);
  EXPECT_FALSE(pic->isVisible());
  EXPECT_TRUE(Child<QLabel>("HGageWarningLbl")->isVisible());
  EXPECT_EQ(s.GagePreviewValid[0], kFalse);
}

// The preview's labels, as the picture shows them.
QStringList PreviewLabels(const GagePreviewPicture* pic) {
  QStringList labels;
  for (const GageText& t : pic->Preview().Page.Texts) {
    if (t.Points == pic->Preview().FontPoints) labels << QString::fromStdString(t.Text);
  }
  return labels;
}

// Back from "Calibrate Printer", or from "Calibrate On-Screen Text Size" with
// the size unchanged, the activation takes the decimals from the range boxes
// again; the shown previews are drawn again with them, as the print will be.
TEST_F(WallGageFormTest, PreviewsAreRedrawnWhenAnActivationMakesThemStale) {
  struct RestoreOpeners {
    std::function<void()> printer = Openers().PrnCalForm, screen = Openers().CalibrateForm;
    ~RestoreOpeners() {
      Openers().PrnCalForm = printer;
      Openers().CalibrateForm = screen;
    }
  } restore;
  int opened = 0;
  Openers().PrnCalForm = [&] { ++opened; };
  Openers().CalibrateForm = [&] { ++opened; };
  Tab(2);
  auto* pic = Child<GagePreviewPicture>("HGagePic");
  auto* decimals = Child<QLineEdit>("DecimalsTxt_0");
  const QString stored = decimals->text();
  ASSERT_NE(stored, QStringLiteral("0"));
  const QString separator(QChar::fromLatin1(Tables().DecimalSeparator));
  for (const char* button : {"CmdCalibratePrinter", "CmdCalibrateScreen"}) {
    SCOPED_TRACE(button);
    decimals->setFocus();
    decimals->selectAll();
    QTest::keyClicks(decimals, QStringLiteral("0"));
    QTest::keyClick(decimals, Qt::Key_Return);
    ASSERT_FALSE(PreviewLabels(pic).isEmpty());
    for (const QString& l : PreviewLabels(pic)) EXPECT_FALSE(l.contains(separator)) << l.toStdString();
    QTest::mouseClick(Child<QPushButton>(button), Qt::LeftButton);
    EXPECT_EQ(decimals->text(), stored);
    EXPECT_EQ(form_->Controller().State.GagePreviewValid[0], kTrue);
    const QStringList labels = PreviewLabels(pic);
    ASSERT_FALSE(labels.isEmpty());
    for (const QString& l : labels) {
      EXPECT_EQ(l.size() - l.indexOf(separator) - 1, stored.toInt()) << l.toStdString();
    }
  }
  EXPECT_EQ(opened, 2);
}

// On the offscreen platform's 800 x 600 screen the window stays on the
// screen with every tab, Close included, and its controls neither clip nor
// lie over one another.
TEST_F(WallGageFormTest, EveryTabFitsAnEightHundredBySixHundredScreen) {
  const QRect screen = form_->screen()->availableGeometry();
  ASSERT_LE(screen.width(), 800);
  for (int tab : {0, 2, 1, 2}) {
    SCOPED_TRACE(tab);
    Tab(tab);
    QApplication::processEvents();
    test::SaveScreenshot(form_.get(), QStringLiteral("WallGageForm-800x600-tab%1").arg(tab));
    EXPECT_LE(form_->frameGeometry().width(), screen.width());
    EXPECT_TRUE(screen.contains(form_->geometry())) << form_->x() << "," << form_->y() << " " << form_->width() << "x"
                                                    << form_->height();
    auto* close = Child<QPushButton>("CmdClose");
    const QRect closeRect(close->mapToGlobal(QPoint(0, 0)), close->size());
    EXPECT_TRUE(screen.contains(closeRect));
    const QStringList faults = test::LayoutFaults(form_.get());
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
  }
}

// What a number box shows of its text: the width the style leaves for the
// text, less the box's own blank margins, against the text in its font.
int TextRoom(const QLineEdit* box) {
  QStyleOptionFrame option;
  option.initFrom(box);
  option.rect = box->rect();
  option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
  const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
  return contents.marginsRemoved(box->textMargins()).width() - 2 * 2;
}

// Every number box of the window shows its whole number, the range boxes of
// both gages with the many decimals of a Smart Range in feet included, and
// the fatal-table warning of a preview shows whole inside its slot: on the
// screen the run has (the offscreen 800 x 600, or a larger one below).
TEST_F(WallGageFormTest, EveryBoxShowsItsWholeNumberAndTheWarningIsWhole) {
  const char* boxes[] = {"HTxt_0",        "HTxt_1",        "HTxt_2",         "QTxt_0",         "QTxt_1",
                         "QTxt_2",        "GageZTxt",      "DecimalsTxt_0",  "DecimalsTxt_1",  "LabelSizeTxt_0",
                         "LabelSizeTxt_1"};
  // The longest numbers a range box is given: seven decimals.
  const QString separator(QChar::fromLatin1(Tables().DecimalSeparator));
  Child<QLineEdit>("HTxt_0")->setText("0" + separator + "1312336");
  Child<QLineEdit>("QTxt_1")->setText("2" + separator + "0669291");
  for (int tab : {0, 2}) {
    Tab(tab);
    for (const char* name : boxes) {
      auto* box = Child<QLineEdit>(name);
      if (!box->isVisible()) continue;
      SCOPED_TRACE(name);
      EXPECT_FALSE(box->text().isEmpty());
      EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), TextRoom(box))
          << box->text().toStdString() << " in " << box->font().pointSizeF() << " pt";
    }
  }
  Tab(2);
  WallGageState& s = form_->Controller().State;
  for (int g = 0; g < 2; ++g) {
    (g == 0 ? s.HeadGageWarnings : s.DischargeGageWarnings)[7] = kTrue;
    s.GagePreviewValid[g] = kFalse;
    form_->RefreshGagePreview(g);
    auto* warning = Child<QLabel>(g == 0 ? "HGageWarningLbl" : "QGageWarningLbl");
    ASSERT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->text(), "Fatal Error in Rating Table");
    const QWidget* slot = warning->parentWidget();
    EXPECT_TRUE(slot->rect().contains(warning->geometry())) << slot->width() << " wide";
    // Every word shows: wrapped, the label is as high as its lines need.
    EXPECT_LE(warning->heightForWidth(warning->width()), warning->height());
    for (const QString& word : warning->text().split(' '))
      EXPECT_LE(warning->fontMetrics().horizontalAdvance(word), warning->contentsRect().width()) << word.toStdString();
  }
  if (!test::RunScreen().isEmpty()) {
    test::SaveScreenshot(form_.get(), QStringLiteral("WallGageForm-%1x%2-warning")
                                          .arg(test::RunScreen().width())
                                          .arg(test::RunScreen().height()));
  }
  EXPECT_TRUE(test::LayoutFaults(form_.get()).isEmpty()) << test::LayoutFaults(form_.get()).join('\n').toStdString();
}

// On the screen the run has, every label of both previews and every heading
// of both grids reads: its capitals and digits, as drawn on the screen, at
// least seven pixels high; and each heading's row has room for its lines.
TEST_F(WallGageFormTest, EveryPreviewLabelAndGridHeadingReads) {
  Tab(2);
  int texts = 0;
  for (const char* name : {"HGagePic", "QGagePic"}) {
    auto* pic = Child<GagePreviewPicture>(name);
    ASSERT_TRUE(pic->isVisible()) << name;
    // And no label lies over another as drawn (the unit stands apart, over
    // the gage's spine).
    const GagePreview& p = pic->Preview();
    const double pixelsPerMetre = p.Height / (p.ViewTop - p.ViewBottom);
    std::vector<std::pair<double, double>> spans;
    for (std::size_t i = 0; i < p.Page.Texts.size(); ++i) {
      const GageText& t = p.Page.Texts[i];
      ++texts;
      const QFontMetricsF fm(GageFont(t.Font, t.Points), pic);
      EXPECT_GE(fm.capHeight(), 7) << name << " " << t.Text;
      const double top = (p.ViewTop - t.Top) * pixelsPerMetre;
      if (i + 1 < p.Page.Texts.size()) spans.emplace_back(top, top + fm.height());  // the unit comes last
    }
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i) EXPECT_LE(spans[i - 1].second, spans[i].first + 0.5) << name << " " << i;
  }
  EXPECT_GT(texts, 10);
  Tab(1);
  for (const char* name : {"HGageGrid", "QGageGrid"}) {
    auto* grid = Child<QTableWidget>(name);
    const QHeaderView* header = grid->horizontalHeader();
    const QFontMetricsF fm(header->font(), header);
    EXPECT_GE(fm.capHeight(), 7) << name;
    // The headings' face is smaller than the cells', but not by much more
    // than the design's 0.85, whatever the screen.
    EXPECT_GE(header->font().pointSizeF(), 0.8 * grid->font().pointSizeF()) << name;
    for (int c = 0; c < 3; ++c) {
      const QString text = Child<QTableWidget>(name)->horizontalHeaderItem(c)->text();
      EXPECT_GE(header->height(), (text.count('\n') + 1) * fm.height()) << name << " " << text.toStdString();
    }
  }
  if (!test::RunScreen().isEmpty()) {
    test::SaveScreenshot(form_.get(), QStringLiteral("WallGageForm-%1x%2-data")
                                          .arg(test::RunScreen().width())
                                          .arg(test::RunScreen().height()));
    Tab(2);
    test::SaveScreenshot(form_.get(), QStringLiteral("WallGageForm-%1x%2-plots")
                                          .arg(test::RunScreen().width())
                                          .arg(test::RunScreen().height()));
  }
  EXPECT_TRUE(test::LayoutFaults(form_.get()).isEmpty()) << test::LayoutFaults(form_.get()).join('\n').toStdString();
}

TEST(WallGageFormScreens, EveryPreviewLabelAndGridHeadingReadsOnEveryScreen) {
  if (!test::RunScreen().isEmpty()) GTEST_SKIP() << "the run on a screen of its own";
  for (const QSize screen : {QSize(800, 600), QSize(1920, 1080), QSize(2560, 1440)}) {
    test::RunOnScreen(screen, "WallGageFormTest.EveryPreviewLabelAndGridHeadingReads", 1);
  }
}

// The same on the large screens, whose scaled fonts are larger.
TEST(WallGageFormScreens, EveryBoxShowsItsWholeNumberOnLargeScreens) {
  if (!test::RunScreen().isEmpty()) GTEST_SKIP() << "the run on a screen of its own";
  for (const QSize screen : {QSize(1280, 800), QSize(1920, 1080)}) {
    test::RunOnScreen(screen, "WallGageFormTest.EveryBoxShowsItsWholeNumberAndTheWarningIsWhole", 1);
  }
}

// Both tables check the same discharge limits: a tab that computes them says
// so once, a visit that computes nothing says nothing, and the next
// computation after "&Close" says it once again.
TEST_F(WallGageFormTest, ZeroDischargeLimitsAreReportedOncePerComputation) {
  const QString notice = QStringLiteral(
      "Discharge limits and/or tailwater data values are zero.  Please review by selecting 'Flume Properties & "
      "Canal Data' from the 'Flume & Canal' menu.");
  QtUserInterface host;
  SetHost(&host);
  struct RestoreHost {
    ~RestoreHost() { SetHost(nullptr); }
  } restore;
  Document().CurrentFlume.Qmin = 0;
  const WallGageState& s = form_->Controller().State;
  for (int tab : {2, 1}) {
    SCOPED_TRACE(tab);
    test::ModalAnswerer answer;
    // The window itself is modal too: the answers leave it alone and only
    // press OK on the boxes, so no count of answers limits what is seen.
    for (int i = 0; i < 12; ++i) {
      answer.Act([](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) box->button(QMessageBox::Ok)->click();
      });
    }
    Tab(tab);
    EXPECT_EQ(answer.texts.join(QStringLiteral(" | ")).toStdString(), notice.toStdString());
    EXPECT_EQ(s.HeadTableValid, kTrue);
    EXPECT_EQ(s.DischargeTableValid, kTrue);
    Tab(0);
    Tab(tab);
    EXPECT_EQ(answer.texts.join(QStringLiteral(" | ")).toStdString(), notice.toStdString());
    form_->CmdClose_Click();
    form_->show();
    QApplication::processEvents();
  }
}

TEST_F(WallGageFormTest, PrintGagePrintsTheGageOfTheTable) {
  test::ScriptedUserInterface ui;
  Tab(2);
  QTest::mouseClick(Child<QPushButton>("CmdGagePlot_0"), Qt::LeftButton);
  const test::PdfInfo info = test::ReadPdfInfo(pdf_);
  EXPECT_GE(info.pages, 1);
  const QString text = test::PdfPages(pdf_).join(QString());
  EXPECT_TRUE(text.contains(QStringLiteral("Wall gage window test - Revision 1"))) << text.toStdString();
}

// Both gages of a new flume as the window proposes them, printed on the
// program's printer with its quarter inch border: nothing dark outside the
// printable area on any page, every word inside it, and no label of either
// gage over another.
TEST_F(WallGageFormTest, TheDefaultGagesPrintInsideThePrintableArea) {
  test::ScriptedUserInterface ui;
  Printer().UsePdfFile(pdf_);
  const QRectF area = PageInForce().Printable;
  ASSERT_NEAR(area.left(), 6.35, 0.01);
  Tab(2);
  for (int g = 0; g < 2; ++g) {
    SCOPED_TRACE(g);
    QTest::mouseClick(Child<QPushButton>(g == 0 ? "CmdGagePlot_0" : "CmdGagePlot_1"), Qt::LeftButton);
    // Only the new flume's zero tailwater data are told of: everything fits.
    for (const std::string& m : ui.Messages()) EXPECT_EQ(m.find("printable area"), std::string::npos) << m;
    const int pages = test::ReadPdfInfo(pdf_).pages;
    ASSERT_GE(pages, 1);
    for (int page = 1; page <= pages; ++page) {
      EXPECT_EQ(test::DarkPixelsOutside(pdf_, page, area.left(), area.top(), area.right(), area.bottom()), 0) << page;
      if (!test::ShotsFolder().isEmpty()) {
        QDir(test::ShotsFolder()).mkpath(QStringLiteral("."));
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"), QStringLiteral("-f"),
                           QString::number(page), QStringLiteral("-l"), QString::number(page),
                           QStringLiteral("-singlefile"), pdf_,
                           QDir(test::ShotsFolder()).filePath(QStringLiteral("window-gage%1-page%2").arg(g).arg(page))});
      }
    }
    const std::vector<test::PdfWord> words = test::PdfWords(pdf_);
    constexpr double kMmPerPt = 25.4 / 72;
    for (std::size_t i = 0; i < words.size(); ++i) {
      const test::PdfWord& w = words[i];
      const QRectF box(QPointF(w.xMin, w.yMin) * kMmPerPt, QPointF(w.xMax, w.yMax) * kMmPerPt);
      EXPECT_TRUE(area.adjusted(-0.01, -0.01, 0.01, 0.01).contains(box)) << w.page << " " << w.text.toStdString();
      for (std::size_t j = i + 1; j < words.size(); ++j) {
        const test::PdfWord& o = words[j];
        // Words of one line of notes touch; labels of different marks never overlap.
        const bool overlap = o.page == w.page && o.xMin < w.xMax - 0.5 && w.xMin < o.xMax - 0.5 &&
                             o.yMin < w.yMax - 0.5 && w.yMin < o.yMax - 0.5;
        EXPECT_FALSE(overlap) << w.page << " '" << w.text.toStdString() << "' on '" << o.text.toStdString() << "'";
      }
    }
  }
}

// A short page: every row once, in order, and every page headed again.
TEST_F(WallGageFormTest, TheTablePrintoutKeepsEveryRowOnShortPages) {
  test::ScriptedUserInterface ui;
  Printer().Device().setPageSize(QPageSize(QPageSize::A6));
  WallGageController& c = form_->Controller();
  c.CommitHeadBox(0, "0.02");
  c.CommitHeadBox(1, "0.6");
  c.CommitHeadBox(2, "0.01");  // 59 rows
  Tab(1);
  QTest::mouseClick(Child<QPushButton>("CmdPrint"), Qt::LeftButton);
  const WallGageState& s = form_->Controller().State;
  const QStringList pages = test::PdfPages(pdf_);
  ASSERT_GE(pages.size(), 3);
  QStringList rows;
  for (int p = 0; p < pages.size(); ++p) {
    EXPECT_TRUE(pages[p].contains(QStringLiteral("Page %1").arg(p + 1))) << p;
    EXPECT_TRUE(pages[p].contains(QStringLiteral("Wall Gage Data Report"))) << p;
    int onPage = 0;
    for (const QString& line : pages[p].split('\n')) {
      const QString t = line.trimmed();
      static const QRegularExpression row(QStringLiteral("^\\*?\\d+\\.\\d+\\s+\\d+\\.\\d+\\s+\\d+\\.\\d+$"));
      if (row.match(t).hasMatch()) {
        rows << t.simplified();
        ++onPage;
      }
    }
    // A page of rows carries its table's title and headings again.
    if (onPage > 0) {
      EXPECT_TRUE(pages[p].contains(QStringLiteral("Wall gage data, fixed-"))) << p;
      EXPECT_TRUE(pages[p].contains(QStringLiteral("head (vertical)"))) << p;
    }
  }
  QStringList expected;
  const FlumeRecord& f = Document().CurrentFlume;
  for (int i = 1; i <= s.HeadGageRows.Count(); ++i)
    expected << QString::fromStdString(FormatHeadGageRow(s, f, 1, i)).simplified();
  for (int i = 1; i <= s.DischargeGageRows.Count(); ++i)
    expected << QString::fromStdString(FormatDischargeGageRow(s, f, 1, i)).simplified();
  EXPECT_EQ(rows.join('|').toStdString(), expected.join('|').toStdString());
  EXPECT_TRUE(pages.back().contains(QStringLiteral("Summary of Warning Messages")));
}

// Both tables shown once, then the head gage unticked: the copied text and
// the printout summarise the discharge table alone, whose rows are all that
// they print.
TEST_F(WallGageFormTest, AnUntickedGageTakesItsWarningsOutOfTheOutputs) {
  test::ScriptedUserInterface ui;
  form_->Controller().CommitHeadBox(0, "0.05");
  Tab(1);
  const WallGageState& s = form_->Controller().State;
  ASSERT_NE(s.HeadGageWarnings[5], 0) << "the head table must raise condition 5";
  ASSERT_EQ(s.DischargeGageWarnings[5], 0) << "and the discharge table not";
  Tab(0);
  QTest::mouseClick(Child<QCheckBox>("FixedHCheck"), Qt::LeftButton);
  ASSERT_FALSE(s.GageTicked[0]);
  Tab(1);
  QTest::mouseClick(Child<QPushButton>("CmdClipboard"), Qt::LeftButton);
  const QString copied = QApplication::clipboard()->text();
  ASSERT_TRUE(copied.contains(QStringLiteral("Wall gage data, fixed-discharge intervals.")));
  EXPECT_FALSE(copied.contains(QStringLiteral("fixed-head intervals")));
  const QString summary = copied.mid(copied.indexOf(QStringLiteral("Summary of Warning Messages")));
  EXPECT_FALSE(summary.contains(QStringLiteral("\n5 - "))) << summary.toStdString();
  for (int i = 1; i <= 24; ++i) {
    EXPECT_EQ(summary.contains(QStringLiteral("\n%1 - ").arg(i)), s.DischargeGageWarnings[i] != 0) << i;
  }
  QTest::mouseClick(Child<QPushButton>("CmdPrint"), Qt::LeftButton);
  const QStringList pages = test::PdfPages(pdf_);
  ASSERT_FALSE(pages.isEmpty());
  const QString printed = pages.back().mid(pages.back().indexOf(QStringLiteral("Summary of Warning Messages")));
  EXPECT_FALSE(printed.contains(QRegularExpression(QStringLiteral("\\n\\s*5 - ")))) << printed.toStdString();
}

TEST_F(WallGageFormTest, CloseKeepsTheSettingsAndMakesTheTablesComputeAgain) {
  Tab(1);
  WallGageState& s = form_->Controller().State;
  EXPECT_EQ(s.HeadTableValid, kTrue);
  form_->close();  // the close box acts as "&Close"
  EXPECT_FALSE(form_->isVisible());
  EXPECT_EQ(s.HeadTableValid, kFalse);
  EXPECT_EQ(Child<QTabWidget>("SSTab1")->currentIndex(), 0);
  form_->show();
  QApplication::processEvents();
  EXPECT_FLOAT_EQ(ParseSingle(S(Child<QLineEdit>("HTxt_1")->text())), Document().CurrentFlume.WallGageHeadMax);
}

}  // namespace
