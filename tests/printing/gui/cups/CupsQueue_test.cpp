// Printing through a real print system: a CUPS server of the test's own, with
// a PDF queue (cups-pdf), started for this program and stopped afterwards. A
// one-page wall gage and the printer calibration bar go through the queue as
// any printout does, and the PDF the queue makes is measured: marks at true
// scale, to a tenth of a millimetre.
//
// A printout for a queue that has gone, or while the server is stopped, is
// told, names the printer and leaves nothing in the queue; the calibration
// then asks for no measurement.
//
// Where the server cannot be had (CUPS not installed, not run as the
// superuser) the tests say why and skip, and the run shows as skipped. Run as
// the superuser with CUPS installed, a server that does not come up fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "gages/GageDrawing.h"
#include "gages/GageFixtures.h"
#include "gages/gui/GagePrinting.h"
#include "gages/gui/PdfRaster.h"
#include "gages/gui/PrnCalForm.h"
#include "gages/gui/ReportForm.h"
#include "model/AppSettings.h"
#include "model/Document.h"
#include "printing/gui/PdfText.h"  // ReadPdfInfo
#include "printing/gui/PrintJob.h"
#include "printing/gui/PrintedOutputs.h"
#include "printing/gui/PrintServices.h"
#include "printing/gui/TextPrinter.h"
#include "support/ScriptedUserInterface.h"
#include "support/SmallFileSystem.h"
#include "support/gui/ModalAnswerer.h"
#include "support/gui/SkippedRun.h"
#include "ui/GraphWidget.h"

using namespace trovalin;

namespace {

const QString kQueue = QStringLiteral("TrovalinTestPdf");
const QString kCupsd = QStringLiteral("/usr/sbin/cupsd");
const QString kLpadmin = QStringLiteral("/usr/sbin/lpadmin");
const QString kLpstat = QStringLiteral("/usr/bin/lpstat");
const QString kBackend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
const QString kPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");

bool WriteText(const QString& path, const QString& text) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(text.toUtf8());
  return true;
}

