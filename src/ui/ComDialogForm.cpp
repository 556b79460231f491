#include "ui/ComDialogForm.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTreeView>
#include <algorithm>

#include "platform/ShellText.h"
#include "ui/WindowPlacement.h"

namespace trovalin {

namespace {

const FileDialogSpec kSpecs[] = {
    {"CMDialogFLMFileOpen", "Open Flume", "Flume Files (*.Flm)|*.Flm|All Files (*.*)|*.*", false},
    {"CMDialogFileSave", "Save Flume", "Flume Files (*.Flm)|*.Flm|All Files (*.*)|*.*", true, "Flm"},
    {"CMDlgFLMDBF", "Open VORDA 3.0 Database", "VORDA 3.0 Databases (*.Dbf)|*.Dbf|All Files (*.*)|*.*", false},
    {"ComDlgSaveTxt", "Save Rating Table", "Text Files (*.Txt;*.Prn;*.Dat)|*.Txt;*.Prn;*.Dat|All Files (*.*)|*.*",
     true, "Txt"},
    {"ComDialogWMF", "Save WMF Graph", "Windows Metafiles (*.Wmf)|*.Wmf|All Files (*.*)|*.*", true, "Wmf"},
    {"ComDlgSavePdf", "Print to PDF File", "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*", true, "pdf"},
};

QWidget* ParentOr(QWidget* parent) { return parent != nullptr ? parent : QApplication::activeWindow(); }

}  // namespace

const FileDialogSpec& FileDialogSpecOf(FileDialogComponent component) {
  return kSpecs[static_cast<int>(component)];
}

std::optional<std::string> ComDialogForm::ShowFileDialog(FileDialogComponent component, int32_t flags,
                                                         const std::string& initialFolder,
                                                         const std::string& fileName, QWidget* parent) {
  const FileDialogSpec& spec = FileDialogSpecOf(component);
  QFileDialog dialog(ParentOr(parent), spec.Title);
  dialog.setObjectName(spec.Name);
  // The same dialog on every desktop, and one that tests can drive.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // The descriptions already name their patterns.
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  QStringList filters;
  for (const std::string& f : TranslateFileFilter(spec.Filter)) filters << QString::fromStdString(f);
  dialog.setNameFilters(filters);
  // The patterns are written as the extensions a saved name gets ("*.Flm");
  // the listing takes them without regard to case, so "canal.FLM" shows too.
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  if (spec.Save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, (flags & kFlagOverwritePrompt) == 0);
    // The replace question is asked for the name with its extension.
    dialog.setDefaultSuffix(QString::fromLatin1(spec.DefaultExtension));
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode((flags & kFlagFileMustExist) != 0 ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  const QString folder = QString::fromStdString(initialFolder);
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) dialog.setDirectory(folder);
  if (!fileName.empty()) {
    const QString name = QString::fromStdString(fileName);
    const QFileInfo info(name);
    if (info.isAbsolute() && info.dir().exists()) dialog.setDirectory(info.dir());
    dialog.selectFile(info.isAbsolute() ? info.fileName() : name);
  }
  // Wide enough for the columns of the detail view, within the screen.
  const QRect screen = AvailableScreenArea(dialog.parentWidget() != nullptr ? dialog.parentWidget() : &dialog);
  dialog.resize(dialog.sizeHint().expandedTo(QSize(std::min(780, screen.width() * 9 / 10),
                                                   std::min(480, screen.height() * 9 / 10))));
  // Size, type and date as wide as they need, the name taking the rest.
  if (auto* details = dialog.findChild<QTreeView*>("treeView")) {
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < header->count(); ++c) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QDir::cleanPath(dialog.selectedFiles().first()).toStdString();
}

bool IsFixedPitchFont(const std::string& family) {
  return QFontInfo(QFont(QString::fromStdString(family))).fixedPitch();
}

std::optional<QFont> ComDialogForm::ShowFontDialog(const QFont& current, QWidget* parent, bool fixedPitchOnly) {
  QFontDialog dialog(ParentOr(parent));
  dialog.setObjectName("ComDialogPrinter");
  QFontDialog::FontDialogOptions options = QFontDialog::DontUseNativeDialog | QFontDialog::ScalableFonts;
  if (fixedPitchOnly) options |= QFontDialog::MonospacedFonts;
  dialog.setOptions(options);
  // The list of faces is made when the current font is set: set after the
  // options, it offers only the faces they allow.
  dialog.setCurrentFont(current);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.selectedFont();
}

bool ComDialogForm::ShowPrinterDialog(QPrinter& printer, QWidget* parent) {
  QPrintDialog dialog(&printer, ParentOr(parent));
  dialog.setObjectName("CMDialogPrint");
  // Setup only (no page range, no copies): the system's print queues, and
  // "Print to File (PDF)" after them.
  dialog.setOptions(QAbstractPrintDialog::PrintToFile);
  // It chooses the printer; nothing is printed when it closes.
  dialog.setWindowTitle(QStringLiteral("Print Setup"));
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
  }
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace trovalin
