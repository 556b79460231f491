/*
 * Links the screen windows to their outputs: the file choice of a text report with its "File
 * Exists" question, the name of a saved graph picture, and the printing, saving or copying of a
 * graph. OutputGraph is the entry for graphs. It checks the mode, makes sure the flume is saved,
 * and redraws the graph if that save changed the flume. It then hands the graph to PrintGraph,
 * SaveGraph or CopyGraph, each of which catches its own failures and shows a message. Every file
 * dialog here moves App().LastFolder to the chosen folder.
 */
#include "printing/gui/PrintServices.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QAbstractButton>

#include "model/AppState.h"
#include "platform/CheckedMath.h"
#include "model/Document.h"
#include "platform/UserInterface.h"
#include "platform/ShellText.h"
#include "ui/GraphRenderer.h"
#include "ui/GraphWidget.h"
#include "printing/gui/OverWriteForm.h"
#include "printing/gui/PrintJob.h"
#include "printing/gui/TextPrinter.h"
#include "ui/ComDialogForm.h"
#include "ui/ErrorReporter.h"
#include "ui/BusyPointer.h"
#include "ui/WindowHooks.h"

namespace trovalin {

bool OpenTextReportFile(TextReportFile& file) {
  // No replace question of the dialog's own: the "File Exists" dialog asks instead.
  const std::optional<std::string> chosen =
      ComDialogForm::ShowFileDialog(FileDialogComponent::ComDlgSaveTxt, 0x280004, App().LastFolder,
                                    StripExtension(Document().CurrentFlumePath) + ".Txt");
  if (!chosen) return false;
  // LastFolder moves as soon as a name is chosen, even if the "File Exists" question is then
  // cancelled.
  App().LastFolder = ExtractDirectory(*chosen);
  int16_t choice = kOverwriteFile;
  if (ReportFileExists(*chosen)) {
    OverWriteForm form(QApplication::activeWindow());
    choice = form.Ask(QString::fromStdString(*chosen));
  } else {
    // With no existing file, OverwriteChoice is set here too, so it always matches the choice
    // passed on.
    PrintServices().OverwriteChoice = kOverwriteFile;
  }
  return OpenTextReportFileAt(*chosen, choice, file);
}

bool AskMetafileName(std::string& fileName) {
  const std::optional<std::string> chosen =
      ComDialogForm::ShowFileDialog(FileDialogComponent::ComDialogWMF, 0x280006, App().LastFolder,
                                    StripExtension(Document().CurrentFlumePath) + ".Wmf");
  if (!chosen) return false;
  fileName = *chosen;
  App().LastFolder = ExtractDirectory(*chosen);
  return true;
}

void RedrawGraph(GraphWidget* graph, bool printing) {
  if (graph == nullptr) return;
  const QString name = graph->objectName();
  // Any other control is left undrawn.
  if (name == QLatin1String("RatingGraph") || name == QLatin1String("MeasuredGraph") ||
      name == QLatin1String("EquationGraph")) {
    graph->CallDrawingMember(true, printing);
  }
}

namespace {

// The printout's name, which a PDF file's proposed name carries.
std::string GraphPrintoutName(const QString& control) {
  if (control == QLatin1String("MeasuredGraph")) return "Measured Data Graph";
  if (control == QLatin1String("EquationGraph")) return "Rating Equation Graph";
  return "Rating Graph";
}

void PrintGraph(GraphWidget* graph, QAbstractButton* statusButton) {
  // The size is restored after the job whether it failed or not, since RunPrintJob lets no failure
  // out.
  const QSize remembered = graph->size();
  TextPrinter& printer = Printer();
  RunPrintJob(
      [&] {
        StatusButtonShown status(statusButton);
        printer.SetLandscape(true);
        // The control takes the printable page's height (in pixels of 96 per inch)
        // and its proportions, so the graph is laid out as it will be printed.
        const double pageWidth = printer.ScaleWidth();
        const double pageHeight = printer.ScaleHeight();
        // The page height in twips over 15 gives 96-per-inch pixels. For example, 10800 twips (7.5
        // in) becomes 720 pixels.
        graph->resize(graph->width(), static_cast<int>(std::lround(pageHeight / 15)));
        // The height is read back because the control may not take the height it was asked for.
        const int took = graph->height();
        // The width follows the page's proportions. For example, 720 × 14400 / 10800 gives 960.
        graph->resize(static_cast<int>(std::lround(took * pageWidth / pageHeight)), took);
        RedrawGraph(graph, true);

        status.Show(QStringLiteral("Printing..."));
        // A text document left open would otherwise take the graph as its next page.
        printer.KillDoc();
        QPainter& painter = printer.BeginGraphics();
        const QRectF page = printer.PrintableArea();
        // The 5 % inset on each side centres the graph in 90 % of the printable area.
        const QRectF target(0.05 * page.width(), 0.05 * page.height(), 0.9 * page.width(), 0.9 * page.height());
        painter.setRenderHint(QPainter::Antialiasing);
        RenderGraphInto(painter, graph->Picture(), QSizeF(graph->size()), target);
        printer.EndDoc();
      },
      [](const std::exception& e) {
        // A failed write of a PDF file gets the file-error report; anything else gets a "Printer
        // error" box.
        if (!ReportIfFileWriteError(e)) Host().Message(ErrorWithCode(e), "Printer error", MessageIcon::Information);
      });
  graph->resize(remembered);
  // The screen redraw has its own guard because it runs outside RunPrintJob.
  try {
    RedrawGraph(graph, false);
  } catch (const std::exception& e) {
    Host().Message(ErrorWithCode(e), "Printer error", MessageIcon::Information);
  }
}

void SaveGraph(GraphWidget* graph, QAbstractButton* statusButton, const std::string& fileName) {
  try {
    const StatusButtonShown status(statusButton, QStringLiteral("Saving..."));
    graph->SetFileName(fileName);
    graph->SetAction(GraphWidget::kSaveMetafile);
  } catch (const std::exception& e) {
    Host().Message("Could not save file " + fileName + "\n" + ErrorWithCode(e), "File Save Error",
                   MessageIcon::Information);
  }
}

void CopyGraph(GraphWidget* graph, QAbstractButton* statusButton) {
  try {
    const StatusButtonShown status(statusButton, QStringLiteral("Copying Graph to Clipboard..."));
    const QImage image = graph->ToImage();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A null picture or a missing clipboard is reported like a refused clipboard, with code 521.
    if (image.isNull() || clipboard == nullptr) throw PlatformError(521, "Can't open Clipboard");
    auto* data = new QMimeData;
    data->setImageData(image);
    data->setData(QStringLiteral("image/x-wmf"), graph->ToMetafile());
    // The clipboard takes ownership of data.
    clipboard->setMimeData(data);
    // The window system may refuse the picture; what it holds afterwards tells.
    const QMimeData* held = clipboard->mimeData();
    if (held == nullptr || !held->hasImage()) throw PlatformError(521, "Can't open Clipboard");
  } catch (const std::exception& e) {
    Host().Message("The graph could not be copied to the clipboard.\n" + ErrorWithCode(e), "Clipboard Error",
                   MessageIcon::Information);
  }
}

}  // namespace

void OutputGraph(int16_t mode, GraphWidget* graph, QAbstractButton* statusButton) {
  // A mode outside 1 to 3, or no graph, does nothing.
  if (graph == nullptr || mode < kPrintGraph || mode > kCopyGraph) return;
  // Every output shows the revision of a stored file.
  const FlumeRecord before = Document().CurrentFlume;
  if (!FlumeSavedForOutput()) return;
  // A save on the way may have given the flume a new revision: the picture
  // saved or copied is drawn again, so its title names the one stored.
  if (mode != kPrintGraph && !(Document().CurrentFlume == before)) RedrawGraph(graph, false);
  switch (mode) {
    case kPrintGraph:
      // False means the user cancelled the PDF file question, and nothing is printed.
      if (!PreparePrintout(GraphPrintoutName(graph->objectName()))) return;
      PrintGraph(graph, statusButton);
      break;
    case kSaveGraph: {
      std::string fileName;
      if (!AskMetafileName(fileName)) return;
      SaveGraph(graph, statusButton, fileName);
      break;
    }
    // After the range check, only kCopyGraph reaches here.
    default:
      CopyGraph(graph, statusButton);
      break;
  }
}

}  // namespace trovalin