// A CUPS server in a temporary folder, listening on a socket there only, with
// one cups-pdf queue. Clients of this process reach it through CUPS_SERVER.
class CupsServer {
 public:
  CupsServer() {
    if (!QFileInfo::exists(kCupsd)) {
      why_ = kCupsd + QStringLiteral(" is missing: CUPS is not installed (scripts/install-deps installs cups, "
                                     "cups-client and printer-driver-cups-pdf)");
      return;
    }
    if (::geteuid() != 0) {
      why_ = QStringLiteral("cupsd runs the cups-pdf backend only as the superuser, and this test is not run as root");
      return;
    }
    // From here on the server can be had, and a failure is one of the set-up.
    possible_ = true;
    for (const QString& file : {kLpadmin, kLpstat, kBackend, kPpd}) {
      if (!QFileInfo::exists(file)) {
        why_ = file + QStringLiteral(" is missing: scripts/install-deps installs cups, cups-client and "
                                     "printer-driver-cups-pdf");
        return;
      }
    }
    if (!root_.isValid()) {
      why_ = QStringLiteral("no temporary folder for the server");
      return;
    }
    // The server's filters run as user lp: the folders must let them in.
    ::chmod(QFile::encodeName(root_.path()).constData(), 0755);
    for (const char* sub : {"conf", "spool", "cache", "state", "log", "tmp"}) QDir(root_.path()).mkpath(sub);
    // Filters write their temporary files as lp.
    ::chmod(QFile::encodeName(root_.filePath(QStringLiteral("tmp"))).constData(), 01777);
    socket_ = root_.filePath(QStringLiteral("cups.sock"));
    const QString conf = root_.filePath(QStringLiteral("conf"));
    WriteText(conf + QStringLiteral("/cupsd.conf"),
              QStringLiteral("LogLevel warn\nListen %1\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                  .arg(socket_));
    WriteText(conf + QStringLiteral("/cups-files.conf"),
              QStringLiteral("ServerRoot %1/conf\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                             "TempDir %1/tmp\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                             "PageLog %1/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                             "FileDevice No\nUser lp\nGroup lp\nSystemGroup root lpadmin\n")
                  .arg(root_.path()));
    // The queue's own cups-pdf configuration (cups-pdf reads it from its
    // folder by the name in the device URI) sends its files into the server's
    // folder, apart from the user's and from any other run's.
    out_ = root_.filePath(QStringLiteral("pdf"));
    QDir().mkpath(out_);
    instance_ = QStringLiteral("trovalin-test-%1").arg(::getpid());
    pdfConf_ = QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(instance_);
    if (!WritePdfConf()) return;
    if (!Start() || !AddQueue()) return;
    ::setenv("CUPS_SERVER", QFile::encodeName(socket_).constData(), 1);
    ready_ = true;
  }

  // Starts cupsd on the server's folder and waits for its socket.
  bool Start() {
    const QString conf = root_.filePath(QStringLiteral("conf"));
    cupsd_.setProcessChannelMode(QProcess::MergedChannels);
    cupsd_.start(kCupsd, {QStringLiteral("-f"), QStringLiteral("-c"), conf + QStringLiteral("/cupsd.conf"),
                          QStringLiteral("-s"), conf + QStringLiteral("/cups-files.conf")});
    if (!cupsd_.waitForStarted(10000)) {
      why_ = QStringLiteral("cupsd did not start: ") + cupsd_.errorString();
      return false;
    }
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(socket_) && cupsd_.state() == QProcess::Running && clock.elapsed() < 15000) {
      QThread::msleep(50);
    }
    if (!QFileInfo::exists(socket_)) {
      cupsd_.waitForFinished(100);
      why_ = QStringLiteral("cupsd did not open its socket: ") + QString::fromLocal8Bit(cupsd_.readAll()) + ErrorLog();
      return false;
    }
    return true;
  }

  bool Running() const { return cupsd_.state() == QProcess::Running; }

  // Ends cupsd; its socket goes with it.
  void Stop() {
    if (cupsd_.state() == QProcess::NotRunning) return;
    cupsd_.terminate();
    if (!cupsd_.waitForFinished(10000)) {
      cupsd_.kill();
      cupsd_.waitForFinished(5000);
    }
  }

  bool AddQueue() {
    return Admin({QStringLiteral("-p"), kQueue, QStringLiteral("-E"), QStringLiteral("-v"),
                  QStringLiteral("cups-pdf:/") + instance_, QStringLiteral("-P"), kPpd});
  }
  bool RemoveQueue() { return Admin({QStringLiteral("-x"), kQueue}); }

  ~CupsServer() {
    Stop();
    if (!pdfConf_.isEmpty()) QFile::remove(pdfConf_);
    // The spool, the queue, its files and the logs go with the temporary folder.
  }

  bool Ready() const { return ready_; }
  // Whether this machine can run the server (CUPS installed, run as root): a
  // server that then does not come up is a fault of the set-up.
  bool Possible() const { return possible_; }
  QString Why() const { return why_; }

  // The PDF files in the queue's output folder.
  QSet<QString> OutputFiles() const {
    QSet<QString> files;
    for (const QFileInfo& f : QDir(out_).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files)) {
      files.insert(f.absoluteFilePath());
    }
    return files;
  }

  // Waits until the queue has finished its jobs and returns the one new PDF
  // file that appeared after `before`; empty, with the reason in `why`, when
  // none did.
  QString AwaitOutput(const QSet<QString>& before, QString& why) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 120000) {
      QProcess stat;
      stat.start(kLpstat, {QStringLiteral("-h"), socket_, QStringLiteral("-o"), kQueue});
      stat.waitForFinished(10000);
      const bool idle = stat.readAllStandardOutput().trimmed().isEmpty();
      QSet<QString> added = OutputFiles() - before;
      if (idle && added.size() == 1) return *added.begin();
      if (idle && clock.elapsed() > 20000) break;
      QThread::msleep(200);
    }
    why = QStringLiteral("no PDF appeared in ") + out_ + ErrorLog();
    return {};
  }

 private:
  // The system's cups-pdf configuration with the server's output folder.
  bool WritePdfConf() {
    QFile system(QStringLiteral("/etc/cups/cups-pdf.conf"));
    QString text;
    if (system.open(QIODevice::ReadOnly)) {
      for (const QString& line : QString::fromUtf8(system.readAll()).split(QLatin1Char('\n'))) {
        if (!line.trimmed().startsWith(QLatin1String("Out "))) text += line + QLatin1Char('\n');
      }
    }
    text += QStringLiteral("Out %1\n").arg(out_);
    if (!WriteText(pdfConf_, text)) {
      why_ = QStringLiteral("cannot write ") + pdfConf_;
      pdfConf_.clear();
      return false;
    }
    return true;
  }

  bool Admin(QStringList arguments) {
    QProcess admin;
    admin.setProcessChannelMode(QProcess::MergedChannels);
    admin.start(kLpadmin, QStringList{QStringLiteral("-h"), socket_} + arguments);
    if (!admin.waitForFinished(30000) || admin.exitCode() != 0) {
      why_ = QStringLiteral("lpadmin ") + arguments.join(QLatin1Char(' ')) + QStringLiteral(" failed: ") +
             QString::fromLocal8Bit(admin.readAll()) + ErrorLog();
      return false;
    }
    return true;
  }

  QString ErrorLog() const {
    QFile log(root_.filePath(QStringLiteral("log/error_log")));
    return log.open(QIODevice::ReadOnly) ? QStringLiteral("\n") + QString::fromUtf8(log.readAll()) : QString();
  }

  QTemporaryDir root_;
  QProcess cupsd_;
  QString socket_;
  QString out_;
  QString instance_;
  QString pdfConf_;
  bool ready_ = false;
  bool possible_ = false;
  QString why_;
};

class CupsQueueTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::EndSkippedRunAsSkipped();
    server_ = new CupsServer;
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    if (!server_->Ready()) {
      // Where the server can be had it must come up: one that does not is a
      // fault of the machine's set-up, not a reason to pass.
      if (server_->Possible()) FAIL() << "The test's print server did not come up: " << server_->Why().toStdString();
      GTEST_SKIP() << "No print system for this test: " << server_->Why().toStdString();
    }
    ASSERT_TRUE(Printer().UsePrinter(kQueue)) << "the program's printer does not list the queue";
    Printer().Device().setPageSize(QPageSize(QPageSize::A4));
    Printer().Device().setPageOrientation(QPageLayout::Portrait);
    gagetest::OpenSavedDefaultFlume("Printed through the queue");
    Settings().ActivePrinterRatio = 1;
    Settings().GageLabelsFont = "Arial";
    Settings().GageNotesFont = "Arial";
  }
  void TearDown() override {
    Printer().UsePdfFiles();
    // What a case took away comes back for the next.
    if (server_->Ready() && (!server_->Running() || queueRemoved_)) {
      EXPECT_TRUE(server_->Running() || server_->Start()) << server_->Why().toStdString();
      EXPECT_TRUE(server_->AddQueue()) << server_->Why().toStdString();
    }
  }

  static CupsServer* server_;
  bool queueRemoved_ = false;
};

CupsServer* CupsQueueTest::server_ = nullptr;

// The dark run of the tick near the level y (mm from the sheet's top), on the
// column `x` mm from the left.
double TickCentre(const QString& pdf, double x, double y, double& thickness) {
  test::PdfRegion r(pdf, 1, x - 2, y - 4, 4, 8);
  EXPECT_TRUE(r.Valid());
  const auto [top, bottom] = r.ColumnRun(x, y);
  thickness = bottom - top;
  return (top + bottom) / 2;
}

// The printer dialog lists the system's queues and the PDF file after them;
// the queue chosen there is the program's printer and goes into the settings.
TEST_F(CupsQueueTest, ThePrinterDialogListsTheQueueAndTheChoiceIsKept) {
  Printer().UsePdfFiles();
  Settings().PrinterName = kPdfFilePrinter;
  test::ModalAnswerer answerer;
  QStringList listed;
  answerer.Act([&](QWidget* w) {
    auto* printers = w->findChild<QComboBox*>(QStringLiteral("printers"));
    ASSERT_NE(printers, nullptr);
    for (int i = 0; i < printers->count(); ++i) listed << printers->itemText(i);
    printers->setCurrentIndex(printers->findText(kQueue));
    test::SaveScreenshot(w, QStringLiteral("CMDialogPrint_cups"));
    qobject_cast<QDialog*>(w)->accept();
  });
  ASSERT_TRUE(ChooseProgramPrinter(nullptr));
  EXPECT_TRUE(listed.contains(kQueue)) << listed.join(QStringLiteral(", ")).toStdString();
  EXPECT_TRUE(listed.back().contains(QStringLiteral("PDF"))) << listed.join(QStringLiteral(", ")).toStdString();
  EXPECT_EQ(Printer().DeviceName(), kQueue);
  EXPECT_FALSE(Printer().PrintsToPdf());
  EXPECT_EQ(Settings().PrinterName, kQueue.toStdString());
  // A print queue needs no file question.
  EXPECT_TRUE(PreparePrintout("Wall Gage"));
  EXPECT_EQ(answerer.Pending(), 0);
}

