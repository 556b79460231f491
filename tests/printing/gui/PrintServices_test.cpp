/*
 * Tests the output services end to end: text reports written to disk through a save dialog and the
 * File Exists form, PDF printouts whose file is chosen per printout, and graphs printed, saved as
 * metafiles or copied to the clipboard through OutputGraph. Each modal dialog is answered by an
 * action queued on the ModalAnswerer before the call that opens it, in the order the dialogs
 * appear. DialogSeen keeps what the last answered save dialog showed, and GraphWindow records each
 * call of its drawing member. The document, printer and settings are shared singletons, so each
 * test resets what it changes before it ends.
 */
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPageLayout>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QMessageBox>
#include <cmath>

#include "model/AppState.h"
#include "platform/CheckedMath.h"
#include "model/Document.h"
#include "model/AppSettings.h"
#include "model/DocumentRules.h"
#include "model/FlumeFileIO.h"
#include "model/FlmFixtures.h"
#include "ui/WindowHooks.h"
#include "ui/GraphWidget.h"
#include "platform/TestGraph.h"
#include "platform/gui/WmfDevice.h"
#include "printing/ReportFiles.h"
#include "printing/gui/OverWriteForm.h"
#include "printing/gui/PdfText.h"
#include "printing/gui/PrintServices.h"
#include "printing/gui/TextPrinter.h"
#include "support/ScriptedUserInterface.h"
#include "support/gui/LayoutFaults.h"
#include "support/gui/ModalAnswerer.h"

using namespace trovalin;

namespace {

// A missing or unreadable file reads as empty instead of failing, so a test can compare contents
// directly.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper only returns from this helper; the calling test goes on.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// What a save dialog showed before the test answered it.
struct DialogSeen {
  QString name;
  QString title;
  QStringList filters;
  // The first selected file at the moment the dialog appeared, which is the name the program
  // proposed; it is empty if nothing was selected.
  QString proposed;
  bool confirmsOverwrite = false;
};

// Fixture for outputs that go through dialogs; every dialog must be queued on answerer_ before the
// code under test shows it.
class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trailing slash matters: tests compare LastFolder with a path that ends in "/".
    App().LastFolder = (dir_.path() + "/").toStdString();
    // The flume's base name, Canal, is what the save dialogs propose, as "Canal.Txt" and
    // "Canal.Wmf" later show.
    Document().CurrentFlumePath = dir_.filePath(QStringLiteral("Canal.Flm")).toStdString();
    // An open flume, saved as it is: outputs need no question.
    Document().FlumeModified = false;
    Document().FlumeUntitled = false;
    Document().CurrentFlume.Revision = 1;  // a stored flume has a revision
    // The saved copies match the current ones, as for a flume that was just stored.
    Document().SavedFlume = Document().CurrentFlume;
    Document().SavedMeasuredData = Document().MeasuredData;
  }

  // The next save dialog chooses `path` (or is cancelled when it is empty).
  void ChooseInSaveDialog(const QString& path, std::function<void()> afterAccept = {}) {
    // The action is queued now and runs when the next modal widget appears; it fails the test if
    // that widget is not a file dialog.
    answerer_.Act([this, path, afterAccept](QWidget* w) {
      auto* d = qobject_cast<QFileDialog*>(w);
      ASSERT_NE(d, nullptr);
      seen_.name = d->objectName();
      seen_.title = d->windowTitle();
      seen_.filters = d->nameFilters();
      seen_.proposed = d->selectedFiles().value(0);
      // DontConfirmOverwrite cleared means the dialog itself asks before replacing a file.
      seen_.confirmsOverwrite = !d->testOption(QFileDialog::DontConfirmOverwrite);
      if (path.isEmpty()) {
        d->reject();
        return;
      }
      // Typed into the name box of the folder: selectFile with a path in another
      // folder races with the dialog's own directory loading.
      const QFileInfo info(path);
      // The folder is set first, so the name box then holds only the bare file name.
      d->setDirectory(info.absolutePath());
      // The test relies on Qt's widget-based dialog, whose name box carries this object name.
      auto* nameBox = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(nameBox, nullptr);
      nameBox->setText(info.fileName());
      static_cast<QDialog*>(d)->accept();  // the dialog's own accept checks the name
      // Runs after the choice but before the code under test writes, which lets a test change the
      // disk in between.
      if (afterAccept) afterAccept();
    });
  }
  // Clicks the File Exists button with the given index (0 appends, 1 overwrites, 2 cancels, as the
  // captions show) and keeps the path the form displayed.
  void AnswerFileExists(int button) {
    answerer_.Act([this, button](QWidget* w) {
      auto* f = qobject_cast<OverWriteForm*>(w);
      ASSERT_NE(f, nullptr);
      fileExistsShown_ = f->findChild<QLabel*>(QStringLiteral("PassToOverWrite"))->text();
      f->ResultBtn(button)->click();
    });
  }

  QTemporaryDir dir_;
  test::ModalAnswerer answerer_;
  DialogSeen seen_;
  QString fileExistsShown_;
};

