/*
 * Builds and shows either the flume data report or the flume design review of the open flume,
 * picked with two radio buttons, and sends that text to the printer, to a text file or to the
 * clipboard. BuildReport writes text_ from CurrentFlume and stores that flume in builtFrom_. Every
 * output first passes ReportSavedForOutput, which requires a saved flume and rebuilds the text
 * when a save changed the flume. A showing queues ShowReport instead of building at once, and the
 * close box deletes the window so that a later showing gets a fresh one.
 */
#include "gages/gui/ReportForm.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "design/DesignReviewReport.h"
#include "ui/WindowPlacement.h"
#include "ui/Dialogs.h"
#include "ui/BusyPointer.h"
#include "ui/WindowInstance.h"
#include "ui/AfterHandler.h"
#include "ui/ErrorReporter.h"
#include "gages/gui/GagePrinting.h"
#include "gages/FlumeDataReport.h"
#include "model/ChangeDetection.h"
#include "platform/CheckedMath.h"
#include "model/Document.h"
#include "platform/UserInterface.h"
#include "model/AppSettings.h"
#include "printing/PrinterFonts.h"
#include "printing/ReportFiles.h"
#include "printing/gui/PrintJob.h"
#include "printing/gui/PrintServices.h"
#include "printing/gui/TextPrinter.h"
#include "ui/QtText.h"
#include "ui/WindowHooks.h"

