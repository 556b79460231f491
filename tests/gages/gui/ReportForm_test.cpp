#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "design/DesignReviewReport.h"
#include "gages/FlumeDataReport.h"
#include "gages/GageFixtures.h"
#include "gages/gui/ReportForm.h"
#include "model/Document.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "printing/ReportFiles.h"
#include "printing/gui/PdfText.h"
#include "printing/gui/TextPrinter.h"
#include "support/ScriptedUserInterface.h"
#include "support/gui/LayoutFaults.h"
#include "support/gui/ModalAnswerer.h"
#include "ui/QtText.h"
#include "ui/WindowHooks.h"

using namespace trovalin;

namespace {

// The text without its "Printed: " line, which carries the time it was built.
QString Timeless(QString text) {
  QStringList lines = text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split('\n');
  lines.erase(std::remove_if(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith("Printed: "); }),
              lines.end());
  return lines.join('\n');
}

class ReportFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaultAppSettings();
    gagetest::OpenSavedDefaultFlume("Report window test");
    pdf_ = dir_.filePath(QStringLiteral("report.pdf"));
    Printer().UsePdfFile(pdf_);
    Printer().Device().setPageSize(QPageSize(QPageSize::A4));
  }
  void TearDown() override { Printer().KillDoc(); }
  QTemporaryDir dir_;
  QString pdf_;
};

// Building the report lets events run. One that closes the window (a key
// the user gave as it opened) ends its loop: built inside the show, before
// the loop began, it left the loop waiting on a hidden window.
TEST_F(ReportFormTest, ClosedAsItOpensTheWindowLeavesItsLoop) {
  ReportForm form;
  QMetaObject::invokeMethod(&form, [&form] { form.done(QDialog::Rejected); }, Qt::QueuedConnection);
  // Should the loop go on with the window hidden, the test ends it itself.
  int passesHidden = 0;
  bool leftByItself = true;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (form.isVisible() || ++passesHidden < 1000) return;
    leftByItself = false;
    watch.stop();
    // A hidden dialog's loop ends only as the dialog hides.
    form.show();
    form.done(QDialog::Rejected);
  });
  watch.start(0);
  form.exec();
  EXPECT_TRUE(leftByItself) << "the loop went on with the window hidden";
  EXPECT_FALSE(form.isVisible());
}