// CRLF line ends, as the report file writes them; the append case expects three empty CRLF lines
// between this and the new text.
const QByteArray kOld = "User: x        V\r\nold table\r\n";

TEST_F(OutputTest, PrintToDiskReplacesAppendsOrCancels) {
  const struct {
    bool exists;
    // Unused, and given as -1, when the file does not exist, because then no File Exists form
    // appears.
    int button;  // of the "File Exists" dialog
    bool opens;
    QByteArray expected;
  } cases[] = {
      {false, -1, true, "new\r\n"},
      {true, 1, true, "new\r\n"},
      {true, 0, true, kOld + "\r\n\r\n\r\n" + "new\r\n"},
      {true, 2, false, kOld},
  };
  for (const auto& c : cases) {
    test::ScriptedUserInterface ui;
    // A subfolder, so the test can see LastFolder follow the folder that was chosen.
    const QString path = dir_.filePath(QStringLiteral("sub/Table.Txt"));
    QDir(dir_.path()).mkpath(QStringLiteral("sub"));
    // Every case uses the same path, so each starts by removing what the previous case left.
    QFile::remove(path);
    if (c.exists) WriteAll(path, kOld);
    fileExistsShown_.clear();
    ChooseInSaveDialog(path);
    // Queued after the save dialog because the File Exists form only appears once a name has been
    // chosen.
    if (c.exists) AnswerFileExists(c.button);
    TextReportFile file;
    ASSERT_EQ(OpenTextReportFile(file), c.opens) << c.button;
    if (c.opens) {
      file.WriteLine("new");
      file.Close();
    }
    EXPECT_EQ(ReadAll(path), c.expected) << c.button;
    EXPECT_EQ(fileExistsShown_, c.exists ? path : QString());
    // With no existing file, the choice reads as a plain overwrite.
    EXPECT_EQ(PrintServices().OverwriteChoice, c.exists ? c.button : kOverwriteFile);
    EXPECT_EQ(seen_.name, QStringLiteral("ComDlgSaveTxt"));
    EXPECT_EQ(seen_.title, QStringLiteral("Save Rating Table"));
    ASSERT_EQ(seen_.filters.size(), 2);
    EXPECT_TRUE(seen_.filters[0].startsWith(QStringLiteral("Text Files (*.Txt;*.Prn;*.Dat)")));
    // The text dialog does not ask about replacing, since the File Exists form asks instead and
    // also offers Append.
    EXPECT_FALSE(seen_.confirmsOverwrite);
    EXPECT_EQ(App().LastFolder, (dir_.path() + "/sub/").toStdString());
    EXPECT_TRUE(ui.events.empty());
    EXPECT_EQ(answerer_.Pending(), 0);
    // The next choice starts in the folder of this one.
    App().LastFolder = (dir_.path() + "/").toStdString();
  }
  // Taken from the last case: the flume's base name with the Txt extension, in the folder
  // LastFolder held when the dialog opened.
  EXPECT_EQ(seen_.proposed, dir_.filePath(QStringLiteral("Canal.Txt")));
}

