#include <gtest/gtest.h>

#include <QDir>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPageLayout>
#include <QTemporaryDir>
#include <QPageSize>
#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#include <cmath>

#include "model/AppState.h"
#include "platform/CheckedMath.h"
#include "model/FlumeRecord.h"
#include "model/AppSettings.h"
#include "printing/ReportText.h"
#include "printing/gui/PdfPrinterTest.h"
#include "printing/gui/PdfText.h"
#include "printing/gui/TextPrinter.h"
#include "support/ChildProcess.h"
#include "support/gui/ModalAnswerer.h"
#include "support/ScriptedUserInterface.h"

using namespace trovalin;

namespace {

using TextPrinterTest = test::PdfPrinterTest;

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
  const QRectF printable = p.Device().pageLayout().paintRect(QPageLayout::Point);
  p.EndDoc();
  // Landscape lasts for that printout only.
  EXPECT_FALSE(p.IsLandscape());
  const test::PdfInfo info = test::ReadPdfInfo(pdf_);
  EXPECT_GT(info.width, info.height);
  // The printed rule starts 0.4 inch inside the printable area and ends inside it.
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

// The PDF file goes through the atomic writer: a folder that is missing is
// the system's file error, and no document stays open.
TEST_F(TextPrinterTest, AFileThatCannotBeMadeIsAFileError) {
  Printer().UsePdfFile(dir_.filePath(QStringLiteral("missing/out.pdf")));
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      if (attempt == 0) Printer().Print("x");
      else Printer().BeginGraphics();
      FAIL() << "no error";
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.Number(), 76);
      EXPECT_STREQ(e.what(), std::strerror(ENOENT));
    }
    EXPECT_FALSE(Printer().DocumentOpen());
  }
}

// What may not be written is refused with the system's message before
// anything is drawn, also through a link, and stays as it was; a named pipe
// is named for what it is.
TEST_F(TextPrinterTest, APdfFileThatMayNotBeWrittenIsRefusedAndKept) {
  ::chmod(QFile::encodeName(dir_.path()).constData(), 0777);
  const QString readOnly = dir_.filePath(QStringLiteral("kept.pdf"));
  {
    QFile f(readOnly);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("the old printout");
  }
  ::chmod(QFile::encodeName(readOnly).constData(), 0444);
  const QString link = dir_.filePath(QStringLiteral("link.pdf"));
  ASSERT_TRUE(QFile::link(readOnly, link));
  const QString pipe = dir_.filePath(QStringLiteral("pipe.pdf"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
  const struct {
    QString path;
    int number;
    std::string message;
    bool asUser;  // permissions count only for a user who is not the superuser
  } cases[] = {{readOnly, 70, std::strerror(EACCES), true},
               {link, 70, std::strerror(EACCES), true},
               {pipe, 75, "Is a named pipe (FIFO), not a regular file", false}};
  for (const auto& c : cases) {
    const auto attempt = [&] {
      Printer().UsePdfFile(c.path);
      try {
        Printer().Print("replaced");
        Printer().EndDoc();
      } catch (const PlatformError& e) {
        return e.Number() == c.number && e.what() == c.message && !Printer().DocumentOpen() ? 0 : 1;
      }
      return 2;
    };
    const int result = c.asUser ? test::RunInChild([&] { return test::BecomeOrdinaryUser() ? attempt() : 100; })
                                : attempt();
    EXPECT_EQ(result, 0) << c.path.toStdString();
  }
  QFile kept(readOnly);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("the old printout"));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(), 3);
}

