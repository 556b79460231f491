#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QTemporaryDir>
#include <cmath>

#include "model/AppState.h"
#include "platform/CheckedMath.h"
#include "model/FlumeRecord.h"
#include "model/AppSettings.h"
#include "printing/ReportText.h"
#include "printing/gui/PdfText.h"
#include "printing/gui/TextPrinter.h"
#include "support/ScriptedUserInterface.h"

using namespace trovalin;

namespace {

class TextPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings().ReportsFont = "Courier New";
    pdf_ = dir_.filePath(QStringLiteral("printout.pdf"));
    Printer().UsePdfFile(pdf_);
    Printer().SetLandscape(false);
    Printer().SetScaleLeft(0);
  }
  void TearDown() override { Printer().KillDoc(); }
  QTemporaryDir dir_;
  QString pdf_;
};

QString RowText(int i) { return QStringLiteral("Row %1 of the long table").arg(i, 3, 10, QLatin1Char('0')); }

TEST_F(TextPrinterTest, ALongTablePrintsPageByPageWithHeaderAndPageNumberAndLosesNoRow) {
  test::ScriptedUserInterface ui;
  App().UserName = "Tester";
  App().VersionCaption = "Trovalin 1.06.0006";
  FlumeRecord flume;
  flume.FlumeName = "Canal.Flm";
  flume.Revision = 4;
  flume.Description = "Long table";
  TextPrinter& p = Printer();
  // As the table printouts do it: fit the font, count the lines of a page,
  // start every page with two empty lines, the header, the page number and an
  // empty line, and begin a new page when the page is full.
  RefreshPrinterFont();
  FitPrinterFontToLine(std::string(60, '-'), 0.75f, true);
  const int linesPerPage = static_cast<int>(std::lround(p.ScaleHeight() / p.TextHeight("Test"))) - 3;
  const int rows = 250;
  int page = 0, onPage = 0;
  const auto head = [&] {
    ++page;
    RefreshPrinterFont();
    p.Print("");
    p.Print("");
    p.Print(BuildReportHeader(flume, "Flume Rating Table"));
    p.Print("Page " + std::to_string(page));
    p.Print("");
    onPage = 8;
  };
  head();
  for (int i = 1; i <= rows; ++i) {
    p.Print(RowText(i).toStdString());
    if (++onPage == linesPerPage && i < rows) {
      p.NewPage();
      head();
    }
  }
  p.EndDoc();
  EXPECT_TRUE(ui.events.empty());

  const QStringList pages = test::PdfPages(pdf_);
  const int rowsPerPage = linesPerPage - 8;
  ASSERT_EQ(pages.size(), (rows + rowsPerPage - 1) / rowsPerPage);
  EXPECT_EQ(test::ReadPdfInfo(pdf_).pages, pages.size());
  int next = 1;
  for (int n = 0; n < pages.size(); ++n) {
    const QString& text = pages[n];
    EXPECT_TRUE(text.contains(QStringLiteral("User: Tester        Trovalin 1.06.0006"))) << n;
    EXPECT_TRUE(text.contains(QStringLiteral("Canal.Flm - Revision 4"))) << n;
    EXPECT_TRUE(text.contains(QStringLiteral("Flume Rating Table, Printed: "))) << n;
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1\n").arg(n + 1))) << n;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
      if (!line.trimmed().startsWith(QLatin1String("Row "))) continue;
      EXPECT_EQ(line.trimmed(), RowText(next)) << "page " << n + 1;
      ++next;
    }
  }
  EXPECT_EQ(next, rows + 1);
}