TEST_F(OutputTest, CancelInTheSaveDialogOpensNothingAndAHiddenFileIsNoticed) {
  ChooseInSaveDialog(QString());
  TextReportFile file;
  EXPECT_FALSE(OpenTextReportFile(file));
  EXPECT_FALSE(file.IsOpen());

  // A dot-prefixed name is still seen as existing, so the form is shown; button 2 cancels and
  // leaves the old contents.
  const QString hidden = dir_.filePath(QStringLiteral(".hidden.Txt"));
  WriteAll(hidden, kOld);
  ChooseInSaveDialog(hidden);
  AnswerFileExists(2);
  // The same file object is reused after the failed open above.
  EXPECT_FALSE(OpenTextReportFile(file));
  EXPECT_EQ(fileExistsShown_, hidden);
  EXPECT_EQ(ReadAll(hidden), kOld);
}

// Shows the form directly, with no answerer, to check that only its three buttons can close it.
TEST_F(OutputTest, TheFileExistsDialogClosesOnlyOnAnAnswer) {
  OverWriteForm form;
  form.SetExistingFile(QStringLiteral("/home/ann/flumes/Canal rating table.Txt"));
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("File Exists"));
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(PrintServices().OverwriteAnswered);
  const QStringList captions = {QStringLiteral("&Append to Existing File"), QStringLiteral("&Overwrite Existing File"),
                                QStringLiteral("&Cancel")};
  // All three buttons share one object name and tell themselves apart by their Index property,
  // which matches their position.
  const auto buttons = form.findChildren<QPushButton*>(QStringLiteral("ResultBtn"));
  ASSERT_EQ(buttons.size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(form.ResultBtn(i)->text(), captions[i]);
    EXPECT_EQ(form.ResultBtn(i)->property("Index").toInt(), i);
  }
  ASSERT_NE(form.findChild<QWidget*>(QStringLiteral("OverWriteMsgBox")), nullptr);
  test::SaveScreenshot(&form, QStringLiteral("file-exists-dialog"));
  // An empty join means LayoutFaults found nothing to report.
  EXPECT_EQ(test::LayoutFaults(&form).join("\n").toStdString(), "");
  // Neither close() nor Escape hides the form; the check on the next line proves it.
  form.close();
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_TRUE(form.isVisible());
  form.ResultBtn(1)->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(PrintServices().OverwriteAnswered);
  EXPECT_EQ(PrintServices().OverwriteChoice, 1);
  // Shown again, it starts unanswered.
  form.show();
  EXPECT_FALSE(PrintServices().OverwriteAnswered);
  // Cancel closes the form again before it goes out of scope.
  form.ResultBtn(2)->click();
}