TEST_F(CupsQueueTest, AOnePageWallGageThroughTheQueueMeasuresTrue) {
  test::ScriptedUserInterface ui;
  const PrinterPage page = PageInForce();
  const QSet<QString> before = server_->OutputFiles();
  const RatingRowList rows = gagetest::HeadRows(20, 0.01f);  // 0 to 0.20 m by 0.01
  ASSERT_TRUE(PrintWallGage(0, 0, 0, 2, rows, 4, 0, ConditionFlags{}));
  EXPECT_TRUE(ui.Messages().empty());
  QString why;
  const QString pdf = server_->AwaitOutput(before, why);
  ASSERT_FALSE(pdf.isEmpty()) << why.toStdString();
  ASSERT_EQ(test::ReadPdfInfo(pdf).pages, 1);
  // Each tick's level stands 1000 x its head above the zero level, 12 mm
  // above the printable bottom; the ticks end 18 mm inside the printable right.
  const double x = page.Printable.right() - 18 - 12;
  for (int i = 2; i <= 21; ++i) {
    const double level = page.Printable.bottom() - 12 - 1000.0 * rows(i).HeadAtGage;
    const GageTickKind kind = TickKindOf(i, 4, 0);
    double thickness = 0;
    EXPECT_NEAR(TickCentre(pdf, x, level, thickness), level, 0.1) << i;
    EXPECT_NEAR(thickness, kind == GageTickKind::Labelled ? 3 : kind == GageTickKind::Medium ? 1.8 : 1.2, 0.1) << i;
  }
}

TEST_F(CupsQueueTest, TheCalibrationBarThroughTheQueueHasItsNominalLength) {
  const PrinterPage page = PageInForce();
  const QSet<QString> before = server_->OutputFiles();
  const float nominal = PrintPrinterTest();
  QString why;
  const QString pdf = server_->AwaitOutput(before, why);
  ASSERT_FALSE(pdf.isEmpty()) << why.toStdString();
  // A 2 mm bar ending 18 mm inside the printable right, from 12 mm below the printable top.
  const double right = page.Printable.right() - 18;
  test::PdfRegion r(pdf, 1, right - 7, page.Printable.top(), 10, page.Printable.height());
  ASSERT_TRUE(r.Valid());
  const double middle = page.Printable.top() + 12 + 500 * nominal;
  const auto [top, bottom] = r.ColumnRun(right - 1, middle);
  EXPECT_NEAR(top, page.Printable.top() + 12, 0.1);
  EXPECT_NEAR(bottom - top, 1000 * nominal, 0.1);
  const auto [left, end] = r.RowRun(right - 1, middle);
  EXPECT_NEAR(end, right, 0.1);
  EXPECT_NEAR(end - left, 2, 0.1);
}

// The print commands of the windows, each as the user starts it: the
// calibration's test line, a report, a table's pages and a wall gage. Each
// records what the user was shown.
struct PrintCommand {
  const char* name;
  std::function<void()> run;
  const char* question = nullptr;  // asked (and answered Yes) before it prints
};

std::vector<PrintCommand> PrintCommands() {
  return {
      {"calibration test line",
       [] {
         PrnCalForm form;
         form.show();
         QApplication::processEvents();
         form.CmdTestPrinter_Click();
       }},
      {"flume data report",
       [] {
         ReportForm form;
         form.show();
         QApplication::processEvents();
         form.CmdPrint_Click();
       }},
      {"rating table pages",
       [] {
         PrintReportPages([](int, bool) { return std::vector<std::vector<std::string>>{{"Rating table", "1  2  3"}}; },
                          "1  2  3", true, ReportAsTrappedError("CmdPrint_Click"));
       }},
      {"graph",
       [] {
         GraphWidget graph;
         graph.setObjectName(QStringLiteral("PrintedGraph"));
         graph.resize(560, 380);
         QPushButton status;
         OutputGraph(kPrintGraph, &graph, &status);
       }},
      {"flume drawing", test::PrintFlumeDrawing, test::kPrintFlumeDrawingQuestion},
      {"wall gage",
       [] {
         try {
           PrintWallGage(0, 0, 0, 2, gagetest::HeadRows(20, 0.01f), 4, 0, ConditionFlags{});
         } catch (const std::exception& e) {
           ReportPrinterError(e);
         }
       }},
  };
}

