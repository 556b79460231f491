// A file that cannot be written is an expected event: the "Print to Disk"
// commands and the PDF printouts tell it in a plain message with the file's
// name and the system's reason, keep the old file, and the program goes on.
// The disk is a small file system filled up; only the superuser may mount
// one, so the tests need root (as CI runs them).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSize>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "gages/GageFixtures.h"
#include "gages/gui/ReportForm.h"
#include "gages/gui/WallGageForm.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Document.h"
#include "printing/ReportFiles.h"
#include "printing/gui/PdfText.h"
#include "printing/gui/PrintJob.h"
#include "printing/gui/PrintedOutputs.h"
#include "printing/gui/OverWriteForm.h"
#include "printing/gui/TextPrinter.h"
#include "rating/gui/RatingOutputs.h"
#include "shell/ProgramWindowsState.h"
#include "support/ScriptedUserInterface.h"
#include "support/SmallFileSystem.h"
#include "support/gui/ModalAnswerer.h"
#include "ui/ErrorReporter.h"

using namespace trovalin;

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

class WriteFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "a full disk can be mounted only by the superuser";
    ResetProgramWindowsState('.');
    gagetest::OpenSavedDefaultFlume("Write failure test");
    Document().CurrentFlumePath = dir_.filePath(QStringLiteral("Canal.Flm")).toStdString();
    disk_ = std::make_unique<test::SmallFileSystem>(dir_.filePath(QStringLiteral("disk")).toStdString(), 64);
    ASSERT_TRUE(disk_->Mounted());
    App().LastFolder = disk_->Folder() + "/";
    table_ = dir_.filePath(QStringLiteral("disk/Table.Txt"));
    pdf_ = dir_.filePath(QStringLiteral("disk/Report.pdf"));
    WriteAll(table_, kOldTable);
    WriteAll(pdf_, kOldPdf);
    // The rest of the disk is taken.
    const int fd = ::open((disk_->Folder() + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
    Printer().UsePdfFile(pdf_);
    Printer().Device().setPageSize(QPageSize(QPageSize::A4));
    ClearProgramExitRequest();
  }
  void TearDown() override {
    Printer().KillDoc();
    ClearProgramExitRequest();
    disk_.reset();
  }

  // The save dialog of "Print to Disk" chooses the old table, and the "File
  // Exists" dialog is answered with Overwrite.
  void ChooseTheOldTable(test::ModalAnswerer& answerer) {
    answerer.Act([this](QWidget* w) {
      auto* d = qobject_cast<QFileDialog*>(w);
      ASSERT_NE(d, nullptr) << w->metaObject()->className();
      const QFileInfo info(table_);
      d->setDirectory(info.absolutePath());
      auto* nameBox = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(nameBox, nullptr);
      nameBox->setText(info.fileName());
      static_cast<QDialog*>(d)->accept();
    });
    answerer.Act([](QWidget* w) {
      auto* f = qobject_cast<OverWriteForm*>(w);
      ASSERT_NE(f, nullptr) << w->metaObject()->className();
      f->ResultBtn(kOverwriteFile)->click();
    });
  }

  // What the user was told, and that nothing else was shown (the answer kept
  // for a trapped-error box is still unused), nothing is left on the disk and
  // the old files are as they were.
  void ExpectToldThatTheFileCannotBeSaved(const QString& file, const test::ModalAnswerer& answerer) {
    const std::string told = std::string("File cannot be saved due to the following error:\n\n") +
                             file.toStdString() + "\n" + std::strerror(ENOSPC);
    EXPECT_EQ(ui_.Messages(), std::vector<std::string>{told});
    for (const test::ShownEvent& e : ui_.events) EXPECT_NE(e.kind, test::ShownEvent::TrappedError) << e.text;
    EXPECT_TRUE(answerer.texts.isEmpty()) << answerer.texts.join("|").toStdString();
    EXPECT_EQ(answerer.Pending(), 1);
    EXPECT_FALSE(ProgramExitRequested());
    EXPECT_EQ(ReadAll(table_), kOldTable);
    EXPECT_EQ(ReadAll(pdf_), kOldPdf);
    QStringList left = QDir(QString::fromStdString(disk_->Folder())).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left.join(' ').toStdString(), "Report.pdf Table.Txt filler");
  }

  static inline const QByteArray kOldTable = "User: x        V\r\nold table\r\n";
  static inline const QByteArray kOldPdf = "%PDF-1.4 an old printout\n%%EOF\n";
  QTemporaryDir dir_;
  std::unique_ptr<test::SmallFileSystem> disk_;
  QString table_;
  QString pdf_;
  test::ScriptedUserInterface ui_;
};