// Printing to PDF files, each printout asks for its file: the proposal is the
// flume's file name and the output, in the last folder used. A second
// printout of the same output proposes the same name, and the first file is
// replaced only after a Yes.
TEST_F(OutputTest, APdfPrintoutGoesWhereTheUserSaysAndNeverReplacesOneUnasked) {
  test::ScriptedUserInterface ui;
  // Each printout now asks for a file of its own.
  Printer().UsePdfFiles();
  // The flume lies in another folder, yet the proposal lands in dir_, the last folder used; the
  // name is the flume's base name, " - " and the output's name.
  Document().CurrentFlumePath = "/elsewhere/flumes/Canal 3.Flm";
  const QString first = dir_.filePath(QStringLiteral("Canal 3 - Wall Gage.pdf"));
  // Accepts without typing, so whatever the program proposed becomes the file.
  const auto acceptProposal = [this](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(d, nullptr);
    seen_.name = d->objectName();
    seen_.title = d->windowTitle();
    seen_.proposed = d->selectedFiles().value(0);
    seen_.confirmsOverwrite = !d->testOption(QFileDialog::DontConfirmOverwrite);
    // Later, so that a replace question is a modal of its own for the answerer.
    QTimer::singleShot(0, d, [d] { static_cast<QDialog*>(d)->accept(); });
  };
  answerer_.Act(acceptProposal);
  ASSERT_TRUE(PreparePrintout("Wall Gage"));
  EXPECT_EQ(seen_.name, QStringLiteral("ComDlgSavePdf"));
  EXPECT_EQ(seen_.title, QStringLiteral("Print to PDF File"));
  EXPECT_EQ(seen_.proposed, first);
  // Unlike the text report dialog, this one asks before replacing a file.
  EXPECT_TRUE(seen_.confirmsOverwrite);
  Printer().Print("the first printout");
  Printer().EndDoc();
  ASSERT_TRUE(QFile::exists(first));
  EXPECT_TRUE(test::PdfPages(first).value(0).contains(QStringLiteral("the first printout")));

  // No to the replace question, then Cancel: nothing is printed.
  answerer_.Act(acceptProposal);
  // The queued order follows the dialogs: accept the proposal, say No to the replace question,
  // then cancel the file dialog, which is still open after No.
  answerer_.AnswerMessage(QMessageBox::No);
  answerer_.Act([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_FALSE(PreparePrintout("Wall Gage"));
  EXPECT_EQ(seen_.proposed, first);
  // Only the replace question was shown as a message.
  EXPECT_EQ(answerer_.texts.size(), 1);
  EXPECT_EQ(answerer_.Pending(), 0);
  EXPECT_TRUE(test::PdfPages(first).value(0).contains(QStringLiteral("the first printout")));
  // A document begun without a file chosen for it is refused, not written anywhere.
  EXPECT_THROW(Printer().Print("unasked"), PlatformError);
  EXPECT_FALSE(Printer().DocumentOpen());

  // Yes replaces it.
  answerer_.Act(acceptProposal);
  answerer_.AnswerMessage(QMessageBox::Yes);
  ASSERT_TRUE(PreparePrintout("Wall Gage"));
  Printer().Print("the second printout");
  Printer().EndDoc();
  EXPECT_TRUE(test::PdfPages(first).value(0).contains(QStringLiteral("the second printout")));
  // Hidden files are listed too, so no temporary or second file was left beside the replaced one.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(first).fileName()});
  EXPECT_TRUE(ui.events.empty());

  // A fixed file (a run that nobody watches) needs no question.
  Printer().UsePdfFile(dir_.filePath(QStringLiteral("fixed.pdf")));
  EXPECT_TRUE(PreparePrintout("Wall Gage"));
  EXPECT_EQ(answerer_.Pending(), 0);
}

// A window with a graph control and its status button, whose drawing member
// records how it was called and at what size.
class GraphWindow : public QWidget {
 public:
  // Graph at 560 x 380 with the status button hidden under it; the filter records the button's
  // text each time it is shown.
  explicit GraphWindow(const QString& graphName) {
    resize(620, 460);
    graph = new GraphWidget(this);
    graph->setObjectName(graphName);
    graph->setGeometry(10, 10, 560, 380);
    status = new QPushButton(this);
    status->setObjectName(QStringLiteral("StatusButton"));
    status->setGeometry(10, 400, 200, 30);
    status->hide();
    status->installEventFilter(this);
    // Records the flags and the graph's size at the moment of drawing, then rebuilds the picture
    // for screen or print.
    graph->SetDrawingMember([this](bool forced, bool printing) {
      calls.push_back({forced, printing, graph->size()});
      test::BuildTestRatingGraph(graph->View(), 3, printing);
    });
    // Built once at the start, so saving and copying, which do not draw again, have a picture to
    // use.
    test::BuildTestRatingGraph(graph->View(), 3, false);
  }
  struct Call {
    bool forced, printing;
    QSize size;
  };
  std::vector<Call> calls;
  QStringList statusTexts;  // the button's text each time it was shown
  GraphWidget* graph;
  QPushButton* status;

 protected:
  // Returning false lets the button still receive every event it watches.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == status && e->type() == QEvent::Show) statusTexts << status->text();
    return false;
  }
};

// Prints to a fixed PDF file, so printing asks no question; portrait is set so that a test can see
// it come back after a landscape printout.
class GraphOutputTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    pdf_ = dir_.filePath(QStringLiteral("graph.pdf"));
    Printer().UsePdfFile(pdf_);
    Printer().SetLandscape(false);
  }
  // The status button is hidden, no wait cursor is left and the graph has its own size again.
  void ExpectCalmAfterwards(const GraphWindow& w) {
    EXPECT_FALSE(w.status->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(w.graph->size(), QSize(560, 380));
  }
  QString pdf_;
};