TEST_F(TextPrinterTest, ALineThatWouldRunPastTheBottomStartsANewPageByItself) {
  TextPrinter& p = Printer();
  p.SetFontName("Courier New");
  p.SetFontSize(10);
  const double lineHeight = p.TextHeight("x");
  const int perPage = static_cast<int>(std::floor(p.ScaleHeight() / lineHeight + 1e-9));
  const int lines = 300;
  for (int i = 1; i <= lines; ++i) p.Print(QStringLiteral("L%1").arg(i, 4, 10, QLatin1Char('0')).toStdString());
  EXPECT_EQ(p.Page(), (lines + perPage - 1) / perPage);
  p.EndDoc();

  const test::PdfInfo info = test::ReadPdfInfo(pdf_);
  EXPECT_EQ(info.pages, (lines + perPage - 1) / perPage);
  const QPageLayout layout = p.Device().pageLayout();
  const double printableBottom = layout.paintRect(QPageLayout::Point).bottom();
  int next = 1;
  for (const test::PdfWord& w : test::PdfWords(pdf_)) {
    ASSERT_EQ(w.text, QStringLiteral("L%1").arg(next, 4, 10, QLatin1Char('0')));
    EXPECT_EQ(w.page, (next - 1) / perPage + 1) << w.text.toStdString();
    // Every line lies wholly on its page, inside the printable area.
    EXPECT_LE(w.yMax, printableBottom + 0.5) << w.text.toStdString();
    ++next;
  }
  EXPECT_EQ(next, lines + 1);
}

TEST_F(TextPrinterTest, ItemsContinueTheLineAndLinesOfOneTextAreSplit) {
  TextPrinter& p = Printer();
  p.PrintItem("ab");
  p.PrintItem("cd");
  p.Print("ef\r\nsecond\nthird");
  p.EndDoc();
  const QStringList pages = test::PdfPages(pdf_);
  ASSERT_EQ(pages.size(), 1);
  QStringList lines;
  for (const QString& l : pages[0].split(QLatin1Char('\n')))
    if (!l.trimmed().isEmpty()) lines << l.trimmed();
  EXPECT_EQ(lines, (QStringList{QStringLiteral("abcdef"), QStringLiteral("second"), QStringLiteral("third")}));
}

TEST_F(TextPrinterTest, FittingOnThePrinterTurnsAWideTableToLandscape) {
  TextPrinter& p = Printer();
  const std::string wide(160, '-');
  test::ScriptedUserInterface ui;
  ui.Answer(MessageAnswer::Yes);
  FitPrinterFontToLine(wide, 0.75f, true);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_TRUE(p.IsLandscape());
  EXPECT_LE(p.TextWidth(wide), p.ScaleWidth() + p.ScaleLeft());
  EXPECT_GT(p.FontSize(), 5.8f);
  p.Print(wide);
  p.EndDoc();
  const test::PdfInfo info = test::ReadPdfInfo(pdf_);
  EXPECT_GT(info.width, info.height);
  // The printed rule starts 0.4 inch inside the printable area and ends inside it.
  const QRectF printable = p.Device().pageLayout().paintRect(QPageLayout::Point);
  const std::vector<test::PdfWord> words = test::PdfWords(pdf_);
  ASSERT_EQ(words.size(), 1u);
  EXPECT_NEAR(words[0].xMin, printable.left() + 0.4 * 72, 1.0);
  EXPECT_LE(words[0].xMax, printable.right() + 0.5);

  // A table that fits keeps portrait and 10 points without a question.
  test::ScriptedUserInterface quiet;
  FitPrinterFontToLine(std::string(80, '-'), 0.75f, true);
  EXPECT_TRUE(quiet.events.empty());
  EXPECT_FALSE(p.IsLandscape());
  EXPECT_FLOAT_EQ(p.FontSize(), 10.0f);
}

TEST_F(TextPrinterTest, ADiscardedDocumentLeavesTheOldFile) {
  {
    QFile f(pdf_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old printout");
  }
  Printer().Print("not wanted");
  EXPECT_TRUE(Printer().DocumentOpen());
  Printer().KillDoc();
  QFile f(pdf_);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("old printout"));
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
  // Ending a document that never began prints nothing.
  Printer().EndDoc();
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(TextPrinterTest, APrinterThatCannotBeUsedGivesError482) {
  Printer().UsePdfFile(dir_.filePath(QStringLiteral("missing/out.pdf")));
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      if (attempt == 0) Printer().Print("x");
      else Printer().BeginGraphics();
      FAIL() << "no error";
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.Number(), 482);
      EXPECT_STREQ(e.what(), "Printer error");
    }
    EXPECT_FALSE(Printer().DocumentOpen());
  }
}

}  // namespace