namespace trovalin {
namespace {

constexpr int kDesignWidth = 9420;
constexpr int kDesignHeight = 6900;

}  // namespace

// Runs inside the print job that CmdPrint_Click starts, so printing errors reach the handler
// passed to RunPrintJob.
void PrintReportText(const std::string& text) {
  TextPrinter& p = Printer();
  // At most 12 points, and smaller where the widest line would not fit.
  FitPrinterFontToText(p, text, 12, Settings().ReportsFont);
  // Called after the fit and before the first line is printed.
  RefreshPrinterFont();
  for (int i = 0; i < 3; ++i) p.Print("");
  p.Print(text);
  // EndDoc closes the job once the whole text has gone out.
  p.EndDoc();
}

ReportForm::ReportForm(QWidget* parent) : QDialog(parent) {
  SetUpModalDialog(this, "ReportForm", "Flume Data Report");

  auto* frame = new QGroupBox("Report Selection");
  auto* frameLayout = new QHBoxLayout(frame);
  // Index 0 is the data report and index 1 the design review; SelectReport, ShowReport and
  // BuildReport all test option_[1].
  const char* captions[2] = {"&Flume Data Report", "Flume Design Re&view"};
  for (int i = 0; i < 2; ++i) {
    auto* o = new QRadioButton(QString::fromUtf8(captions[i]));
    o->setObjectName(QStringLiteral("ReportOption_%1").arg(i));
    option_[static_cast<std::size_t>(i)] = o;
    // A click rebuilds even on the option that is already checked, so the text gets a fresh build.
    connect(o, &QRadioButton::clicked, this, [this] { ShowReport(); });
    frameLayout->addWidget(o);
  }
  frameLayout->addStretch(1);
  // A fresh instance starts on the data report; the close box deletes the instance, so the next
  // showing starts here too.
  option_[0]->setChecked(true);

  box_ = new QPlainTextEdit;
  box_->setObjectName("ReportTxt");
  box_->setReadOnly(true);
  // With no wrapping and both scroll bars always showing, each report line stays on one screen
  // line and the columns stay in line.
  box_->setLineWrapMode(QPlainTextEdit::NoWrap);
  box_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The Monospace style hint lets a fixed-pitch face stand in where Courier New is missing.
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  font.setPointSizeF(8.25);
  box_->setFont(font);

  QPushButton* setup = CommandButton("CmdPrintSetup", "Printer &Setup");
  QPushButton* copy = CommandButton("CmdClipboard", "Copy &Report to Clipboard");
  QPushButton* disk = CommandButton("CmdPrintToDisk", "Print to &Disk");
  QPushButton* print = CommandButton("CmdPrint", "&Print");
  QPushButton* close = CommandButton("CmdClose", "&Close");
  // Hidden until a StatusButtonShown shows it for the length of an output.
  status_ = CommandButton("StatusButton", "Printing...");
  status_->hide();
  connect(setup, &QPushButton::clicked, this, &ReportForm::CmdPrintSetup_Click);
  connect(copy, &QPushButton::clicked, this, &ReportForm::CmdClipboard_Click);
  connect(disk, &QPushButton::clicked, this, &ReportForm::CmdPrintToDisk_Click);
  connect(print, &QPushButton::clicked, this, &ReportForm::CmdPrint_Click);
  connect(close, &QPushButton::clicked, this, &ReportForm::CmdClose_Click);
  auto* buttons = new QHBoxLayout;
  // The status button sits in the row beside the output buttons, where it appears during an
  // output.
  for (QPushButton* b : {setup, copy, disk, print, status_}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(close);

  auto* all = new QVBoxLayout(this);
  all->addWidget(frame);
  all->addWidget(box_, 1);
  all->addLayout(buttons);
}

void ReportForm::ShowModal(QWidget* parent, int option) {
  ReportForm* form = LoadedInstance<ReportForm>(parent);
  // Any value other than 0 or 1 (the header's -1) keeps whichever report was selected last.
  if (option == 0 || option == 1) form->SelectReport(option);
  RunModal(*form);
}

void ReportForm::Unload() { UnloadInstance<ReportForm>(); }

// Anything but 1 selects the data report.
void ReportForm::SelectReport(int option) { option_[static_cast<std::size_t>(option == 1 ? 1 : 0)]->setChecked(true); }

void ReportForm::showEvent(QShowEvent* e) {
  // Sizing happens only on the first showing; after that the user's size is kept.
  if (!loaded_) {
    loaded_ = true;
    SizeToDesign(this, kDesignWidth, kDesignHeight);
  }
  QDialog::showEvent(e);
  // Built once the dialog's own loop runs: building lets events run, and one
  // that closed the dialog before its loop began would leave that loop
  // waiting on a hidden dialog.
  QMetaObject::invokeMethod(this, [this] { ShowReport(); }, Qt::QueuedConnection);
}

void ReportForm::ShowReport() {
  // This processEvents is the event processing that showEvent's queued call guards against.
  QApplication::processEvents();
  // The title also names the printout, since CmdPrint_Click passes windowTitle to PreparePrintout.
  setWindowTitle(option_[1]->isChecked() ? "Flume Design Review" : "Flume Data Report");
  BuildReport();
  box_->setFocus();
}

void ReportForm::BuildReport() {
  FlumeDocument& d = Document();
  CheckFlumeChanged(d.CurrentFlume, d.SavedFlume, d.MeasuredData, d.MeasuredData);
  text_ = option_[1]->isChecked() ? BuildDesignReviewReport(d.CurrentFlume) : BuildFlumeDataReport(d.CurrentFlume);
  // Stored so that ReportSavedForOutput can tell whether a save has changed the flume since this
  // build.
  builtFrom_ = d.CurrentFlume;
  // text_ keeps its CR LF ends for printing and for the file; the box gets the QLines form, and
  // the clipboard copies the box.
  box_->setPlainText(QLines(text_));
}

bool ReportForm::ReportSavedForOutput() {
  // Without a saved flume, no output of any kind is made.
  if (!FlumeSavedForOutput()) return false;
  // A save on the way (Save As may give a new name and revision) leaves a
  // text that names another file or revision than the one holding what it
  // shows: the text and the box are built again from the flume as saved.
  FlumeDocument& d = Document();
  CheckFlumeChanged(d.CurrentFlume, d.SavedFlume, d.MeasuredData, d.MeasuredData);
  // A FlumeRecord equality test: an unchanged flume keeps its current text and box.
  if (!(d.CurrentFlume == builtFrom_)) BuildReport();
  return true;
}

void ReportForm::CmdPrint_Click() {
  if (!ReportSavedForOutput()) return;
  // A false return from PreparePrintout stops the job before anything is printed.
  if (!PreparePrintout(windowTitle().toStdString())) return;
  // The status button shows until the end of this scope, that is, while RunPrintJob runs.
  const StatusButtonShown status(status_, QStringLiteral("Printing..."));
  // The lambda prints text_ as it stands when the job runs; a failure goes to ReportPrinterError.
  RunPrintJob([this] { PrintReportText(text_); }, ReportPrinterError);
}

void ReportForm::CmdPrintToDisk_Click() {
  QApplication::processEvents();
  if (!ReportSavedForOutput()) return;
  // Created hidden and shown only once a file is open, so cancelling the file choice never flashes
  // the status.
  StatusButtonShown status(status_);
  try {
    TextReportFile file;
    if (!OpenTextReportFile(file)) return;
    status.Show(QStringLiteral("Printing..."));
    file.WriteLine(text_);
    file.Close();
  } catch (const std::exception& e) {
    // A failure to open, write or close the file is reported under this handler's name.
    ReportTrappedError("CmdPrintToDisk_Click", e);
  }
}

void ReportForm::CmdClipboard_Click() {
  if (!ReportSavedForOutput()) return;
  QTextCursor cursor = box_->textCursor();
  // The selection is saved before selectAll replaces it, so it can be put back afterwards.
  const bool selected = cursor.hasSelection();
  const int anchor = cursor.anchor(), position = cursor.position();
  // The warning appears only when the user has a selection; Cancel returns with nothing copied and
  // the selection untouched.
  if (selected &&
      Host().Message("This operation copies the entire report to the clipboard.  To copy just a portion of the "
                     "report, select the desired text, then press Ctrl-C.  \n\nThe full report will now be copied "
                     "to the clipboard.",
                     "", MessageIcon::Information, MessageButtons::OkCancel, 1) != MessageAnswer::Ok) {
    return;
  }
  const StatusButtonShown status(status_, QStringLiteral("Copying..."));
  box_->selectAll();
  QApplication::clipboard()->clear();
  // The box's text is what is copied, not text_, so the clipboard gets the box's line ends.
  QApplication::clipboard()->setText(box_->toPlainText());
  // The caret, and a selection the user had made, as they were.
  QTextCursor back = box_->textCursor();
  // For a selection from 10 to 25 (anchor 10, position 25), the cursor goes to 10 and then moves
  // to 25 keeping its anchor; a backward selection from 25 to 10 comes back the same way, and with
  // no selection only the caret is placed.
  back.setPosition(selected ? anchor : position);
  if (selected) back.setPosition(position, QTextCursor::KeepAnchor);
  box_->setTextCursor(back);
}

void ReportForm::CmdPrintSetup_Click() {
  // Opens the program's print setup command through its hook, on top of this dialog.
  CallHook(Commands().mnuPrintSetup_Click);
  // Back from the setup dialog over it: built again, as at every
  // activation, so what is then printed carries its own time.
  ShowReport();
}

void ReportForm::CmdClose_Click() { done(QDialog::Rejected); }

void ReportForm::reject() { CmdClose_Click(); }

void ReportForm::closeEvent(QCloseEvent* e) {
  // The close box unloads the window: the next showing starts with the data report.
  e->accept();
  // While the application shuts down the window is left to that shutdown, with no deletion
  // scheduled.
  if (!QCoreApplication::closingDown()) {
    // Deletion waits until the handler has returned, so the dialog is not destroyed while its own
    // code is still running.
    DeleteAfterHandlerReturns(this);
    // Clearing the instance makes LoadedInstance build a new window next time.
    WindowInstance<ReportForm>() = nullptr;
  }
}

}  // namespace trovalin