TEST_F(GraphOutputTest, APrintedGraphFillsTheCentredNinetyPercentOfOneLandscapePage) {
  test::ScriptedUserInterface ui;
  GraphWindow w(QStringLiteral("RatingGraph"));
  w.show();
  OutputGraph(kPrintGraph, w.graph, w.status);
  EXPECT_TRUE(ui.events.empty()) << (ui.events.empty() ? "" : ui.events[0].text);
  ExpectCalmAfterwards(w);
  EXPECT_EQ(w.statusTexts, QStringList{QStringLiteral("Printing...")});

  // Drawn once at the page's proportions with printing fonts, then again as before.
  ASSERT_EQ(w.calls.size(), 2u);
  // The landscape page lasts for the printout only: the user's portrait is back.
  EXPECT_FALSE(Printer().IsLandscape());
  // The printer is back to portrait, so the landscape page is computed from its layout here.
  QPageLayout landscape = Printer().Device().pageLayout();
  landscape.setOrientation(QPageLayout::Landscape);
  const QRectF page = landscape.paintRect(QPageLayout::Inch);
  EXPECT_TRUE(w.calls[0].forced && w.calls[0].printing);
  // The print drawing uses the page height in inches at 96 pixels each; a printable height of 7.5
  // inches gives 720 pixels.
  EXPECT_EQ(w.calls[0].size.height(), std::lround(page.height() * 96));
  EXPECT_NEAR(w.calls[0].size.width(), page.width() / page.height() * w.calls[0].size.height(), 1.0);
  EXPECT_TRUE(w.calls[1].forced && !w.calls[1].printing);
  EXPECT_EQ(w.calls[1].size, QSize(560, 380));
  EXPECT_EQ(w.graph->Picture().Frame.Fonts[0].SizePercent, 133);

  const test::PdfInfo info = test::ReadPdfInfo(pdf_);
  EXPECT_EQ(info.pages, 1);
  EXPECT_GT(info.width, info.height);

  // Everything drawn lies inside the centred 90 % of the printable area and fills it.
  const QRectF printable = landscape.paintRect(QPageLayout::Point);
  // The inner box leaves 5 % on each side; for a printable width of 720 points it starts 36 points
  // in and is 648 points wide.
  const QRectF inner(printable.left() + 0.05 * printable.width(), printable.top() + 0.05 * printable.height(),
                     0.9 * printable.width(), 0.9 * printable.height());
  const QString png = dir_.filePath(QStringLiteral("page"));
  // At 72 dots per inch one pixel is one point, so pixel bounds compare directly with rectangles
  // in points.
  QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                                 QStringLiteral("-singlefile"), pdf_, png});
  const QImage img(png + QStringLiteral(".png"));
  ASSERT_FALSE(img.isNull());
  test::KeepPicture(img, QStringLiteral("printed-graph-page"));
  QRect ink;
  // The ink box is the union of all pixels darker than gray 200.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < 200) ink |= QRect(x, y, 1, 1);
  // One pixel of slack allows for rounding in the rendering.
  EXPECT_GE(ink.left(), inner.left() - 1);
  EXPECT_GE(ink.top(), inner.top() - 1);
  EXPECT_LE(ink.right(), inner.right() + 1);
  EXPECT_LE(ink.bottom(), inner.bottom() + 1);
  EXPECT_GT(ink.width(), 0.9 * inner.width());
  EXPECT_GT(ink.height(), 0.9 * inner.height());
  // The graph's title is in the PDF as text, not only as drawing.
  EXPECT_TRUE(test::PdfPages(pdf_).value(0).contains(QStringLiteral("Test flume on the main canal - Revision 3")));
}

