#include <gtest/gtest.h>

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>

#include "gages/GageDrawing.h"
#include "gages/GageFixtures.h"
#include "gages/gui/GagePrinting.h"
#include "gages/gui/PdfRaster.h"
#include "model/Document.h"
#include "model/AppSettings.h"
#include "printing/gui/PdfText.h"
#include "printing/gui/TextPrinter.h"
#include "support/ScriptedUserInterface.h"

using namespace trovalin;
using test::PdfRegion;

namespace {

// A4 with 10 mm margins all round: 190 x 277 mm printable.
class GagePrintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Document().CurrentFlume = gagetest::DefaultFlume();
    Document().CurrentFlumePath = "/tmp/flumes/Canal.Flm";
    Settings().ActivePrinterRatio = 1;
    Settings().GageLabelsFont = "Arial";
    Settings().GageNotesFont = "Arial";
    pdf_ = dir_.filePath(QStringLiteral("gage.pdf"));
    UsePaper(QPageSize::A4);
  }
  void TearDown() override { Printer().KillDoc(); }
  void UsePaper(QPageSize::PageSizeId id) {
    Printer().UsePdfFile(pdf_);
    Printer().Device().setPageSize(QPageSize(id));
    Printer().Device().setPageOrientation(QPageLayout::Portrait);
    Printer().Device().setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
  }
  // Keeps a small image of the page beside the window screenshots.
  void SavePageImage(int page, const QString& name) const {
    QDir dir(QDir::current().filePath(QStringLiteral("screenshots")));
    dir.mkpath(QStringLiteral("."));
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
                                                   QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                   QString::number(page), QStringLiteral("-singlefile"), pdf_,
                                                   dir.filePath(name)});
  }
  QTemporaryDir dir_;
  QString pdf_;
};

struct Measured {
  double centre = 0, thickness = 0, left = 0, right = 0;
};

// The tick whose level lies near y (mm from the paper's top), measured on the
// column 12 mm left of the tick line and along its centre row.
Measured MeasureTick(const QString& pdf, int page, double y, bool labelled) {
  PdfRegion r(pdf, page, 120, y - 4, 70, 8);
  EXPECT_TRUE(r.Valid());
  Measured m;
  const auto [top, bottom] = r.ColumnRun(170, y);
  m.centre = (top + bottom) / 2;
  m.thickness = bottom - top;
  // Off the centre line the index mark of a labelled tick is not in the way.
  const auto [left, right] = r.RowRun(170, labelled ? m.centre + 0.6 * (m.thickness / 2) : m.centre);
  m.left = left;
  m.right = right;
  return m;
}

TEST_F(GagePrintingTest, AOnePageGageMeasuresTrueInThePdf) {
  test::ScriptedUserInterface ui;
  const RatingRowList rows = gagetest::HeadRows(20, 0.01f);  // 0 to 0.20 by 0.01
  ASSERT_TRUE(PrintWallGage(0, 0, 0, 2, rows, 4, 0, ConditionFlags{}));
  EXPECT_TRUE(ui.Messages().empty());
  ASSERT_EQ(test::ReadPdfInfo(pdf_).pages, 1);
  SavePageImage(1, QStringLiteral("gage-one-page"));
  // Mark 1 ("0.00") is left out: its label would reach below the printable area.
  for (int i = 2; i <= 21; ++i) {
    const GageTickKind kind = TickKindOf(i, 4, 0);
    const double level = 275 - 1000.0 * rows(i).HeadAtGage;
    const Measured m = MeasureTick(pdf_, 1, level, kind == GageTickKind::Labelled);
    const double length = kind == GageTickKind::Labelled ? 44.75 : kind == GageTickKind::Medium ? 35.8 : 26.85;
    const double thick = kind == GageTickKind::Labelled ? 3 : kind == GageTickKind::Medium ? 1.8 : 1.2;
    EXPECT_NEAR(m.centre, level, 0.1) << i;
    EXPECT_NEAR(m.right, 182, 0.1) << i;
    EXPECT_NEAR(m.right - m.left, length, 0.1) << i;
    EXPECT_NEAR(m.thickness, thick, 0.1) << i;
  }
  // The labels are 101.4 points: against the 8-point notes of the same face.
  double label = 0, note = 0;
  for (const test::PdfWord& w : test::PdfWords(pdf_)) {
    if (w.text == QStringLiteral("0.20")) label = w.yMax - w.yMin;
    if (w.text == QStringLiteral("Gage")) note = w.yMax - w.yMin;
  }
  ASSERT_GT(note, 0);
  EXPECT_NEAR(label / note * 8, 101.4, 0.5);
  const QString text = test::PdfPages(pdf_).join(QString());
  EXPECT_TRUE(text.contains(QStringLiteral("Bottom of baseline is top of sill.")));
  EXPECT_TRUE(text.contains(QStringLiteral("Install gage vertically.")));
  EXPECT_TRUE(text.contains(QStringLiteral("/tmp/flumes/Canal.Flm")));
}