// Runs a command that must not reach the queue: it says so in one plain box
// that names the printer, and asks nothing more (no measurement, no trapped
// error with its way out of the program).
void ExpectToldThatNothingWasPrinted(const PrintCommand& command, const std::string& message) {
  SCOPED_TRACE(command.name);
  test::ScriptedUserInterface ui;
  if (command.question != nullptr) ui.Answer(MessageAnswer::Yes);
  test::ModalAnswerer boxes;  // a box outside the host would otherwise wait for ever
  boxes.AnswerMessage(QMessageBox::Ok);
  command.run();
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('\n')).toStdString();
  // The printing notice may come and go; nothing else is shown or asked.
  std::vector<test::ShownEvent> told;
  for (const test::ShownEvent& e : ui.events) {
    if (e.kind != test::ShownEvent::Busy && e.kind != test::ShownEvent::BusyEnd) told.push_back(e);
  }
  if (command.question != nullptr) {
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front().text, command.question);
    told.erase(told.begin());
  }
  ASSERT_EQ(told.size(), 1u);
  const test::ShownEvent& shown = told.front();
  EXPECT_EQ(shown.kind, test::ShownEvent::Message);
  EXPECT_EQ(shown.title, "Printer error");
  EXPECT_EQ(shown.text, message);
  EXPECT_EQ(shown.text.find("Error Code"), std::string::npos) << shown.text;
}

}  // namespace

namespace {

// A queue deleted after it was chosen: every print command says that nothing
// was printed, and nothing reaches the queue. Made again, the queue prints.
TEST_F(CupsQueueTest, APrintoutForAQueueThatHasGoneIsToldAndNothingIsMeasured) {
  const QSet<QString> before = server_->OutputFiles();
  ASSERT_TRUE(server_->RemoveQueue()) << server_->Why().toStdString();
  queueRemoved_ = true;
  for (const PrintCommand& command : PrintCommands()) {
    ExpectToldThatNothingWasPrinted(command, "Nothing was printed: the printer \"TrovalinTestPdf\" is no longer among "
                                             "the system's printers. Choose a printer in Printer Setup.");
  }
  EXPECT_EQ(server_->OutputFiles(), before);

  // The same name made again is a present queue: the test line is printed
  // and only then measured.
  ASSERT_TRUE(server_->AddQueue()) << server_->Why().toStdString();
  queueRemoved_ = false;
  ASSERT_TRUE(Printer().UsePrinter(kQueue));
  test::ScriptedUserInterface ui;
  ui.AnswerInput(std::string("25"));
  PrintCommands().front().run();
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events.front().kind, test::ShownEvent::Input);
  EXPECT_TRUE(ui.Messages().empty());
  QString why;
  EXPECT_FALSE(server_->AwaitOutput(before, why).isEmpty()) << why.toStdString();
}

// With the print server stopped the same is told; started again, it prints.
TEST_F(CupsQueueTest, APrintoutWhileThePrintServerIsStoppedIsTold) {
  const QSet<QString> before = server_->OutputFiles();
  server_->Stop();
  for (const PrintCommand& command : PrintCommands()) {
    ExpectToldThatNothingWasPrinted(command, "Nothing was printed: the print system does not answer, so the printout "
                                             "could not be handed to the printer \"TrovalinTestPdf\".");
  }
  EXPECT_EQ(server_->OutputFiles(), before);

  ASSERT_TRUE(server_->Start()) << server_->Why().toStdString();
  ASSERT_TRUE(server_->AddQueue()) << server_->Why().toStdString();
  test::ScriptedUserInterface ui;
  PrintCommands().back().run();
  EXPECT_TRUE(ui.Messages().empty());
  QString why;
  EXPECT_FALSE(server_->AwaitOutput(before, why).isEmpty()) << why.toStdString();
}