// A PDF file that cannot be made is a file that cannot be saved, told with its
// name and the reason.
TEST_F(GraphOutputTest, AFailedPrintoutIsShownAndEverythingComesBack) {
  test::ScriptedUserInterface ui;
  // The folder does not exist, so creating the PDF fails with ENOENT.
  const QString pdf = dir_.filePath(QStringLiteral("missing/graph.pdf"));
  Printer().UsePdfFile(pdf);
  GraphWindow w(QStringLiteral("RatingGraph"));
  OutputGraph(kPrintGraph, w.graph, w.status);
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].text, "File cannot be saved due to the following error:\n\n" + pdf.toStdString() + "\n" +
                                   std::strerror(ENOENT));
  EXPECT_EQ(ui.events[0].title, "Trovalin");
  EXPECT_EQ(ui.events[0].icon, MessageIcon::Exclamation);
  ExpectCalmAfterwards(w);
  // Even after the failure the graph is drawn for print and then drawn again for the screen.
  ASSERT_EQ(w.calls.size(), 2u);
  EXPECT_FALSE(w.calls[1].printing);
  EXPECT_FALSE(Printer().DocumentOpen());
}

TEST_F(GraphOutputTest, SavingWritesAMetafileUnderTheChosenName) {
  test::ScriptedUserInterface ui;
  GraphWindow w(QStringLiteral("EquationGraph"));
  w.show();
  const QString path = dir_.filePath(QStringLiteral("pictures/Canal.Wmf"));
  QDir(dir_.path()).mkpath(QStringLiteral("pictures"));
  ChooseInSaveDialog(path);
  OutputGraph(kSaveGraph, w.graph, w.status);
  EXPECT_TRUE(ui.events.empty());
  const QByteArray bytes = ReadAll(path);
  ASSERT_GE(bytes.size(), 4);
  EXPECT_EQ(bytes.left(4), QByteArray("\xD7\xCD\xC6\x9A", 4));
  EXPECT_EQ(bytes, w.graph->ToMetafile());
  EXPECT_EQ(seen_.name, QStringLiteral("ComDialogWMF"));
  EXPECT_EQ(seen_.title, QStringLiteral("Save WMF Graph"));
  ASSERT_EQ(seen_.filters.size(), 2);
  EXPECT_TRUE(seen_.filters[0].startsWith(QStringLiteral("Windows Metafiles (*.Wmf)")));
  EXPECT_EQ(seen_.proposed, dir_.filePath(QStringLiteral("Canal.Wmf")));
  EXPECT_TRUE(seen_.confirmsOverwrite);  // the dialog itself asks before replacing
  EXPECT_EQ(App().LastFolder, (dir_.path() + "/pictures/").toStdString());
  EXPECT_EQ(w.statusTexts, QStringList{QStringLiteral("Saving...")});
  EXPECT_TRUE(w.calls.empty());  // saving uses the picture as drawn
  ExpectCalmAfterwards(w);
}

// Cancelling the name ends the output before the status button is ever shown.
TEST_F(GraphOutputTest, CancellingTheNameLeavesNoFileNoMessageAndNoStatus) {
  test::ScriptedUserInterface ui;
  GraphWindow w(QStringLiteral("RatingGraph"));
  w.show();
  ChooseInSaveDialog(QString());
  OutputGraph(kSaveGraph, w.graph, w.status);
  EXPECT_TRUE(ui.events.empty());
  EXPECT_TRUE(w.statusTexts.isEmpty());
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
  ExpectCalmAfterwards(w);
}

