#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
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
#include "model/GlobalTables.h"
#include "model/AppSettings.h"
#include "printing/gui/PdfText.h"
#include "printing/gui/TextPrinter.h"
#include "support/ScriptedUserInterface.h"
#include "support/gui/ModalAnswerer.h"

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
  // Keeps a small image of the page beside the window pictures, when they are kept.
  void SavePageImage(int page, const QString& name) const {
    if (test::ShotsFolder().isEmpty()) return;
    QDir dir(test::ShotsFolder());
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

// The printable area in force on the test's printer, mm from the paper's top left.
QRectF PrintableArea() {
  return Printer().Device().pageLayout().paintRect(QPageLayout::Millimeter);
}

// Every page of the PDF: nothing dark outside the printable area, and every
// word inside it.
void ExpectAllInsideThePrintableArea(const QString& pdf) {
  const QRectF area = PrintableArea();
  const int pages = test::ReadPdfInfo(pdf).pages;
  ASSERT_GE(pages, 1);
  for (int page = 1; page <= pages; ++page) {
    EXPECT_EQ(test::DarkPixelsOutside(pdf, page, area.left(), area.top(), area.right(), area.bottom()), 0) << page;
  }
  constexpr double kMmPerPt = 25.4 / 72;
  for (const test::PdfWord& w : test::PdfWords(pdf)) {
    const QRectF box(QPointF(w.xMin * kMmPerPt, w.yMin * kMmPerPt), QPointF(w.xMax * kMmPerPt, w.yMax * kMmPerPt));
    EXPECT_TRUE(area.adjusted(-0.01, -0.01, 0.01, 0.01).contains(box))
        << "page " << w.page << " '" << w.text.toStdString() << "' at " << box.left() << "," << box.top() << " to "
        << box.right() << "," << box.bottom();
  }
}

// The program's own printer (a quarter inch border) with the gages a new
// flume gets: the head gage of the window's smart range, 0.02 to 0.7 m by
// 0.02 m on the 1:1 side and every tick labelled, tiles; its lower part to
// 0.2 m, mounted vertically, fits one page.
TEST_F(GagePrintingTest, DefaultGagesKeepEveryMarkLabelAndNoteInsideThePrintableArea) {
  test::ScriptedUserInterface ui;
  Printer().UsePdfFile(pdf_);  // the border the program's printer starts with
  const QRectF area = PrintableArea();
  ASSERT_NEAR(area.left(), 6.35, 0.01);
  RatingRowList tall;
  for (int i = 1; i <= 35; ++i) tall.Add(gagetest::Rows({{0.02f * static_cast<float>(i), 0}})(1));
  ASSERT_TRUE(PrintWallGage(0, 0, 1, 2, tall, 1, 0, ConditionFlags{}));
  EXPECT_TRUE(ui.Messages().empty()) << ui.Messages().front();
  const int tiles = test::ReadPdfInfo(pdf_).pages;
  EXPECT_GE(tiles, 3);
  for (int page = 1; page <= tiles; ++page) SavePageImage(page, QStringLiteral("default-gage-tile-%1").arg(page));
  ExpectAllInsideThePrintableArea(pdf_);

  RatingRowList low;
  for (int i = 1; i <= 10; ++i) low.Add(gagetest::Rows({{0.02f * static_cast<float>(i), 0}})(1));
  ASSERT_TRUE(PrintWallGage(0, 0, 0, 2, low, 1, 0, ConditionFlags{}));
  EXPECT_TRUE(ui.Messages().empty());
  ASSERT_EQ(test::ReadPdfInfo(pdf_).pages, 1);
  SavePageImage(1, QStringLiteral("default-gage-one-page"));
  ExpectAllInsideThePrintableArea(pdf_);
  // All ten labels are printed, each beside its tick, none over another.
  std::vector<test::PdfWord> labels;
  for (const test::PdfWord& w : test::PdfWords(pdf_)) {
    if (w.text.size() == 4 && w.text[1] == QLatin1Char(Tables().DecimalSeparator)) labels.push_back(w);
  }
  ASSERT_EQ(labels.size(), 10u);
  std::sort(labels.begin(), labels.end(), [](const auto& a, const auto& b) { return a.yMin < b.yMin; });
  for (std::size_t i = 1; i < labels.size(); ++i) EXPECT_LE(labels[i - 1].yMax, labels[i].yMin + 0.01) << i;
}

// "Printing...page N" counts up as the tiles go to the printer: each caption
// comes before its page is begun.
TEST_F(GagePrintingTest, ATiledPrintCountsItsPagesInTheStatus) {
  test::ScriptedUserInterface ui;
  std::vector<std::pair<std::string, int>> captions;
  const RatingRowList rows = gagetest::HeadRows(20, 0.05f);
  ASSERT_TRUE(PrintWallGage(0, 0, 0, 2, rows, 2, 1, ConditionFlags{},
                            [&](const std::string& c) { captions.emplace_back(c, Printer().Page()); }));
  const int pages = test::ReadPdfInfo(pdf_).pages;
  ASSERT_EQ(pages, 5);
  ASSERT_EQ(captions.size(), 6u);
  EXPECT_EQ(captions[0].first, "Printing...");
  for (int page = 1; page <= pages; ++page) {
    EXPECT_EQ(captions[static_cast<std::size_t>(page)].first, "Printing...page " + std::to_string(page));
    EXPECT_EQ(captions[static_cast<std::size_t>(page)].second, page - 1);  // pages printed so far
  }
  std::vector<std::string> busy;
  for (const test::ShownEvent& e : ui.events)
    if (e.kind == test::ShownEvent::Busy) busy.push_back(e.text);
  EXPECT_EQ(busy.size(), 6u);
  EXPECT_FALSE(ui.IsBusy());
}

// A gage whose labels cannot all stand inside the page asks first; No prints nothing.
TEST_F(GagePrintingTest, WhatCannotFitIsAskedAboutBeforePrinting) {
  test::ScriptedUserInterface ui;
  ui.Answer(MessageAnswer::No);
  const RatingRowList rows = gagetest::Rows({{0.0f, 0}, {0.003f, 0}, {0.1f, 0}, {0.2f, 0}});
  EXPECT_FALSE(PrintWallGage(0, 0, 0, 6, rows, 2, 1, ConditionFlags{}));
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_NE(ui.Messages()[0].find("the label 0.003000"), std::string::npos);
  EXPECT_FALSE(QFile::exists(pdf_));
  ui.Answer(MessageAnswer::Yes);
  EXPECT_TRUE(PrintWallGage(0, 0, 0, 6, rows, 2, 1, ConditionFlags{}));
  EXPECT_EQ(test::ReadPdfInfo(pdf_).pages, 1);
  EXPECT_FALSE(ui.IsBusy());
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

// On A5 the two lines of text end 5 mm short of the bar the user measures.
TEST_F(GagePrintingTest, OnA5ThePrinterTestTextKeepsClearOfTheBar) {
  UsePaper(QPageSize::A5);  // 128 x 190 mm printable
  EXPECT_FLOAT_EQ(PrintPrinterTest(), 0.16f);
  SavePageImage(1, QStringLiteral("printer-test-a5"));
  // The bar: 2 mm wide, its right edge 18 mm left of the printable right (148 - 10 - 18).
  PdfRegion r(pdf_, 1, 110, 100, 15, 10);
  const auto [left, right] = r.RowRun(119, 105);
  EXPECT_NEAR(right, 120, 0.1);
  EXPECT_NEAR(right - left, 2, 0.1);
  int words = 0;
  for (const test::PdfWord& w : test::PdfWords(pdf_)) {
    EXPECT_LE(w.xMax * 25.4 / 72, left - 5 + 0.2) << w.text.toStdString();
    EXPECT_GE(w.xMin * 25.4 / 72, 13 - 0.2) << w.text.toStdString();
    ++words;
  }
  EXPECT_EQ(words, 12);  // "The test line shown to the right" "should be 16 centimeters long."
}

}  // namespace
