// The outputs of the Rating Tables window that leave the screen: the graph
// printed, saved as a metafile (read back by an independent reader) and
// copied; the ditchrider's table printed and read back from the PDF.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "hydraulics/RatingFixtures.h"
#include "model/Document.h"
#include "model/NumberFormat.h"
#include "model/AppSettings.h"
#include "ui/GraphWidget.h"
#include "platform/gui/SvgReadBack.h"
#include "printing/gui/PdfText.h"
#include "printing/gui/TextPrinter.h"
#include "rating/RatingTestSupport.h"
#include "rating/gui/RatingForm.h"
#include "rating/gui/RatingWindowFixture.h"
#include "support/gui/ModalAnswerer.h"

namespace trovalin {
namespace {

// Each test gets a flume with a head range of 0.05 to 0.5 by 0.01, a path inside a temporary
// directory, and a printer that writes to out.pdf there, so every output can be read back.
class RatingOutputTest : public ratingtest::RatingWindowTest<RatingForm> {
 protected:
  void SetUp() override {
    OpenFlume([](FlumeRecord& f) {
      f.Description = "Output flume";
      f.FlumeName = "output.flm";
      f.Revision = 5;
      f.RatingHeadMin = 0.05f;
      f.RatingHeadMax = 0.5f;
      f.RatingHeadIncrement = 0.01f;
    });
    Document().CurrentFlumePath = dir.filePath("output.flm").toStdString();
    pdf = dir.filePath("out.pdf");
    // The printer is redirected before the window is shown.
    Printer().UsePdfFile(pdf);
    ShowWindow();
  }
  // QTemporaryDir deletes itself and the files written in it when the fixture is destroyed.
  QTemporaryDir dir;
  QString pdf;
  test::ModalAnswerer answerer;
};

// Print on tab 2 must give one landscape page carrying the graph's title and discharge caption.
TEST_F(RatingOutputTest, GraphIsPrintedSavedAndCopied) {
  Tab(2);
  form->CmdPrint_Click();
  const test::PdfInfo info = test::ReadPdfInfo(pdf);
  EXPECT_EQ(info.pages, 1);
  EXPECT_GT(info.width, info.height);  // landscape
  const QString page = test::PdfPages(pdf).value(0);
  EXPECT_TRUE(page.contains("Output flume - Revision 5"));
  EXPECT_TRUE(page.contains("Discharge, cu. m/s"));

  const QString wmf = dir.filePath("graph.Wmf");
  // The save dialog is answered by pointing it at the temporary directory, typing graph.Wmf into
  // its name box and accepting.
  answerer.Act([wmf](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(d, nullptr);
    const QFileInfo target(wmf);
    d->setDirectory(target.absolutePath());
    auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(target.fileName());
    static_cast<QDialog*>(d)->accept();
  });
  form->findChild<QPushButton*>("CmdSaveGraph")->click();
  auto* graph = form->findChild<GraphWidget*>("RatingGraph");
  ASSERT_TRUE(QFileInfo::exists(wmf));
  // The metafile is read back at the graph widget's own size, and some element must carry the
  // title.
  const test::SvgReadBack svg = test::ReadBackMetafile(wmf, graph->width(), graph->height());
  ASSERT_TRUE(svg.ok) << svg.error.toStdString();
  bool title = false;
  for (const test::SvgElement& e : svg.elements) title = title || e.text.contains("Output flume - Revision 5");
  EXPECT_TRUE(title);

  // Clearing first means a non-null image can only come from the copy.
  QApplication::clipboard()->clear();
  form->CmdClipboard_Click();
  EXPECT_FALSE(QApplication::clipboard()->image().isNull());
}

// On tab 3 the table prints in portrait, and each page carries its own page number.
TEST_F(RatingOutputTest, DitchTablePrintsEveryReadingOnceInPortrait) {
  Tab(3);
  const DitchTableData& d = form->Rules().Ditch;
  ASSERT_TRUE(d.DitchTableComputed);
  form->CmdPrint_Click();
  const test::PdfInfo info = test::ReadPdfInfo(pdf);
  EXPECT_LT(info.width, info.height);
  const QStringList pages = test::PdfPages(pdf);
  ASSERT_GE(pages.size(), 1);
  // This is the number of rows expected between the table's head limits.
  const int32_t rows = DitchRowCount(d, d.HeadMin, d.HeadMax);
  int seen = 0;
  for (int p = 0; p < pages.size(); ++p) {
    EXPECT_TRUE(pages[p].contains(QString("Page %1").arg(p + 1)));
    for (const QString& line : pages[p].split('\n')) {
      // Only lines holding "| " are table rows, and a row's label is the text before the bar.
      if (!line.contains("| ")) continue;
      const QString label = line.left(line.indexOf("| ")).trimmed();
      // Here `seen` both counts the matches and picks the next label expected (1-based), so labels
      // must appear in order and a missing one leaves the count below `rows`. A label may also be
      // printed with a trailing point.
      const QString want = QString::fromStdString(FormatNumber(DitchRowLabel(d, seen + 1), d.DitchHeadFormat));
      if (label == want || label == want + ".") ++seen;
    }
  }
  EXPECT_EQ(seen, rows);
  EXPECT_TRUE(pages.back().contains("Summary of Warning Messages"));
}

// On tab 1, Shift with a right click copies tab-delimited text, while a plain right click copies
// the report with its warnings and no tabs.
TEST_F(RatingOutputTest, RightClickOnCopyWithShiftCopiesTheTabText) {
  Tab(1);
  QApplication::clipboard()->clear();
  auto* copy = form->findChild<QPushButton*>("CmdClipboard");
  QTest::mouseClick(copy, Qt::RightButton, Qt::ShiftModifier);
  EXPECT_TRUE(QApplication::clipboard()->text().contains('\t'));
  QApplication::clipboard()->clear();
  QTest::mouseClick(copy, Qt::RightButton, Qt::NoModifier);
  EXPECT_TRUE(QApplication::clipboard()->text().contains("Summary of Warning Messages"));
  EXPECT_FALSE(QApplication::clipboard()->text().contains('\t'));
  Tab(2);
  // The clipboard is preset so that an unchanged "kept" shows Shift with a right click on tab 2
  // copies nothing.
  QApplication::clipboard()->setText("kept");
  QTest::mouseClick(copy, Qt::RightButton, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "kept");
}

}  // namespace
}  // namespace trovalin