TEST_F(GraphOutputTest, AFailedSaveSaysSoAndKeepsNothingHalfWritten) {
  test::ScriptedUserInterface ui;
  GraphWindow w(QStringLiteral("RatingGraph"));
  // The folder exists when the dialog checks the chosen name and is removed only after the choice
  // is accepted.
  const QString folder = dir_.filePath(QStringLiteral("gone"));
  QDir(dir_.path()).mkpath(QStringLiteral("gone"));
  const QString path = folder + QStringLiteral("/Canal.Wmf");
  // The folder disappears between the choice and the writing.
  ChooseInSaveDialog(path, [folder] { QDir(folder).removeRecursively(); });
  OutputGraph(kSaveGraph, w.graph, w.status);
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].text,
            "Could not save file " + path.toStdString() + "\n" + std::strerror(ENOENT) + " -- Error Code 76");
  EXPECT_EQ(ui.events[0].title, "File Save Error");
  // Unlike the failed printout, this message uses the Information icon and its own title.
  EXPECT_EQ(ui.events[0].icon, MessageIcon::Information);
  ExpectCalmAfterwards(w);
}

TEST_F(GraphOutputTest, CopyingPutsAnImageOfTheGraphsSizeOnTheClipboard) {
  test::ScriptedUserInterface ui;
  GraphWindow w(QStringLiteral("MeasuredGraph"));
  w.show();
  QGuiApplication::clipboard()->clear();
  OutputGraph(kCopyGraph, w.graph, w.status);
  EXPECT_TRUE(ui.events.empty());
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->hasImage());
  const QImage image = qvariant_cast<QImage>(data->imageData());
  EXPECT_EQ(image.size(), w.graph->size());
  // The clipboard may keep the image in another format, so the expected image is converted to
  // match it.
  EXPECT_EQ(image, w.graph->ToImage().convertToFormat(image.format()));
  // The clipboard also carries the metafile form of the graph.
  EXPECT_EQ(data->data(QStringLiteral("image/x-wmf")).left(4), QByteArray("\xD7\xCD\xC6\x9A", 4));
  EXPECT_EQ(w.statusTexts, QStringList{QStringLiteral("Copying Graph to Clipboard...")});
  ExpectCalmAfterwards(w);
}

TEST_F(GraphOutputTest, AFailedCopySaysSo) {
  test::ScriptedUserInterface ui;
  GraphWindow w(QStringLiteral("RatingGraph"));
  // The minimum size is cleared first so that the resize to 0 x 0 takes effect and copying fails.
  w.graph->setMinimumSize(0, 0);
  w.graph->resize(0, 0);
  OutputGraph(kCopyGraph, w.graph, w.status);
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].text, "The graph could not be copied to the clipboard.\nCan't open Clipboard -- Error Code 521");
  // The graph's size is not checked here, since the test shrank it on purpose.
  EXPECT_FALSE(w.status->isVisible());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Only the three known control names reach the drawing member; an unknown or empty name draws
// nothing.
TEST_F(GraphOutputTest, RedrawGraphCallsTheOwnerOfAKnownControlOnly) {
  const std::pair<const char*, bool> cases[] = {
      {"RatingGraph", true}, {"MeasuredGraph", true}, {"EquationGraph", true}, {"OtherGraph", false}, {"", false}};
  for (const auto& [name, called] : cases) {
    GraphWindow w(QString::fromLatin1(name));
    RedrawGraph(w.graph, true);
    RedrawGraph(w.graph, false);
    ASSERT_EQ(w.calls.size(), called ? 2u : 0u) << name;
    if (called) {
      EXPECT_TRUE(w.calls[0].forced && w.calls[0].printing);
      EXPECT_TRUE(w.calls[1].forced && !w.calls[1].printing);
    }
  }
}