TEST_F(GagePrintingTest, RatioSlopeAndReferenceMoveTheMarksAlongTheWall) {
  test::ScriptedUserInterface ui;
  Settings().ActivePrinterRatio = 1.02f;
  const RatingRowList rows = gagetest::HeadRows(6, 0.01f);
  ASSERT_TRUE(PrintWallGage(0, 1, 1.5f, 2, rows, 2, 1, ConditionFlags{}));
  const double advance = (277 - 24 - 46) / 1000.0;
  const int pages = test::ReadPdfInfo(pdf_).pages;
  ASSERT_GE(pages, 3);
  // Short ticks (odd marks) measured on the first tile that shows them.
  for (int i = 1; i <= 7; i += 2) {
    const double position = 1.02 * (rows(i).HeadAtGage + 0.3) * std::sqrt(3.25);
    const int page = static_cast<int>(std::floor((position + 0.023) / advance)) + 1;
    ASSERT_LE(page, pages) << i;
    const double level = 287 - 12 - 23 - 1000 * (position - (page - 1) * advance);
    const Measured m = MeasureTick(pdf_, page, level, false);
    EXPECT_NEAR(m.centre, level, 0.1) << i;
  }
  const QString text = test::PdfPages(pdf_).join(QString());
  EXPECT_TRUE(text.contains(QStringLiteral("invert of upstream channel.")));
  EXPECT_TRUE(text.contains(QStringLiteral("Install on 1.5:1 (h:v) slope.")));
}

TEST_F(GagePrintingTest, ATiledGageIsOneDocumentWithFramedOverlappingTiles) {
  test::ScriptedUserInterface ui;
  const RatingRowList rows = gagetest::HeadRows(20, 0.05f);  // 0 to 1.00 by 0.05
  ASSERT_TRUE(PrintWallGage(0, 0, 0, 2, rows, 2, 1, ConditionFlags{}));
  ASSERT_EQ(test::ReadPdfInfo(pdf_).pages, 5);
  SavePageImage(1, QStringLiteral("gage-tile-1"));
  SavePageImage(2, QStringLiteral("gage-tile-2"));
  EXPECT_NEAR(MeasureTick(pdf_, 1, 52, false).centre, 52, 0.1);
  EXPECT_NEAR(MeasureTick(pdf_, 2, 259, false).centre, 259, 0.1);
  // Frames on the limits of odd pages (13 mm from the paper's left), 2 mm inside on even ones.
  for (int page = 1; page <= 5; ++page) {
    // Above the labels and clear of the joining and alignment lines.
    PdfRegion r(pdf_, page, 11, 29, 6, 2);
    const double frame = page % 2 == 1 ? 13 : 15;
    const auto [left, right] = r.RowRun(frame, 30);
    EXPECT_NEAR((left + right) / 2, frame, 0.05) << page;
    EXPECT_NEAR(right - left, 0.3, 0.06) << page;
    EXPECT_FALSE(r.Dark(page % 2 == 1 ? 15 : 13, 30)) << page;
  }
  const QStringList texts = test::PdfPages(pdf_);
  for (int page = 1; page <= 5; ++page) {
    EXPECT_TRUE(texts[page - 1].contains(QStringLiteral("Canal.Flm (Page %1)").arg(page))) << page;
  }
}

TEST_F(GagePrintingTest, RefusalsAndTheRoundingWarningGoToTheUser) {
  test::ScriptedUserInterface ui;
  ConditionFlags fatal{};
  fatal[7] = kTrue;
  EXPECT_FALSE(PrintWallGage(0, 0, 0, 2, gagetest::HeadRows(5, 0.01f), 1, 0, fatal));
  EXPECT_FALSE(PrintWallGage(0, 0, 0, 2, gagetest::HeadRows(0, 0.01f), 1, 0, ConditionFlags{}));
  const RatingRowList rows = gagetest::SmallDischargeStepRows();
  EXPECT_TRUE(PrintWallGage(1, 0, 0, 2, rows, 1, 0, ConditionFlags{}));
  EXPECT_EQ(ui.Messages(), (std::vector<std::string>{kGageFatalMessage, kGageBoundsMessage, kGageRoundingMessage}));
  EXPECT_FALSE(ui.IsBusy());
}

TEST_F(GagePrintingTest, ThePrinterTestBarIsTwentyFiveCentimetresOnA4) {
  const float nominal = PrintPrinterTest();
  EXPECT_FLOAT_EQ(nominal, 0.25f);
  SavePageImage(1, QStringLiteral("printer-test"));
  PdfRegion r(pdf_, 1, 175, 15, 10, 265);
  const auto [top, bottom] = r.ColumnRun(181, 100);
  EXPECT_NEAR(top, 22, 0.1);
  EXPECT_NEAR(bottom - top, 250, 0.1);
  const auto [left, right] = r.RowRun(181, 100);
  EXPECT_NEAR(right, 182, 0.1);
  EXPECT_NEAR(right - left, 2, 0.1);
  const QString text = test::PdfPages(pdf_).join(QString());
  EXPECT_TRUE(text.contains(QStringLiteral("The test line shown to the right")));
  EXPECT_TRUE(text.contains(QStringLiteral("should be 25 centimeters long.")));

  UsePaper(QPageSize::Letter);  // 259.4 mm printable: 23 cm
  EXPECT_FLOAT_EQ(PrintPrinterTest(), 0.23f);
}

}  // namespace