// A replaced printout keeps the old file's permissions; a new one gets the
// user's usual ones (umask), not the private ones of a temporary file.
TEST_F(TextPrinterTest, APdfPrintoutKeepsTheOldModeOrTakesTheUmask) {
  const QString old = dir_.filePath(QStringLiteral("old.pdf"));
  {
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  ::chmod(QFile::encodeName(old).constData(), 0664);
  const mode_t mask = ::umask(027);
  for (const QString& path : {old, dir_.filePath(QStringLiteral("new.pdf"))}) {
    Printer().UsePdfFile(path);
    Printer().Print("x");
    Printer().EndDoc();
  }
  ::umask(mask);
  struct stat a {}, b {};
  ASSERT_EQ(::stat(QFile::encodeName(old).constData(), &a), 0);
  ASSERT_EQ(::stat(QFile::encodeName(dir_.filePath(QStringLiteral("new.pdf"))).constData(), &b), 0);
  EXPECT_EQ(a.st_mode & 07777, 0664u);
  EXPECT_EQ(b.st_mode & 07777, 0640u);
}

// The PDF engine writes whole points (A4 as 595 x 842); the file carries the
// sheet's exact size in either orientation, and sizes that are whole stay.
TEST_F(TextPrinterTest, APdfPageHasTheSheetsExactSize) {
  const struct {
    QPageSize::PageSizeId id;
    QPageLayout::Orientation orientation;
    double width, height;  // points
  } cases[] = {{QPageSize::A4, QPageLayout::Portrait, 595.28, 841.89},
               {QPageSize::A4, QPageLayout::Landscape, 841.89, 595.28},
               {QPageSize::A3, QPageLayout::Portrait, 841.89, 1190.55},
               {QPageSize::Letter, QPageLayout::Portrait, 612, 792},
               {QPageSize::Letter, QPageLayout::Landscape, 792, 612}};
  for (const auto& c : cases) {
    Printer().Device().setPageSize(QPageSize(c.id));
    Printer().Device().setPageOrientation(c.orientation);
    Printer().Print("x");
    Printer().NewPage();
    Printer().Print("y");
    Printer().EndDoc();
    const test::PdfInfo info = test::ReadPdfInfo(pdf_);
    EXPECT_EQ(info.pages, 2);
    EXPECT_NEAR(info.width, c.width, 0.005) << c.width;
    EXPECT_NEAR(info.height, c.height, 0.005) << c.height;
    EXPECT_EQ(test::PdfPages(pdf_).join(QString()).simplified(), QStringLiteral("x y"));
  }
  Printer().Device().setPageSize(QPageSize(QPageSize::A4));
  Printer().Device().setPageOrientation(QPageLayout::Portrait);
}

// "Print to PDF file" chosen in the printer dialog: every printout then asks
// for its file (the dialog's own file name is not used), and the settings keep
// the choice. Cancel changes nothing.
TEST_F(TextPrinterTest, ThePrinterDialogsPdfChoiceMakesEachPrintoutAskAndIsRemembered) {
  Settings().PrinterName = "Office_Laser";
  test::ModalAnswerer answerer;
  answerer.Act([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_FALSE(ChooseProgramPrinter(nullptr));
  EXPECT_EQ(Printer().FixedPdfFile(), pdf_);
  EXPECT_EQ(Settings().PrinterName, "Office_Laser");

  QStringList listed;
  answerer.Act([&](QWidget* w) {
    auto* printers = w->findChild<QComboBox*>(QStringLiteral("printers"));
    ASSERT_NE(printers, nullptr);
    for (int i = 0; i < printers->count(); ++i) listed << printers->itemText(i);
    printers->setCurrentIndex(printers->count() - 1);  // the PDF file comes last
    // The dialog wants a file of its own; one that does not exist asks nothing.
    if (auto* file = w->findChild<QLineEdit*>(QStringLiteral("filename"))) {
      file->setText(dir_.filePath(QStringLiteral("dialog.pdf")));
    }
    qobject_cast<QDialog*>(w)->accept();
  });
  EXPECT_TRUE(ChooseProgramPrinter(nullptr));
  ASSERT_FALSE(listed.isEmpty());
  EXPECT_TRUE(listed.back().contains(QStringLiteral("PDF"))) << listed.back().toStdString();
  EXPECT_TRUE(Printer().PrintsToPdf());
  EXPECT_TRUE(Printer().FixedPdfFile().isEmpty());
  EXPECT_EQ(Printer().DeviceName(), QStringLiteral("Print to PDF file"));
  EXPECT_EQ(Settings().PrinterName, kPdfFilePrinter);
  EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("dialog.pdf"))));
  EXPECT_EQ(answerer.Pending(), 0);
}

// A fixed-width report of 80 columns on A4 with 15 mm margins: at 12 points
// its lines would end 209.6 mm from the printable left, past the printable
// right; fitted, they end inside it, at the largest size that allows.
TEST_F(TextPrinterTest, AnEightyColumnReportFitsThePrintableWidthInForce) {
  TextPrinter& p = Printer();
  p.Device().setPageSize(QPageSize(QPageSize::A4));
  p.Device().setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
  const std::string line = "Row" + std::string(74, '-') + "end";
  const std::string text = "short\r\n" + line + "\r\n" + line;
  FitPrinterFontToText(p, text, 12, "Courier New");
  EXPECT_LT(p.FontSize(), 12.0f);
  EXPECT_LE(p.TextWidth(line), p.ScaleWidth());
  const float fitted = p.FontSize();
  p.SetFontSize(static_cast<float>(fitted + 0.1));
  EXPECT_GT(p.TextWidth(line), p.ScaleWidth());  // a tenth larger would not fit
  p.SetFontSize(fitted);
  p.Print(text);
  const QRectF printable = p.Device().pageLayout().paintRect(QPageLayout::Point);
  p.EndDoc();
  int ends = 0;
  for (const test::PdfWord& w : test::PdfWords(pdf_)) {
    // The PDF engine rounds its printable origin to whole points, which moves
    // a line by up to half a point.
    EXPECT_LE(w.xMax, printable.right() + 1.0) << w.text.toStdString();
    if (w.text.endsWith(QStringLiteral("end"))) ++ends;
  }
  EXPECT_EQ(ends, 2);
}

}  // namespace