TEST_F(ReportFormTest, ShowsTheCoreTextOfEitherReport) {
  ReportForm form;
  form.show();
  QApplication::processEvents();
  auto* box = form.findChild<QPlainTextEdit*>("ReportTxt");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Flume Data Report"));
  EXPECT_EQ(Timeless(box->toPlainText()), Timeless(Q(BuildFlumeDataReport(Document().CurrentFlume))));
  EXPECT_EQ(box->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_TRUE(box->isReadOnly());
  test::SaveScreenshot(&form, QStringLiteral("ReportForm-data"));

  QTest::mouseClick(form.findChild<QRadioButton*>("ReportOption_1"), Qt::LeftButton);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Flume Design Review"));
  FlumeRecord copy = Document().CurrentFlume;
  EXPECT_EQ(Timeless(box->toPlainText()), Timeless(Q(BuildDesignReviewReport(copy))));
  test::SaveScreenshot(&form, QStringLiteral("ReportForm-review"));
  EXPECT_EQ(test::LayoutFaultsAtAnySize(&form, "ReportForm").join("\n").toStdString(), "");
}

// Back from its own Printer Setup the window builds its report again, as
// at every activation, so the printout carries the header as it is then: the
// time it was printed, and here the user name the setup's stand-in changed.
TEST_F(ReportFormTest, PrinterSetupBuildsTheReportAgainForWhatPrints) {
  ReportForm form;
  form.show();
  QApplication::processEvents();
  auto* box = form.findChild<QPlainTextEdit*>("ReportTxt");
  ASSERT_NE(box, nullptr);
  const std::string user = App().UserName;
  ASSERT_NE(user, "P. Setup");
  const auto setup = Commands().mnuPrintSetup_Click;
  Commands().mnuPrintSetup_Click = [] { App().UserName = "P. Setup"; };
  QTest::mouseClick(form.findChild<QPushButton*>("CmdPrintSetup"), Qt::LeftButton);
  Commands().mnuPrintSetup_Click = setup;
  EXPECT_TRUE(box->toPlainText().startsWith(QStringLiteral("User: P. Setup"))) << box->toPlainText().left(80).toStdString();
  QTest::mouseClick(form.findChild<QPushButton*>("CmdPrint"), Qt::LeftButton);
  App().UserName = user;
  const QStringList pages = test::PdfPages(pdf_);
  ASSERT_FALSE(pages.isEmpty());
  EXPECT_TRUE(pages.front().contains(QStringLiteral("User: P. Setup"))) << pages.front().left(200).toStdString();
  form.done(0);
}

TEST_F(ReportFormTest, ALongReportRunsOnOverPagesWithEveryLineOnce) {
  std::string text;
  for (int i = 1; i <= 150; ++i) {
    if (i > 1) text += "\r\n";
    text += "Report line " + std::to_string(1000 + i);
  }
  PrintReportText(text);
  const QStringList pages = test::PdfPages(pdf_);
  ASSERT_GE(pages.size(), 3);
  QStringList seen;
  for (const QString& page : pages) {
    for (const QString& line : page.split('\n')) {
      if (line.trimmed().startsWith(QStringLiteral("Report line "))) seen << line.trimmed();
    }
  }
  ASSERT_EQ(seen.size(), 150);
  for (int i = 1; i <= 150; ++i) EXPECT_EQ(seen[i - 1], QStringLiteral("Report line %1").arg(1000 + i));
}

TEST_F(ReportFormTest, CopyAsksFirstWhenTextIsSelectedAndKeepsTheSelection) {
  test::ScriptedUserInterface ui;
  ReportForm form;
  form.show();
  QApplication::processEvents();
  auto* box = form.findChild<QPlainTextEdit*>("ReportTxt");
  auto* copy = form.findChild<QPushButton*>("CmdClipboard");
  QApplication::clipboard()->setText(QStringLiteral("before"));
  QTextCursor c = box->textCursor();
  c.setPosition(10);
  c.setPosition(25, QTextCursor::KeepAnchor);
  box->setTextCursor(c);
  ui.Answer(MessageAnswer::Cancel);
  QTest::mouseClick(copy, Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].substr(0, 56), "This operation copies the entire report to the clipboard");

  ui.Answer(MessageAnswer::Ok);
  QTest::mouseClick(copy, Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->text(), box->toPlainText());
  EXPECT_EQ(box->textCursor().selectionStart(), 10);
  EXPECT_EQ(box->textCursor().selectionEnd(), 25);

  c.clearSelection();
  c.setPosition(40);
  box->setTextCursor(c);
  QApplication::clipboard()->setText(QStringLiteral("before"));
  QTest::mouseClick(copy, Qt::LeftButton);
  EXPECT_EQ(ui.Messages().size(), 2u);  // no question without a selection
  EXPECT_EQ(QApplication::clipboard()->text(), box->toPlainText());
  EXPECT_FALSE(box->textCursor().hasSelection());
  EXPECT_EQ(box->textCursor().position(), 40);
}

TEST_F(ReportFormTest, AppendingToAFileAddsThreeEmptyLinesBeforeTheReport) {
  ReportForm form;
  form.show();
  QApplication::processEvents();
  const QString path = dir_.filePath(QStringLiteral("report.txt"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old\r\n");
  }
  // What "Print to Disk" does once the user chose the file and "Append".
  TextReportFile file;
  ASSERT_TRUE(OpenTextReportFileAt(path.toStdString(), kAppendToFile, file));
  file.WriteLine(form.ReportText());
  file.Close();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().toStdString(), "old\r\n\r\n\r\n\r\n" + form.ReportText() + "\r\n");
}

}  // namespace