// The rating, equation and measured-data windows share this "Print to Disk";
// the report window and the wall-gage window have their own.
TEST_F(WriteFailureTest, PrintToDiskOnAFullDiskIsToldWithTheFileAndTheReason) {
  const struct {
    const char* window;
    std::function<void()> printToDisk;
  } cases[] = {
      {"rating table", [] { WriteReportToDisk("Flume Rating Table\r\n0.05  0.0123", "PrintRatingTableToDisk"); }},
      {"report",
       [] {
         ReportForm form;
         form.setWindowModality(Qt::NonModal);  // the dialogs it opens are the modal ones here
         form.show();
         QApplication::processEvents();
         form.CmdPrintToDisk_Click();
       }},
      {"wall gages",
       [] {
         WallGageForm form;
         form.setWindowModality(Qt::NonModal);
         form.show();
         QApplication::processEvents();
         form.CmdPrintToDisk_Click();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    ui_.events.clear();
    test::ModalAnswerer answerer;
    ChooseTheOldTable(answerer);
    answerer.AnswerMessage(QMessageBox::Ok);  // for a trapped-error box, which must not come
    c.printToDisk();
    ExpectToldThatTheFileCannotBeSaved(table_, answerer);
  }
}

// The PDF engine says nothing when its file cannot be written; the printout
// is told as a file that could not be saved, not as a printer error.
TEST_F(WriteFailureTest, APdfPrintoutOnAFullDiskIsToldWithTheFileAndTheReason) {
  const struct {
    const char* printout;
    std::function<void()> print;
    const char* question = nullptr;  // asked, and answered Yes, before it prints
  } cases[] = {
      {"report",
       [] {
         ReportForm form;
         form.setWindowModality(Qt::NonModal);  // the dialogs it opens are the modal ones here
         form.show();
         QApplication::processEvents();
         form.CmdPrint_Click();
       }},
      {"rating table",
       [] {
         PrintReportPages([](int, bool) { return std::vector<std::vector<std::string>>{{"Flume Rating Table", "0.05"}}; },
                          "------", true, ReportAsTrappedError("PrintRatingTable"));
       }},
      // A drawing's page is written in pieces larger than the engine's buffer.
      {"flume drawing", test::PrintFlumeDrawing, test::kPrintFlumeDrawingQuestion},
  };
  // Runs the printout, answering its question, and leaves only what it told afterwards.
  const auto print = [this](const auto& c) {
    ui_.events.clear();
    if (c.question != nullptr) ui_.Answer(MessageAnswer::Yes);
    c.print();
    if (c.question != nullptr) {
      ASSERT_FALSE(ui_.Messages().empty());
      EXPECT_EQ(ui_.Messages().front(), c.question);
      const auto asked = std::find_if(ui_.events.begin(), ui_.events.end(),
                                      [](const test::ShownEvent& e) { return e.kind == test::ShownEvent::Message; });
      ui_.events.erase(asked);
    }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printout);
    test::ModalAnswerer answerer;
    answerer.AnswerMessage(QMessageBox::Ok);  // for a trapped-error box, which must not come
    print(c);
    ExpectToldThatTheFileCannotBeSaved(pdf_, answerer);
  }
  // With room on the disk again, the same printouts are written whole: the
  // failed ones left nothing behind in the printer.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(disk_->Folder() + "/filler")));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printout);
    print(c);
    EXPECT_TRUE(ui_.Messages().empty()) << ui_.Messages().front();
    EXPECT_EQ(test::ReadPdfInfo(pdf_).pages, 1);
  }
}

}  // namespace