// A graph saved or copied after the save that the output asked for is
// drawn again first: that save may give the flume another revision (Save As
// under a new name raises it), and the graph's title names the revision.
TEST_F(GraphOutputTest, ASaveOnTheWayHasTheGraphDrawnAgainBeforeItIsSavedOrCopied) {
  // Commands is shared, so the Save As command is kept and put back after the loop.
  const auto saveAs = Commands().DoMenuSaveAs;
  for (int16_t mode : {kSaveGraph, kCopyGraph}) {
    SCOPED_TRACE(mode);
    test::ScriptedUserInterface ui;
    FlumeDocument& d = Document();
    d.CurrentFlume.Revision = 5;
    d.CurrentFlume.FlumeName = "Imported canal";
    d.SavedFlume = d.CurrentFlume;
    // A flume with unsaved changes makes the output ask to save first; the Yes queued below
    // answers that question.
    d.FlumeModified = true;  // as an imported flume that was never saved
    const QString flume = dir_.filePath(QStringLiteral("saved %1.flm").arg(mode));
    // Save As is replaced so that it writes into the temporary folder.
    Commands().DoMenuSaveAs = [&] {
      std::string error;
      return SaveFlumeAs(d, flume.toStdString(), [&ui](std::string& e) { return WriteFlumeFile(e, ui); }, error);
    };
    GraphWindow w(QStringLiteral("RatingGraph"));
    std::vector<int> drawnRevisions;
    // Records the flume's revision at each drawing for the screen.
    w.graph->SetDrawingMember([&](bool, bool printing) {
      if (!printing) drawnRevisions.push_back(d.CurrentFlume.Revision);
      test::BuildTestRatingGraph(w.graph->View(), 3, printing);
    });
    w.show();
    ui.Answer(MessageAnswer::Yes);
    if (mode == kSaveGraph) ChooseInSaveDialog(dir_.filePath(QStringLiteral("graph.Wmf")));
    OutputGraph(mode, w.graph, w.status);
    EXPECT_EQ(answerer_.Pending(), 0);
    // The value read back from the written flume file must be the revision raised from 5 to 6, and
    // the graph must be drawn once, after that save, with it.
    const int16_t stored = test::I16At(test::ReadBytes(flume.toStdString()), 2 + 60);
    EXPECT_EQ(stored, 6);
    EXPECT_EQ(drawnRevisions, std::vector<int>{stored});
    // Saved already, the next output draws nothing again.
    if (mode == kSaveGraph) ChooseInSaveDialog(dir_.filePath(QStringLiteral("graph again.Wmf")));
    OutputGraph(mode, w.graph, w.status);
    EXPECT_EQ(answerer_.Pending(), 0);
    EXPECT_EQ(drawnRevisions.size(), 1u);
    EXPECT_EQ(ui.Messages().size(), 1u) << "one question, before the first output";
  }
  Commands().DoMenuSaveAs = saveAs;
  Document().FlumeModified = false;
}

TEST_F(GraphOutputTest, NothingIsOutputWhenTheChangedFlumeIsNotSaved) {
  test::ScriptedUserInterface ui;
  Document().FlumeModified = true;  // a change that has not been saved
  GraphWindow w(QStringLiteral("RatingGraph"));
  w.show();
  QGuiApplication::clipboard()->clear();
  for (int16_t mode : {kPrintGraph, kSaveGraph, kCopyGraph}) {
    // No to the save question cancels that output completely.
    ui.Answer(MessageAnswer::No);  // do not save: no output
    OutputGraph(mode, w.graph, w.status);
  }
  EXPECT_EQ(ui.Messages().size(), 3u);
  // rfind with position 0 returns 0 only when the message begins with this text.
  for (const std::string& m : ui.Messages()) EXPECT_EQ(m.rfind("This flume design has changed since it was last saved.", 0), 0u);
  EXPECT_TRUE(w.calls.empty());
  EXPECT_TRUE(w.statusTexts.isEmpty());
  EXPECT_FALSE(QFile::exists(pdf_));
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  EXPECT_TRUE(data == nullptr || !data->hasImage());
  EXPECT_EQ(answerer_.Pending(), 0);
  // The document is shared between tests, so its changed flag is cleared again.
  Document().FlumeModified = false;
}

}  // namespace
