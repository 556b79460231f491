#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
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
#include "hydraulics/Tailwater.h"
#include "model/DocumentRules.h"
#include "model/FlmFixtures.h"
#include "model/FlumeFileIO.h"
#include "model/Document.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "printing/ReportFiles.h"
#include "printing/gui/PdfText.h"
#include "printing/gui/TextPrinter.h"
#include "shell/ProgramWindowsState.h"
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
    ResetProgramWindowsState('.');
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

// The header line that names the file and its revision, as a flume file holds them.
QString StoredNameAndRevision(const QString& path) {
  const std::vector<uint8_t> bytes = test::ReadBytes(path.toStdString());
  const std::string name(reinterpret_cast<const char*>(bytes.data()) + 2, 60);
  return Q(TrimBlanks(name) + " - Revision " + std::to_string(test::I16At(bytes, 2 + 60)));
}

// An output that must save first and is saved under a new name prints,
// writes or copies the header of the file it saved to, with the revision
// that file holds; the window shows that text too. (Built before the save,
// the text named the file opened, which still holds the older revision.)
TEST_F(ReportFormTest, AnOutputThatSavesFirstNamesTheFileAndTheRevisionThatHoldWhatItPrints) {
  enum class Output { Print, Disk, Copy };
  const struct {
    int report;
    Output output;
    const char* button;
  } cases[] = {
      {0, Output::Disk, "CmdPrintToDisk"},
      {1, Output::Disk, "CmdPrintToDisk"},
      {0, Output::Print, "CmdPrint"},
      {1, Output::Copy, "CmdClipboard"},
  };
  const auto saveAs = Commands().DoMenuSaveAs;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " of report " + std::to_string(c.report));
    const QString opened = dir_.filePath(QStringLiteral("v1_stationary.flm"));
    const QString renamed = dir_.filePath(QStringLiteral("renamed.flm"));
    const QString text = dir_.filePath(QStringLiteral("report.txt"));
    for (const QString& f : {opened, renamed, text, pdf_}) QFile::remove(f);
    ASSERT_TRUE(QFile::copy(Q(test::FlmFixturePath("v1_stationary")), opened));
    test::ScriptedUserInterface ui;
    ASSERT_EQ(LoadFlumeFile(opened.toStdString(), ComputeTailwaterDepth, ui), FlumeLoadResult::Loaded);
    Document().FlumeOpen = true;
    // Save As to the name the user types.
    Commands().DoMenuSaveAs = [&] {
      std::string error;
      return SaveFlumeAs(Document(), renamed.toStdString(), [&ui](std::string& e) { return WriteFlumeFile(e, ui); },
                         error);
    };

    ReportForm form;
    form.SelectReport(c.report);
    // Not modal here, so the only modal window the answerer can meet is the file dialog.
    form.setWindowModality(Qt::NonModal);
    form.show();
    QApplication::processEvents();
    auto* box = form.findChild<QPlainTextEdit*>("ReportTxt");
    const QString before = box->toPlainText().split('\n').value(1);
    ASSERT_TRUE(before.endsWith(QStringLiteral("v1_stationary.flm - Revision 18"))) << before.toStdString();

    test::ModalAnswerer answerer;
    ui.Answer(MessageAnswer::Yes);  // to the question to save first
    if (c.output == Output::Disk) {
      answerer.Act([text](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        d->setDirectory(QFileInfo(text).absolutePath());
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(text).fileName());
        static_cast<QDialog*>(d)->accept();
      });
    }
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(form.findChild<QPushButton*>(c.button), Qt::LeftButton);
    EXPECT_EQ(answerer.Pending(), 0);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0], kEnsureSavedQuestion);

    const QString header = StoredNameAndRevision(renamed);
    EXPECT_TRUE(header.endsWith(QStringLiteral("renamed.flm - Revision 18"))) << header.toStdString();
    EXPECT_EQ(test::I16At(test::ReadBytes(opened.toStdString()), 2 + 60), 17) << "the opened file is as it was";
    EXPECT_EQ(box->toPlainText().split('\n').value(1), header) << "the window's own text";
    EXPECT_EQ(form.ReportText(), box->toPlainText().replace('\n', QStringLiteral("\r\n")).toStdString());
    QString output;
    if (c.output == Output::Disk) {
      QFile f(text);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      output = QString::fromUtf8(f.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    } else if (c.output == Output::Print) {
      output = test::PdfPages(pdf_).join('\n');
    } else {
      output = QApplication::clipboard()->text();
    }
    EXPECT_TRUE(output.contains(header + '\n')) << output.left(300).toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("v1_stationary"))) << output.left(300).toStdString();
    form.done(0);
  }
  Commands().DoMenuSaveAs = saveAs;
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