// With the temporary folder on a full disk, the printout cannot be written
// whole before it goes to the queue: every print command says so, and no
// blank or cut-off page reaches the queue. With room again, the queue gets
// its job.
TEST_F(CupsQueueTest, APrintoutThatCannotBeSpooledIsToldAndNothingIsMeasured) {
  QTemporaryDir dir;
  ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
  const std::string folder = QFile::encodeName(dir.filePath(QStringLiteral("tmp"))).toStdString();
  test::SmallFileSystem disk(folder, 64, 01777);
  ASSERT_TRUE(disk.Mounted());
  {
    const int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
  }
  const QByteArray oldTmp = qgetenv("TMPDIR");
  const bool hadTmp = qEnvironmentVariableIsSet("TMPDIR");
  qputenv("TMPDIR", QByteArray::fromStdString(folder));
  const QSet<QString> before = server_->OutputFiles();
  for (const PrintCommand& command : PrintCommands()) {
    ExpectToldThatNothingWasPrinted(command, "Nothing was printed: the printout could not be written to the temporary "
                                             "folder " + folder + " (" + std::strerror(ENOSPC) + "), so it was not "
                                             "handed to the printer.");
  }
  // Nothing is left in the temporary folder but what filled it.
  EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("filler")});
  if (hadTmp) {
    qputenv("TMPDIR", oldTmp);
  } else {
    qunsetenv("TMPDIR");
  }
  EXPECT_EQ(server_->OutputFiles(), before);

  test::ScriptedUserInterface ui;
  ui.AnswerInput(std::string("25"));
  PrintCommands().front().run();
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events.front().kind, test::ShownEvent::Input);
  QString why;
  EXPECT_FALSE(server_->AwaitOutput(before, why).isEmpty()) << why.toStdString();
}

}  // namespace

namespace {

// The first word of a PDF page with its box, as the text extractor reads it.
test::PdfWord FirstWord(const QString& pdf) {
  const std::vector<test::PdfWord> words = test::PdfWords(pdf);
  return words.empty() ? test::PdfWord{} : words.front();
}

// A landscape printout (a graph's page) goes to the queue as the printer's
// own engine sends one: the same sheet, turned the same way, the mark at the
// same place.
TEST_F(CupsQueueTest, ALandscapePrintoutReachesTheQueueAsTheEnginesOwnJobDoes) {
  Printer().SetLandscape(true);
  const QPageLayout layout = Printer().Device().pageLayout();
  const auto mark = [](QPainter& p) {
    p.setFont(QFont(QStringLiteral("Arial"), 20));
    p.drawText(QPointF(600, 900), QStringLiteral("Mark"));
  };
  const QSet<QString> before = server_->OutputFiles();
  QPainter& painter = Printer().BeginGraphics();
  mark(painter);
  Printer().EndDoc();
  QString why;
  const QString ours = server_->AwaitOutput(before, why);
  ASSERT_FALSE(ours.isEmpty()) << why.toStdString();

  QPrinter engine(QPrinter::HighResolution);
  engine.setPrinterName(kQueue);
  engine.setPageLayout(layout);
  const QSet<QString> between = server_->OutputFiles();
  QPainter own;
  ASSERT_TRUE(own.begin(&engine));
  mark(own);
  own.end();
  const QString theirs = server_->AwaitOutput(between, why);
  ASSERT_FALSE(theirs.isEmpty()) << why.toStdString();

  const test::PdfInfo a = test::ReadPdfInfo(ours);
  const test::PdfInfo b = test::ReadPdfInfo(theirs);
  EXPECT_EQ(a.pages, 1);
  EXPECT_NEAR(a.width, b.width, 0.5);
  EXPECT_NEAR(a.height, b.height, 0.5);
  const test::PdfWord x = FirstWord(ours);
  const test::PdfWord y = FirstWord(theirs);
  EXPECT_FALSE(x.text.isEmpty());
  EXPECT_EQ(x.text, y.text);
  EXPECT_NEAR(x.xMin, y.xMin, 0.1);
  EXPECT_NEAR(x.yMin, y.yMin, 0.1);
  EXPECT_NEAR(x.xMax, y.xMax, 0.1);
  EXPECT_NEAR(x.yMax, y.yMax, 0.1);
}

}  // namespace
